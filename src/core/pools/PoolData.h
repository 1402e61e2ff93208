#pragma once
// One pool: ready copies of one template object, kept inactive under the pool's holder and handed out
// first in, first out. When the pool runs dry it makes a new copy (allowNew) or takes back the copy
// that has been out longest (forceReturn).
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"

namespace eng {
class GameObject;
}

namespace tolvar {

class PoolData {
 public:
  std::string templateName;
  eng::Handle<eng::GameObject> holder;
  std::list<eng::Handle<eng::GameObject>> freeObjects;   // oldest first
  std::list<eng::Handle<eng::GameObject>> inUseObjects;  // in the order handed out
  bool allowNew = false;
  bool forceReturn = true;
  eng::Handle<eng::GameObject> source;
  eng::Handle<eng::GameObject> lastClone;
  // Component classes a returned copy keeps; every other component is removed.
  std::vector<std::string> ignoreComponents = {"Transform", "MeshFilter", "MeshRenderer", "ParticleSystem"};

  // Builds the holder under the pools root and `amount` copies of the template at
  // "Prefabs/" + path + name + "_Prefab", the loaded instance itself being the first.
  void Initialize(std::string_view path, std::string_view name, int amount);
  // A clone of the object named like the source, stored under the holder at the end of the free list.
  eng::GameObject* CreateObject(eng::GameObject* sourceObject);
  // An active copy at the scene root, or nullptr when none can be had. A pool that may make new
  // copies but whose source is gone takes back its oldest copy instead when forceReturn is on.
  eng::GameObject* GetObject();
  // Strips a copy this pool handed out back to its kept components and stores it again; true then.
  // Anything else (a copy already stored, an object this pool did not hand out) is refused, logged
  // and left alone, so that no object can be handed out twice.
  bool ReturnObject(eng::GameObject& object);
  // Whether the object is one of this pool's copies, stored or handed out.
  bool Owns(const eng::GameObject& object) const;
  // Returns every copy still out (last handed out first) and destroys the holder with all copies.
  void Destroy();

 private:
  bool Keeps(std::string_view className) const;
  void Store(eng::GameObject& object);
};

}  // namespace tolvar
