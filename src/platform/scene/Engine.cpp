#include "platform/scene/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/Log.h"

namespace eng {

struct RoutineEntry {
  Engine* engine = nullptr;
  RoutineId id = 0;
  Component* owner = nullptr;  // routines are stopped before their owner is freed
  Routine::Handle root;
  std::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::None;
  double wakeAt = 0;
  uint64_t waitFrame = 0;
  std::function<bool()> condition;
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
};

namespace {
Engine* gCurrent = nullptr;
const char* const kPhaseNames[3] = {"Update", "PhysicsStep", "LateUpdate"};
}  // namespace

void detail::SetWait(RoutineEntry* entry, std::coroutine_handle<> leaf, WaitKind kind, double seconds,
                     std::function<bool()> condition) {
  Engine& e = *entry->engine;
  entry->leaf = leaf;
  entry->wait = kind;
  entry->waitFrame = e.time_.frameCount_;
  entry->condition = std::move(condition);
  if (kind == WaitKind::ScaledSeconds) entry->wakeAt = e.time_.time_ + seconds;
  if (kind == WaitKind::RealSeconds) entry->wakeAt = e.time_.unscaledTime_ + seconds;
}

Engine::Engine(Options options) : options_(std::move(options)) {
  previousCurrent_ = gCurrent;
  gCurrent = this;
  Random::Seed(options_.seed);
  time_.startSteady_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  preferences_ = options_.dataFolder.empty() ? std::make_unique<PreferenceStore>()
                                             : std::make_unique<PreferenceStore>(options_.dataFolder);
  resources_ = std::make_unique<Resources>(*this, options_.assets);
  scenes_ = std::make_unique<SceneManager>(*this);
  for (auto& list : phaseLists_) list.reserve(1024);
}

Engine::~Engine() {
  // Everything still alive gets its OnDisable and OnDestroy, then systems go in reverse order.
  for (auto& r : routines_) {
    if (!r->finished && r->root) r->root.destroy();
  }
  routines_.clear();
  std::vector<GameObject*> tops;
  for (auto& o : objects_) {
    if (!o->transform_.parent_) tops.push_back(o.get());
  }
  for (GameObject* go : tops) Destroy(*go);
  FlushDestroyed();
  objects_.clear();
  while (!systems_.empty()) {
    // Out of the list first, so that a system going away can still ask for the others.
    std::unique_ptr<EngineSystem> last = std::move(systems_.back().second);
    systems_.pop_back();
    last.reset();
  }
  preferences_->Flush();
  if (gCurrent == this) gCurrent = previousCurrent_;
}

Engine* Engine::Current() { return gCurrent; }

// ---- objects --------------------------------------------------------------------------------------

GameObject& Engine::NewObject(std::string name, Transform* parent, bool asTemplate) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& go = *owned;
  go.storageIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  go.isTemplate_ = asTemplate || (parent && parent->owner_->isTemplate_);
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
  RemoveRoot(root);
  root.keepAlive_ = true;
  AddRoot(root);
}

void Engine::RegisterComponent(Component& c) {
  for (int p = 0; p < 3; ++p) {
    if (c.phases_ & (1u << p)) {
      c.phaseIndex_[p] = static_cast<uint32_t>(phaseLists_[p].size());
      phaseLists_[p].push_back(&c);
    }
  }
}

void Engine::UnregisterComponent(Component& c) {
  for (int p = 0; p < 3; ++p) {
    if (c.phases_ & (1u << p)) {
      auto& list = phaseLists_[p];
      if (c.phaseIndex_[p] < list.size() && list[c.phaseIndex_[p]] == &c) list[c.phaseIndex_[p]] = nullptr;
      phaseListsHaveHoles_ = true;
    }
  }
  c.phases_ = 0;
}

