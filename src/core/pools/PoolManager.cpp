/*
 * Keeps the mission's pools by name in static state and passes requests on to the PoolData found.
 * A new pool is entered in the map for lookup, in order_ for teardown and in the visualizer's
 * list, which also keeps pools whose name was taken over. Initialize comes before CreatePool, so
 * that holders get a root and the visualizer hears of each pool. Leaving the scene forgets the
 * pools, while Reset destroys them.
 */
#include "core/pools/PoolManager.h"

#include <algorithm>

#include "core/pools/PoolVisualizer.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace tolvar {

eng::Handle<eng::GameObject> PoolManager::poolHolder;
std::map<std::string, std::shared_ptr<PoolData>, std::less<>> PoolManager::availablePools;
eng::Handle<PoolVisualizer> PoolManager::poolVisualizer;
bool PoolManager::debug = false;
std::vector<std::string> PoolManager::order_;
eng::Subscription PoolManager::sceneUnloads_;

void PoolManager::Initialize() {
  // A second mission set-up in the same scene starts from nothing: the pools of the first go.
  DestroyEveryPool();
  // One subscription serves all later set-ups, and ResetState leaves it in place; without the test
  // each set-up would subscribe anew.
  if (!sceneUnloads_.active()) {
    sceneUnloads_ = eng::Engine::SceneUnloaded().Subscribe([](eng::Engine&, const eng::Scene&) { OnSceneUnloaded(); });
  }
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return;
  eng::GameObject* root = poolHolder.get();
  if (!root) root = engine->Find("Pools");
  if (!root) root = &engine->CreateObject("Pools");
  poolHolder = root;
  PoolVisualizer* visualizer = root->GetComponent<PoolVisualizer>();
  if (!visualizer) visualizer = &root->AddComponent<PoolVisualizer>();
  // A visualizer found on an existing root may still list pools from before its handle was
  // forgotten, which DestroyEveryPool could not reach.
  visualizer->allPoolData.clear();
  poolVisualizer = visualizer;
}

void PoolManager::DestroyEveryPool() {
  Reset();
  // Pools replaced in the registry by one of the same name are still listed here, holders and all.
  if (PoolVisualizer* visualizer = poolVisualizer.get()) {
    // Pools that Reset has just destroyed are met again here; their in-use lists are already
    // empty, so nothing is returned twice.
    for (const std::shared_ptr<PoolData>& pool : visualizer->allPoolData) pool->Destroy();
    visualizer->allPoolData.clear();
  }
}

std::shared_ptr<PoolData> PoolManager::CreatePool(std::string_view path, std::string_view name, int amount) {
  auto pool = std::make_shared<PoolData>();
  // A missing template still leads to a registered pool, but an empty one: DoesPoolExist answers
  // true and GetObject gives nullptr.
  pool->Initialize(path, name, amount);
  const std::string key(name);
  availablePools[key] = pool;
  // Each name stands once, at its latest place: after A and B, creating A again gives B, A.
  // Otherwise Reset would destroy the new A twice.
  order_.erase(std::remove(order_.begin(), order_.end(), key), order_.end());
  order_.push_back(key);
  if (PoolVisualizer* visualizer = poolVisualizer.get()) visualizer->allPoolData.push_back(pool);
  return pool;
}

bool PoolManager::DoesPoolExist(std::string_view poolName) {
  return availablePools.find(poolName) != availablePools.end();
}

int PoolManager::IdleCount(std::string_view poolName) {
  auto it = availablePools.find(poolName);
  if (it == availablePools.end()) return 0;
  int idle = 0;
  // Handles of destroyed copies stay listed until GetObject meets them, so the size of the list
  // could be too high.
  for (const eng::Handle<eng::GameObject>& copy : it->second->freeObjects) idle += copy ? 1 : 0;
  return idle;
}

eng::GameObject* PoolManager::GetObjectFromPool(std::string_view poolName) {
  auto it = availablePools.find(poolName);
  if (it == availablePools.end()) {
    if (debug) {
      eng::Log::Warning(
          "[PoolManager] GetObjectFromPool. This is a last resort fallback! There is no pool with this name: " +
          std::string(poolName));
    }
    return nullptr;
  }
  return it->second->GetObject();
}

void PoolManager::ReturnObjectToPool(std::string_view poolName, eng::GameObject& object) {
  auto it = availablePools.find(poolName);
  if (it == availablePools.end()) {
    if (debug) {
      eng::Log::Warning(
          "[PoolManager] ReturnObjectToPool. This is a last resort fallback! There is no pool with this name: " +
          std::string(poolName) + ". This object will be destroyed instead.");
    }
    object.engine().Destroy(object);
    return;
  }
  // A copy returned twice is refused too, but its pool still owns it, so the check below leaves it
  // alone.
  if (it->second->ReturnObject(object)) return;
  // Refused. An object no pool owns would otherwise stay in the scene for good.
  const bool owned = std::any_of(availablePools.begin(), availablePools.end(),
                                 [&](const auto& entry) { return entry.second->Owns(object); });
  if (!owned) object.engine().Destroy(object);
}

void PoolManager::Reset() {
  // The pools stay in the map while they are destroyed; both containers are emptied only after the
  // last one.
  for (auto name = order_.rbegin(); name != order_.rend(); ++name) {
    auto it = availablePools.find(*name);
    if (it != availablePools.end()) it->second->Destroy();
  }
  availablePools.clear();
  order_.clear();
}

void PoolManager::OnSceneUnloaded() {
  eng::GameObject* root = poolHolder.get();
  // A root that is alive but in no scene is taken as one kept across loads. A destroyed root gives
  // null and goes on to the clearing.
  if (root && !root->scene()) return;
  // Destroy is not called on the pools, since their objects went with the scene; only the records
  // are dropped.
  availablePools.clear();
  order_.clear();
  poolHolder.reset();
  poolVisualizer.reset();
}

void PoolManager::ResetState() {
  availablePools.clear();
  order_.clear();
  poolHolder.reset();
  poolVisualizer.reset();
  debug = false;
}

}  // namespace tolvar
