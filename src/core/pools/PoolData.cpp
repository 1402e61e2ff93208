/*
 * Moves the copies of one template between a free list and an in-use list. Initialize fills the
 * free list, GetObject takes from its front, and ReturnObject strips a copy and lets Store put it
 * at the back. Both lists hold handles, so a copy destroyed elsewhere reads as null and is dropped
 * when met. Initialize has to run first, because new copies need the source and the holder it
 * sets.
 */
#include "core/pools/PoolData.h"

#include <algorithm>

#include "core/loading/Loader.h"
#include "core/pools/PoolManager.h"
#include "core/utilities/TransformExtensions.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace tolvar {

namespace {

// The first (or last) live object of the list, left in it; dead entries met on the way are dropped.
eng::GameObject* FirstAlive(std::list<eng::Handle<eng::GameObject>>& list) {
  while (!list.empty() && !list.front()) list.pop_front();
  return list.empty() ? nullptr : list.front().get();
}

eng::GameObject* LastAlive(std::list<eng::Handle<eng::GameObject>>& list) {
  while (!list.empty() && !list.back()) list.pop_back();
  return list.empty() ? nullptr : list.back().get();
}

// Takes the first live object out of the list; entries whose object was destroyed elsewhere are dropped.
eng::GameObject* TakeFirstAlive(std::list<eng::Handle<eng::GameObject>>& list) {
  eng::GameObject* go = FirstAlive(list);
  if (go) list.pop_front();
  return go;
}

// Compares addresses; a dead entry reads as null and so never matches.
bool Holds(const std::list<eng::Handle<eng::GameObject>>& list, const eng::GameObject& object) {
  return std::any_of(list.begin(), list.end(), [&](const auto& h) { return h.get() == &object; });
}

}  // namespace

void PoolData::Initialize(std::string_view path, std::string_view name, int amount) {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return;
  templateName = std::string(name);
  eng::GameObject& holderObject = engine->CreateObject(templateName + "_Pool");
  holder = holderObject;
  eng::GameObject* root = PoolManager::poolHolder.get();
  TransformExtensions::ResetToParent(holderObject.transform(), root ? &root->transform() : nullptr);

  freeObjects.clear();
  inUseObjects.clear();

  // The path must bring its own slash: "Effects/" and "Spark" load "Prefabs/Effects/Spark_Prefab".
  eng::GameObject* loaded = Loader::LoadTemplate(std::string(path) + templateName + "_Prefab");
  // The source is also an ordinary copy in the free list. It can be handed out and destroyed by
  // its user, after which no further copies can be made.
  source = loaded;
  if (loaded) {
    TransformExtensions::ResetToParent(loaded->transform(), &holderObject.transform());
    freeObjects.emplace_back(loaded);
    // Starts at 1 because the loaded instance counts: an amount of 3 makes two clones, and an
    // amount of 0 still leaves one copy.
    for (int i = 1; i < amount; ++i) CreateObject(loaded);
  }
  // The fresh copies are not switched off one by one; they rest under a holder that is.
  holderObject.SetActive(false);
}

eng::GameObject* PoolData::CreateObject(eng::GameObject* sourceObject) {
  eng::GameObject* holderObject = holder.get();
  if (!sourceObject || !holderObject) return nullptr;
  eng::GameObject& clone = sourceObject->engine().Instantiate(*sourceObject);
  lastClone = clone;
  if (eng::GameObject* src = source.get()) clone.SetName(src->name());
  TransformExtensions::ResetToParent(clone.transform(), &holderObject->transform());
  freeObjects.emplace_back(clone);
  return &clone;
}

// Tries a free copy, then a new one, then the one out longest. With two copies a and b both out
// and the default flags, the next call returns a to the pool and hands it out again, leaving the
// in-use order b, a. Whoever got a first must expect to lose it.
eng::GameObject* PoolData::GetObject() {
  eng::GameObject* copy = TakeFirstAlive(freeObjects);
  if (!copy && allowNew) {
    // Without a live source no copy can be made; the pool then goes on as one without allowNew.
    if (CreateObject(source.get())) {
      // CreateObject has already put the clone in the free list, so it is taken from there;
      // otherwise it would stand in both lists.
      copy = TakeFirstAlive(freeObjects);
    } else {
      eng::Log::Warning("[PoolManager] GetObject. The source of the pool " + templateName +
                        " is gone, so no new copy can be made.");
    }
  }
  if (!copy && forceReturn) {
    if (eng::GameObject* oldest = FirstAlive(inUseObjects)) {
      ReturnObject(*oldest);
      copy = TakeFirstAlive(freeObjects);
    }
  }
  if (!copy) return nullptr;
  copy->transform().SetParent(nullptr);
  copy->SetActive(true);
  inUseObjects.emplace_back(copy);
  return copy;
}

bool PoolData::ReturnObject(eng::GameObject& object) {
  if (Holds(freeObjects, object)) {
    eng::Log::Warning("[PoolManager] ReturnObject. This object is already in the pool " + templateName + ": " +
                      object.name() + ". The second return is ignored.");
    return false;
  }
  if (!Holds(inUseObjects, object)) {
    // Storing it would let two pools (or two callers) hand out the same object.
    eng::Log::Warning("[PoolManager] ReturnObject. The pool " + templateName + " did not hand out " + object.name() +
                      ". The return is refused.");
    return false;
  }
  // Clears out dead entries in the same pass.
  inUseObjects.remove_if([&](const auto& h) { return h.get() == &object || !h; });

  eng::Engine& engine = object.engine();
  for (const auto& component : object.components()) {
    // Class names are compared exactly. A template's own component that must survive a return has
    // to be named in ignoreComponents before the first copy comes back.
    if (component->destroyed() || Keeps(component->className())) continue;
    engine.Destroy(*component);
  }
  Store(object);
  return true;
}

bool PoolData::Owns(const eng::GameObject& object) const {
  return Holds(freeObjects, object) || Holds(inUseObjects, object);
}

void PoolData::Destroy() {
  while (eng::GameObject* go = LastAlive(inUseObjects)) {
    // A successful return removes the entry from the list; a refused one does not, and without the
    // pop the loop would meet the same object for ever.
    if (!ReturnObject(*go)) inUseObjects.pop_back();
  }
  // Stored copies are children of the holder and go with it, which is why the copies still out are
  // brought back first.
  if (eng::GameObject* holderObject = holder.get()) holderObject->engine().Destroy(*holderObject);
  freeObjects.clear();
}

bool PoolData::Keeps(std::string_view className) const {
  return std::find(ignoreComponents.begin(), ignoreComponents.end(), className) != ignoreComponents.end();
}

void PoolData::Store(eng::GameObject& object) {
  eng::GameObject* holderObject = holder.get();
  // With the holder gone the copy is stored without a parent, but still inactive and listed as
  // free.
  TransformExtensions::ResetToParent(object.transform(), holderObject ? &holderObject->transform() : nullptr);
  object.SetActive(false);
  freeObjects.emplace_back(object);
}

}  // namespace tolvar