void Engine::RefreshActivity(GameObject& go) {
  Transform* parent = go.transform_.parent_;
  bool parentActive = parent ? parent->owner_->activeInHierarchy_ : true;
  bool active = go.activeSelf_ && parentActive && !go.isTemplate_ && !go.destroyed_;
  if (active == go.activeInHierarchy_) return;
  go.activeInHierarchy_ = active;
  for (size_t i = 0; i < go.components_.size(); ++i) UpdateRunning(*go.components_[i]);
  std::vector<Transform*> children = go.transform_.children_;  // callbacks may re-parent or free children
  for (Transform* t : children) {
    auto& now = go.transform_.children_;
    if (std::find(now.begin(), now.end(), t) != now.end()) RefreshActivity(*t->owner_);
  }
}

void Engine::UpdateRunning(Component& c) {
  if (c.destroyed_) return;
  GameObject& go = *c.owner_;
  bool objectActive = go.activeInHierarchy_;
  if (objectActive && !c.created_) {
    c.created_ = true;
    Guarded(&c, "OnCreate", [&] { c.OnCreate(); });
    if (c.destroyed_) return;
    objectActive = go.activeInHierarchy_;
  }
  bool should = objectActive && c.enabled_ && c.created_;
  if (should && !c.running_) {
    c.running_ = true;
    Guarded(&c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.emplace_back(&c);
    }
  } else if (!should && c.running_) {
    c.running_ = false;
    Guarded(&c, "OnDisable", [&] { c.OnDisable(); });
  }
  if (!go.activeInHierarchy_) StopRoutines(c);
}

GameObject& Engine::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  // Placed while still inactive, so that OnCreate and OnEnable already see where it stands.
  GameObject& go = CloneInactive(original, parent);
  go.transform_.SetPositionAndRotation(position, rotation);
  go.activeSelf_ = go.templateActive_;  // the original's own flag, as CloneInactive worked it out
  RefreshActivity(go);
  return go;
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  GameObject& root = CloneInactive(original, parent);
  if (!parent || worldPositionStays) {
    root.transform_.SetPositionAndRotation(original.transform_.position(), original.transform_.rotation());
  }
  root.activeSelf_ =
      original.isTemplate_ && !original.transform_.parent_ ? original.templateActive_ : original.activeSelf_;
  RefreshActivity(root);
  return root;
}

