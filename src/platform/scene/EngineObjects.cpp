// Object lifetime: making objects, activation and the hooks it brings, destruction (deferred and
// immediate) and freeing.
#include "platform/scene/Engine.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace eng {

GameObject& Engine::NewObject(std::string name, Transform* parent, bool asTemplate) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& go = *owned;
  // Must match the position in objects_; FreeObject deletes by this index, and look-ups order by
  // it.
  go.storageIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  // Anything made under a template is a template too, whatever the caller passed. This is settled
  // before IndexObject, which leaves templates out.
  go.isTemplate_ = asTemplate || (parent && parent->owner_->isTemplate_);
  IndexObject(go);
  if (parent) {
    go.transform_.AttachTo(parent, -1);
  } else if (!go.isTemplate_) {
    AddRoot(go);
  }
  RefreshActivity(go);
  return go;
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  return NewObject(std::move(name), parent, false);
}

void Engine::AddRoot(GameObject& go) {
  if (go.isTemplate_) return;
  // A root goes into one list only, chosen by its flag; a kept-alive one belongs to no scene.
  if (go.keepAlive_) {
    keptAlive_.push_back(&go);
    go.scene_ = nullptr;
  } else {
    Scene& s = scenes_->activeScene();
    s.roots_.push_back(&go);
    go.scene_ = &s;
  }
}

void Engine::RemoveRoot(GameObject& go) {
  auto drop = [&](std::vector<GameObject*>& list) {
    list.erase(std::remove(list.begin(), list.end(), &go), list.end());
  };
  drop(keptAlive_);
  drop(scenes_->activeScene().roots_);
  go.scene_ = nullptr;
  go.keepAlive_ = false;
}

void Engine::KeepAlive(GameObject& object) {
  GameObject& root = object.transform_.root().gameObject();
  if (&root != &object) Log::Warning("KeepAlive only works for root objects; keeping '" + root.name() + "' alive");
  if (root.keepAlive_ || root.isTemplate_) return;
  // RemoveRoot also clears keepAlive_, so the flag is set after it and before AddRoot, which reads
  // it to choose the list.
  RemoveRoot(root);
  root.keepAlive_ = true;
  AddRoot(root);
}

void Engine::RefreshActivity(GameObject& go) {
  Transform* parent = go.transform_.parent_;
  bool parentActive = parent ? parent->owner_->activeInHierarchy_ : true;
  bool active = go.activeSelf_ && parentActive && !go.isTemplate_ && !go.destroyed_;
  // With no change here nothing below can change either, so the walk stops.
  if (active == go.activeInHierarchy_) return;
  go.activeInHierarchy_ = active;
  // By index, because a hook may attach components and move the vector's storage.
  for (size_t i = 0; i < go.components_.size(); ++i) UpdateRunning(*go.components_[i]);
  std::vector<Transform*> children = go.transform_.children_;  // callbacks may re-parent or free children
  for (Transform* t : children) {
    auto& now = go.transform_.children_;
    // The copied pointer is only compared until it is found among the present children, as it may
    // point at a freed one.
    if (std::find(now.begin(), now.end(), t) != now.end()) RefreshActivity(*t->owner_);
  }
}

void Engine::UpdateRunning(Component& c) {
  if (c.destroyed_) return;
  GameObject& go = *c.owner_;
  bool objectActive = go.activeInHierarchy_;
  // OnCreate comes the first time the object is active, even if the component itself is disabled.
  if (objectActive && !c.created_) {
    c.created_ = true;
    Guarded(&c, "OnCreate", [&] { c.OnCreate(); });
    // OnCreate may have destroyed the component or deactivated its object, so both are read again.
    if (c.destroyed_) return;
    objectActive = go.activeInHierarchy_;
  }
  bool should = objectActive && c.enabled_ && c.created_;
  if (should && !c.running_) {
    // Set before the hook, so that a nested call does not send OnEnable twice, and a hook that
    // disables its own component gets its OnDisable.
    c.running_ = true;
    Guarded(&c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.started_ && !c.startQueued_) {
      // Start is left to RunPendingStarts. The flag keeps a component switched off and on again
      // before then from being queued twice.
      c.startQueued_ = true;
      pendingStart_.emplace_back(&c);
    }
  } else if (!should && c.running_) {
    c.running_ = false;
    Guarded(&c, "OnDisable", [&] { c.OnDisable(); });
  }
  // Disabling only the component lets its routines go on; an inactive object stops them.
  if (!go.activeInHierarchy_) StopRoutines(c);
}

// Takes the component out of look-ups, routines and delayed calls at once. OnDisable, OnDestroy
// and the freeing come later.
void Engine::MarkDestroyed(Component& c) {
  if (c.destroyed_) return;
  c.destroyed_ = true;
  c.InvalidateHandles();
  UnindexComponent(c);
  StopRoutines(c);
  CancelInvoke(c, {});
}

void Engine::MarkDestroyed(GameObject& go) {
  // Stops here without looking at the children. That is why TreeCallbacks and FreeObject mark
  // again at every node they visit.
  if (go.destroyed_) return;
  go.destroyed_ = true;
  go.InvalidateHandles();
  UnindexObject(go);
  for (auto& c : go.components_) MarkDestroyed(*c);
  for (Transform* t : go.transform_.children_) MarkDestroyed(*t->owner_);
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  MarkDestroyed(object);
  // Only the top of the tree is queued; the objects below it are handled with it.
  destroyedObjects_.push_back(&object);
}

