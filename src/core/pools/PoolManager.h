#pragma once
// The named pools of the running mission. Callers ask DoesPoolExist, take a copy with
// GetObjectFromPool (or load a fresh instance with Loader when there is no pool) and hand it back with
// ReturnObjectToPool under the same name. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/pools/PoolData.h"
#include "platform/base/Event.h"
#include "platform/scene/Object.h"

namespace eng {
class GameObject;
}

namespace tolvar {

class PoolVisualizer;

class PoolManager {
 public:
  PoolManager() = delete;

  static eng::Handle<eng::GameObject> poolHolder;  // the root object "Pools"
  static std::map<std::string, std::shared_ptr<PoolData>, std::less<>> availablePools;
  static eng::Handle<PoolVisualizer> poolVisualizer;
  static bool debug;

  // Finds or creates "Pools", gives it its one PoolVisualizer and starts an empty registry. Pools made
  // since the last Initialize are destroyed first, their holders and copies with them.
  static void Initialize();
  // A pool of `amount` copies of "Prefabs/" + path + name + "_Prefab", registered under name
  // (replacing a pool of that name in the registry).
  static std::shared_ptr<PoolData> CreatePool(std::string_view path, std::string_view name, int amount);
  static bool DoesPoolExist(std::string_view poolName);
  // Copies of the pool waiting to be handed out (0 for an unknown pool).
  static int IdleCount(std::string_view poolName);
  // An active copy with no parent, or nullptr when the pool is unknown or has nothing to give.
  static eng::GameObject* GetObjectFromPool(std::string_view poolName);
  // Gives a copy back; an object handed to an unknown pool is destroyed instead. A pool refuses (and
  // logs) an object it did not hand out; that object is left to the pool that owns it, or destroyed
  // when no pool does.
  static void ReturnObjectToPool(std::string_view poolName, eng::GameObject& object);
  // Destroys every pool, the last registered first, and starts an empty registry.
  static void Reset();

  // The scene was left (the registry hears of every scene unload once Initialize has run): pools
  // under a root that belonged to it went with it and are forgotten, so that DoesPoolExist answers
  // false until the next set-up. A root kept alive across scene loads keeps its pools.
  static void OnSceneUnloaded();

  // Forgets everything without touching scene objects; for tests that start more than one engine.
  static void ResetState();

 private:
  // Reset, and also the pools that a pool of the same name replaced in the registry.
  static void DestroyEveryPool();
  // Registration order, for Reset.
  static std::vector<std::string> order_;
  static eng::Subscription sceneUnloads_;
};

}  // namespace tolvar