GameObject& Engine::CloneInactive(const GameObject& original, Transform* parent) {
  std::unordered_map<const Object*, Object*> map;
  std::vector<std::pair<const Component*, Component*>> pairs;

  struct Cloner {
    Engine& engine;
    std::unordered_map<const Object*, Object*>& map;
    std::vector<std::pair<const Component*, Component*>>& pairs;
    std::unordered_set<const GameObject*> copies;
    GameObject& Clone(const GameObject& src, Transform* parent, bool root) {
      GameObject& go = engine.NewObject(src.name_, parent, false);
      copies.insert(&go);
      if (root) {
        go.activeSelf_ = false;
        engine.RefreshActivity(go);
      } else {
        go.activeSelf_ = src.activeSelf_;
      }
      go.tag_ = src.tag_;
      go.layer_ = src.layer_;
      go.transform_.localPosition_ = src.transform_.localPosition_;
      go.transform_.localRotation_ = src.transform_.localRotation_;
      go.transform_.localScale_ = src.transform_.localScale_;
      go.transform_.MarkDirty();
      map[&src] = &go;
      for (auto& c : src.components_) {
        if (c->destroyed_) continue;
        const ClassInfo& info = *c->info_;
        Component& copy = go.Attach(info.createComponent(), info);
        copy.enabled_ = c->enabled_;
        void* to = info.fromComponent(&copy);
        void* from = info.fromComponent(c.get());
        for (const FieldInfo& f : info.fields) f.set(to, f.get(from));
        map[c.get()] = &copy;
        pairs.emplace_back(c.get(), &copy);
      }
      // A copy placed inside the original's own tree is not part of what is copied.
      std::vector<Transform*> children = src.transform_.children_;
      for (Transform* child : children) {
        if (!child->owner_->destroyed_ && !copies.count(child->owner_)) Clone(*child->owner_, &go.transform_, false);
      }
      return go;
    }
  } cloner{*this, map, pairs, {}};

  GameObject& root = cloner.Clone(original, parent, true);
  // References into the copied tree now point at the copies.
  auto remap = [&](const Object* target) -> const Object* {
    auto it = map.find(target);
    return it == map.end() ? target : it->second;
  };
  for (auto& [src, copy] : pairs) {
    const ClassInfo& info = *copy->info_;
    void* to = info.fromComponent(copy);
    for (const FieldInfo& f : info.fields) {
      if (f.kind == FieldKind::ObjectRef) {
        auto h = std::get<Handle<GameObject>>(f.get(to));
        if (GameObject* t = h.get()) f.set(to, Handle<GameObject>(static_cast<const GameObject*>(remap(t))));
      } else if (f.kind == FieldKind::ObjectRefList) {
        auto list = std::get<std::vector<Handle<GameObject>>>(f.get(to));
        for (auto& h : list) {
          if (GameObject* t = h.get()) h = Handle<GameObject>(static_cast<const GameObject*>(remap(t)));
        }
        f.set(to, list);
      } else if (f.kind == FieldKind::ComponentRef) {
        auto h = std::get<Handle<Component>>(f.get(to));
        if (Component* t = h.get()) f.set(to, Handle<Component>(static_cast<const Component*>(remap(t))));
      }
    }
  }
  for (auto& [src, copy] : pairs) {
    Component* c = copy;
    Guarded(c, "OnCloned", [&] { c->OnCloned(*src); });
  }
  root.templateActive_ =
      original.isTemplate_ && !original.transform_.parent_ ? original.templateActive_ : original.activeSelf_;
  return root;
}

void Engine::MarkDestroyed(Component& c) {
  if (c.destroyed_) return;
  c.destroyed_ = true;
  c.InvalidateHandles();
  StopRoutines(c);
  CancelInvoke(c, {});
}

void Engine::MarkDestroyed(GameObject& go) {
  if (go.destroyed_) return;
  go.destroyed_ = true;
  go.InvalidateHandles();
  for (auto& c : go.components_) MarkDestroyed(*c);
  for (Transform* t : go.transform_.children_) MarkDestroyed(*t->owner_);
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  MarkDestroyed(object);
  destroyedObjects_.push_back(&object);
}

void Engine::Destroy(Component& component) {
  if (component.destroyed_) return;
  MarkDestroyed(component);
  destroyedComponents_.push_back(&component);
}

void Engine::Destroy(GameObject& object, float delaySeconds) {
  if (delaySeconds <= 0.0f) return Destroy(object);
  timedDestroys_.push_back({Handle<GameObject>(&object), time_.time_ + delaySeconds});
}

void Engine::FreeComponent(Component& c) {
  UnregisterComponent(c);
  auto& list = c.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void Engine::FreeObject(GameObject& go) {
  MarkDestroyed(go);  // a child attached during the last callbacks: no routine or delayed call may outlive it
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
  if (index + 1 != objects_.size()) {
    std::swap(objects_[index], objects_.back());
    objects_[index]->storageIndex_ = index;
  }
  objects_.pop_back();  // deletes go
}

void Engine::LastCallbacks(Component& c) {
  if (c.running_) {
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
  for (auto* list : flushingObjects_) std::replace(list->begin(), list->end(), &go, static_cast<GameObject*>(nullptr));
  for (auto& c : go.components_) ForgetPending(*c);
  for (Transform* t : go.transform_.children_) ForgetPending(*t->owner_);
}

void Engine::ForgetPending(Component& c) {
  std::erase(destroyedComponents_, &c);
  for (auto* list : flushingComponents_) std::replace(list->begin(), list->end(), &c, static_cast<Component*>(nullptr));
}

void Engine::FlushDestroyed() {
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
      if (components[i]) FreeComponent(*c);
    }
    objects.swap(destroyedObjects_);
    for (size_t i = 0; i < objects.size(); ++i) {
      GameObject* go = objects[i];
      if (!go) continue;
      Transform* parent = go->transform_.parent_;
      if (parent && parent->owner_->destroyed_) continue;  // freed with its destroyed ancestor
      TreeCallbacks(*go);
    }
    for (GameObject* go : objects) {
      if (!go) continue;
      Transform* parent = go->transform_.parent_;
      if (parent && parent->owner_->destroyed_) continue;
      FreeObject(*go);
    }
    flushingComponents_.pop_back();
    flushingObjects_.pop_back();
  }
}