void Engine::Destroy(Component& component) {
  if (component.destroyed_) return;
  MarkDestroyed(component);
  destroyedComponents_.push_back(&component);
}

void Engine::FreeComponent(Component& c) {
  // Must come before the erase, which deletes the component while the phase lists still point at
  // it.
  UnregisterComponent(c);
  auto& list = c.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void Engine::FreeObject(GameObject& go) {
  MarkDestroyed(go);  // a child attached during the last callbacks: no routine or delayed call may outlive it
  // Copied because each child detaches itself from this list as it is freed.
  std::vector<Transform*> children = go.transform_.children_;
  for (Transform* t : children) FreeObject(*t->owner_);
  for (auto& c : go.components_) UnregisterComponent(*c);
  go.components_.clear();
  if (go.transform_.parent_) {
    go.transform_.AttachTo(nullptr, -1);
  } else {
    RemoveRoot(go);
  }
  size_t index = go.storageIndex_;
  // The last object takes the freed place: with four objects, freeing index 1 moves the one at 3
  // there and updates its index.
  if (index + 1 != objects_.size()) {
    std::swap(objects_[index], objects_.back());
    objects_[index]->storageIndex_ = index;
  }
  objects_.pop_back();  // deletes go
}

void Engine::LastCallbacks(Component& c) {
  if (c.running_) {
    // Flags are cleared before the hooks, so a DestroyImmediate from inside one cannot send them
    // again. OnDestroy goes only to components that had their OnCreate.
    c.running_ = false;
    Guarded(&c, "OnDisable", [&] { c.OnDisable(); });
  }
  if (c.created_) {
    c.created_ = false;
    Guarded(&c, "OnDestroy", [&] { c.OnDestroy(); });
  }
}

void Engine::TreeCallbacks(GameObject& go) {
  MarkDestroyed(go);  // an object created under or moved into the tree after Destroy goes with it
  for (size_t i = 0; i < go.components_.size(); ++i) LastCallbacks(*go.components_[i]);
  std::vector<Transform*> children = go.transform_.children_;
  for (Transform* t : children) {
    // A callback may have freed a child at once (DestroyImmediate): only children still attached.
    auto& now = go.transform_.children_;
    if (std::find(now.begin(), now.end(), t) != now.end()) TreeCallbacks(*t->owner_);
  }
}

void Engine::ForgetPending(GameObject& go) {
  std::erase(destroyedObjects_, &go);
  // Replaced by null and not erased, since FlushDestroyed is walking these batches by index and
  // skips nulls.
  for (auto* list : flushingObjects_) std::replace(list->begin(), list->end(), &go, static_cast<GameObject*>(nullptr));
  for (auto& c : go.components_) ForgetPending(*c);
  for (Transform* t : go.transform_.children_) ForgetPending(*t->owner_);
}

void Engine::ForgetPending(Component& c) {
  std::erase(destroyedComponents_, &c);
  for (auto* list : flushingComponents_) std::replace(list->begin(), list->end(), &c, static_cast<Component*>(nullptr));
}

void Engine::FlushDestroyed() {
  // Hooks may destroy more, so this repeats until nothing is waiting.
  while (!destroyedObjects_.empty() || !destroyedComponents_.empty()) {
    // The batches are registered so that a DestroyImmediate inside a callback can strike what it frees.
    std::vector<Component*> components;
    std::vector<GameObject*> objects;
    components.swap(destroyedComponents_);
    flushingComponents_.push_back(&components);
    flushingObjects_.push_back(&objects);
    for (size_t i = 0; i < components.size(); ++i) {
      Component* c = components[i];
      if (!c || c->owner_->destroyed_) continue;  // freed with its object
      LastCallbacks(*c);
      // The slot is read again, not c: if a hook freed the component through DestroyImmediate,
      // ForgetPending has set the slot to null.
      if (components[i]) FreeComponent(*c);
    }
    // Taken only now, so that objects destroyed by the component hooks above join this pass.
    objects.swap(destroyedObjects_);
    for (size_t i = 0; i < objects.size(); ++i) {
      GameObject* go = objects[i];
      if (!go) continue;
      Transform* parent = go->transform_.parent_;
      if (parent && parent->owner_->destroyed_) continue;  // freed with its destroyed ancestor
      TreeCallbacks(*go);
    }
    // A separate loop, so every callback of the batch has run before its first object is freed.
    // The parent is tested again because callbacks may have moved objects.
    for (GameObject* go : objects) {
      if (!go) continue;
      Transform* parent = go->transform_.parent_;
      if (parent && parent->owner_->destroyed_) continue;
      FreeObject(*go);
    }
    // These point at local vectors and must go before those do.
    flushingComponents_.pop_back();
    flushingObjects_.pop_back();
  }
}

void Engine::DestroyImmediate(Component& component) {
  MarkDestroyed(component);
  LastCallbacks(component);
  if (component.owner_->destroyed_) return;  // freed with its object, whose callbacks may be running
  // A component already passed to Destroy still sits in a pending list, which would be left
  // pointing at freed memory.
  ForgetPending(component);
  FreeComponent(component);
}

void Engine::DestroyImmediate(GameObject& object) {
  // Callbacks now, even when an ancestor is already destroyed; whatever they destroy waits for the end
  // of the frame as usual. Then the tree is struck from every pending list before it is freed.
  MarkDestroyed(object);
  TreeCallbacks(object);
  ForgetPending(object);
  FreeObject(object);
}

}  // namespace eng