void Engine::DestroyImmediate(Component& component) {
  MarkDestroyed(component);
  LastCallbacks(component);
  if (component.owner_->destroyed_) return;  // freed with its object, whose callbacks may be running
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

// ---- look-ups -------------------------------------------------------------------------------------

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out = scenes_->activeScene().roots_;
  out.insert(out.end(), keptAlive_.begin(), keptAlive_.end());
  return out;
}

GameObject* Engine::FindInTree(GameObject& go, std::string_view name) {
  if (!go.activeInHierarchy_ || go.destroyed_) return nullptr;
  if (go.name_ == name) return &go;
  for (Transform* t : go.transform_.children_) {
    if (GameObject* found = FindInTree(*t->owner_, name)) return found;
  }
  return nullptr;
}

GameObject* Engine::FindByPath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* root : RootObjects()) {
    if (root->destroyed_ || root->name_ != first) continue;
    GameObject* found = root;
    if (slash != std::string_view::npos) {
      Transform* t = root->transform_.Find(path.substr(slash + 1));
      found = t ? t->owner_ : nullptr;
    }
    if (found && found->activeInHierarchy_) return found;
  }
  return nullptr;
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) return FindByPath(nameOrPath);
  for (GameObject* root : RootObjects()) {
    if (GameObject* found = FindInTree(*root, nameOrPath)) return found;
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_) {
    if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_) {
    if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  }
  return out;
}

// ---- routines -------------------------------------------------------------------------------------

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
  if (!routine.valid()) return 0;
  if (owner.destroyed_ || !owner.owner_->activeInHierarchy_) {
    Log::Warning("Routine couldn't be started because the object '" + owner.name() + "' is inactive or destroyed");
    return 0;
  }
  auto entry = std::make_unique<RoutineEntry>();
  RoutineEntry& e = *entry;
  e.engine = this;
  e.id = nextRoutineId_++;
  e.owner = &owner;
  e.root = routine.release();
  e.root.promise().entry = &e;
  e.leaf = e.root;
  routines_.push_back(std::move(entry));
  RoutineId id = e.id;
  ResumeEntry(e);
  return id;
}

void Engine::ResumeEntry(RoutineEntry& e) {
  if (e.finished) return;
  RoutineEntry* previous = runningRoutine_;
  runningRoutine_ = &e;
  e.running = true;
  e.wait = WaitKind::None;
  e.condition = nullptr;
  e.leaf.resume();
  e.running = false;
  runningRoutine_ = previous;
  if (e.root.done()) {
    if (e.root.promise().error) {
      try {
        std::rethrow_exception(e.root.promise().error);
      } catch (const std::exception& ex) {
        LogException(e.owner, "routine", ex.what());
      } catch (...) {
        LogException(e.owner, "routine", "unknown exception");
      }
    }
    e.root.destroy();
    e.finished = true;
  } else if (e.stopRequested) {
    e.root.destroy();
    e.finished = true;
  }
}

void Engine::StopRoutine(Component& owner, RoutineId id) {
  for (auto& r : routines_) {
    if (r->id != id || r->owner != &owner || r->finished) continue;
    if (r->running) {
      r->stopRequested = true;
    } else {
      r->root.destroy();
      r->finished = true;
    }
  }
}

void Engine::StopRoutines(Component& owner) {
  for (auto& r : routines_) {
    if (r->owner != &owner || r->finished) continue;
    if (r->running) {
      r->stopRequested = true;
    } else {
      r->root.destroy();
      r->finished = true;
    }
  }
}

void Engine::ResumeRoutines(WaitKind kind) {
  // Index loop: resumed routines may start new ones.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.finished || e.running) continue;
    bool ready = false;
    if (kind == WaitKind::NextFrame) {
      switch (e.wait) {
        case WaitKind::NextFrame: ready = e.waitFrame < time_.frameCount_; break;
        case WaitKind::ScaledSeconds: ready = time_.time_ >= e.wakeAt; break;
        case WaitKind::RealSeconds: ready = time_.unscaledTime_ >= e.wakeAt; break;
        case WaitKind::Until:
          Guarded(e.owner, "routine condition", [&] { ready = e.condition && e.condition(); });
          break;
        default: break;
      }
    } else {
      ready = e.wait == kind;
    }
    if (ready) ResumeEntry(e);
  }
}

void Engine::CompactRoutines() {
  if (runningRoutine_) return;
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return r->finished; });
}

// ---- delayed calls --------------------------------------------------------------------------------

void Engine::Invoke(Component& target, std::string_view method, float delay, float repeatRate) {
  if (target.destroyed_) return;
  if (!target.info_->FindMethod(method)) {
    Log::Error("Trying to Invoke method: " + target.className() + "." + std::string(method) + " couldn't be called.");
    return;
  }
  invokes_.push_back(
      {Handle<Component>(&target), std::string(method), time_.time_ + std::max(0.0f, delay), repeatRate, false});
}

void Engine::CancelInvoke(const Component& target, std::string_view method) {
  for (auto& inv : invokes_) {
    if (inv.target.slot() == target.handleSlot() && (method.empty() || inv.method == method)) inv.cancelled = true;
  }
}

bool Engine::IsInvoking(const Component& target, std::string_view method) const {
  for (auto& inv : invokes_) {
    if (!inv.cancelled && inv.target.get() == &target && (method.empty() || inv.method == method)) return true;
  }
  return false;
}

void Engine::RunInvokes() {
  size_t count = invokes_.size();
  for (size_t i = 0; i < count; ++i) {
    if (invokes_[i].cancelled || time_.time_ < invokes_[i].due) continue;
    Component* c = invokes_[i].target.get();
    if (!c) {
      invokes_[i].cancelled = true;
      continue;
    }
    if (!c->owner_->activeInHierarchy_) continue;
    std::string method = invokes_[i].method;
    if (invokes_[i].repeat > 0.0f) {
      invokes_[i].due += invokes_[i].repeat;
    } else {
      invokes_[i].cancelled = true;
    }
    const MessageHandler* handler = c->info_->FindMethod(method);
    Guarded(c, method.c_str(), [&] { (*handler)(c->info_->fromComponent(c), MessageArg{}); });
  }
  std::erase_if(invokes_, [](const InvokeEntry& inv) { return inv.cancelled; });
}

void Engine::RunTimedDestroys() {
  if (timedDestroys_.empty()) return;
  for (size_t i = 0; i < timedDestroys_.size(); ++i) {
    if (time_.time_ < timedDestroys_[i].at) continue;
    if (GameObject* go = timedDestroys_[i].object.get()) Destroy(*go);
    timedDestroys_[i].object.reset();
  }
  std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.object.assigned(); });
}

// ---- the frame ------------------------------------------------------------------------------------

void Engine::LogException(const Component* c, const char* hook, const char* what) {
  if (c) {
    Log::Error(std::string(what) + " [" + c->className() + "." + hook + " on '" + c->name() + "']");
  } else {
    Log::Error(std::string(what) + " [" + hook + "]");
  }
}

void Engine::RunPendingStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Handle<Component>> batch;
    batch.swap(pendingStart_);
    for (auto& h : batch) {
      Component* c = h.get();
      if (!c) continue;
      c->startQueued_ = false;
      if (!c->running_ || c->started_) continue;
      c->started_ = true;
      Guarded(c, "Start", [&] { c->Start(); });
    }
  }
}

void Engine::RunPhase(int phase) {
  auto& list = phaseLists_[phase];
  const char* name = kPhaseNames[phase];
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c || !c->running_ || !c->started_ || c->destroyed_) continue;
    try {
      switch (phase) {
        case 0: c->Update(); break;
        case 1: c->PhysicsStep(); break;
        default: c->LateUpdate(); break;
      }
    } catch (const std::exception& e) {
      LogException(c, name, e.what());
    } catch (...) {
      LogException(c, name, "unknown exception");
    }
  }
}

void Engine::PhysicsPhase(float step) {
  RunPendingStarts();
  time_.inPhysicsStep_ = true;
  time_.fixedTime_ += step;
  RunPhase(1);
  for (auto& [type, system] : systems_) system->PhysicsStep(*this, step);
  ResumeRoutines(WaitKind::PhysicsStep);
  time_.inPhysicsStep_ = false;
}

void Engine::RunFrame(double realSeconds) {
  ++time_.frameCount_;
  for (auto& [type, system] : systems_) system->BeginFrame(*this);

  float dt = static_cast<float>(std::clamp(realSeconds, 0.0, static_cast<double>(time_.maximumDeltaTime_)));
  time_.unscaledDeltaTime_ = dt;
  time_.deltaTime_ = dt * time_.timeScale_;
  time_.unscaledTime_ += dt;
  time_.time_ += time_.deltaTime_;

  time_.accumulator_ += time_.deltaTime_;
  const double step = time_.fixedDeltaTime_;
  int steps = 0;
  // A tiny tolerance keeps 0.02 s of 1/60 s frames from losing a step to rounding.
  while (time_.accumulator_ + 1e-9 >= step && steps < time_.maxStepsPerFrame_) {
    time_.accumulator_ -= step;
    PhysicsPhase(static_cast<float>(step));
    ++steps;
  }
  if (time_.accumulator_ >= step) time_.accumulator_ = std::fmod(time_.accumulator_, step);  // drop the surplus
  time_.alpha_ = static_cast<float>(std::clamp(time_.accumulator_ / step, 0.0, 1.0));

  RunPendingStarts();
  RunPhase(0);
  ResumeRoutines(WaitKind::NextFrame);
  RunInvokes();
  RunTimedDestroys();
  for (auto& [type, system] : systems_) system->AfterUpdate(*this);

  RunPhase(2);
  for (auto& [type, system] : systems_) system->LateFrame(*this);
  ResumeRoutines(WaitKind::EndOfFrame);
  CompactRoutines();

  FlushDestroyed();
  scenes_->ProcessPending();
  FlushDestroyed();
  if (phaseListsHaveHoles_) {
    for (int p = 0; p < 3; ++p) {
      auto& list = phaseLists_[p];
      std::erase(list, nullptr);
      for (size_t i = 0; i < list.size(); ++i) list[i]->phaseIndex_[p] = static_cast<uint32_t>(i);
    }
    phaseListsHaveHoles_ = false;
  }
  for (auto& [type, system] : systems_) system->EndFrame(*this);
}

int Engine::Run(Backend& backend, uint64_t maxFrames) {
  uint64_t frames = 0;
  while (!quitRequested_) {
    if (!backend.PumpEvents()) break;
    RunFrame(backend.FrameSeconds());
    ++frames;
    if (maxFrames && frames >= maxFrames) break;
  }
  return 0;
}

}  // namespace eng
