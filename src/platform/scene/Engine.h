#pragma once
// The engine: owns every scene object, the clock, the random source, scenes, resources and the
// engine systems, and runs the frame:
//   1. devices and input (systems' BeginFrame)
//   2. physics steps: as many fixed steps as the scaled frame time allows (the frame time is clamped
//      first, the steps per frame capped); each: pending Starts, PhysicsStep callbacks, systems'
//      PhysicsStep (the physics world, its events, navigation), physics-step routines
//   3. pending Starts, Update callbacks, routines, delayed calls, systems' AfterUpdate
//   4. LateUpdate callbacks, systems' LateFrame (drawing), end-of-frame routines, deferred
//      destruction, scene change, systems' EndFrame
// An exception thrown by any callback is caught there, logged with its message, and the frame goes on.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/Event.h"
#include "platform/base/PreferenceStore.h"
#include "platform/base/Random.h"
#include "platform/scene/Backend.h"
#include "platform/scene/Component.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/FramePhase.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"

namespace eng {

struct RoutineEntry;

class Engine {
 public:
  struct Options {
    std::filesystem::path assets;      // root of the content folder
    std::filesystem::path dataFolder;  // saves, settings and the log; empty: preferences in memory only
    uint32_t seed = 0;
    bool headless = true;
  };
  Engine() : Engine(Options{}) {}
  explicit Engine(Options options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine running now (the most recently constructed one still alive), or nullptr.
  static Engine* Current();

  // Told, by whichever engine it happens in, that a scene was unloaded: its objects are destroyed and
  // freed (every handle to them reads as none), kept-alive objects stay, and the next scene is not
  // built yet. An engine shutting down unloads its last scene too. Class-wide managers and registries
  // subscribe to drop the dead handles from their lists.
  static Event<Engine&, const Scene&>& SceneUnloaded();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  // The shared seeded random source (seeded from Options::seed).
  RandomSource& random() { return Random::Source(); }
  SceneManager& scenes() { return *scenes_; }
  Resources& resources() { return *resources_; }
  // The player's preference store (saves and settings), in the data folder.
  PreferenceStore& preferences() { return *preferences_; }
  const Options& options() const { return options_; }

  // ---- objects ----
  // A new active object at the origin, a root of the active scene or a child of `parent`.
  GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // A deep copy of an object (or a template prototype) with its components' fields; references inside
  // the copied tree point to the copies. Keeps the original's name and active flag.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
  GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);
  // Deferred to the end of the frame; from now on the object and its components get no callbacks and
  // every handle to them reads as none.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  void Destroy(GameObject& object, float delaySeconds);
  // Destroys now, callbacks included. Not from inside the object's own callbacks.
  void DestroyImmediate(Component& component);
  void DestroyImmediate(GameObject& object);
  // Keeps a root object (and its children) alive across scene loads.
  void KeepAlive(GameObject& object);

  // Look-ups go through indexes by name, tag and component class: their cost grows with the objects
  // of that name, tag or class, not with all objects. Templates are never found.
  // The first active object of that name in hierarchy order: the active scene's roots, then the
  // kept-alive ones, each tree depth first in sibling order; a search does not enter inactive or
  // destroyed objects. A name with "/" is a path from a root object.
  GameObject* Find(std::string_view nameOrPath) const;
  // Active objects with that tag, in storage order: creation order, except that freeing an object
  // moves the most recently stored one into its place.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
  // Components of type T (or derived from it) on objects in storage order, each object's in its order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // Root objects of the active scene, then the kept-alive ones.
  std::vector<GameObject*> RootObjects() const;
  size_t objectCount() const { return objects_.size(); }

  // ---- systems ----
  template <class T, class... Args>
  T& AddSystem(Args&&... args);
  template <class T>
  T* GetSystem() const;

  // ---- the loop ----
  void RunFrame(double realSeconds);
  // Runs frames with the back end's frame time until `maxFrames` (0: no limit) or a quit request.
  int Run(Backend& backend, uint64_t maxFrames = 0);
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Tells every running component that the application gained or lost the focus, or was paused or
  // resumed; a repeat of the state it is already in tells nothing. Run() passes on the back end's.
  void SendApplicationEvent(const ApplicationEvent& event);
  bool applicationFocused() const { return applicationFocused_; }
  bool applicationPaused() const { return applicationPaused_; }

  // ---- used by components ----
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(Component& owner, RoutineId id);
  void StopRoutines(Component& owner);
  void Invoke(Component& target, std::string_view method, float delay, float repeatRate);
  void CancelInvoke(const Component& target, std::string_view method);
  bool IsInvoking(const Component& target, std::string_view method) const;
  // Runs `fn`, catching and logging any exception with where it came from.
  template <class F>
  void Guarded(const Component* c, const char* hook, F&& fn);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;
  friend struct ObjectFileBuilder;
  friend void detail::SetWait(RoutineEntry*, std::coroutine_handle<>, WaitKind, double, std::function<bool()>);

  GameObject& NewObject(std::string name, Transform* parent, bool asTemplate);
  // The copy made by Instantiate, left inactive (own flag off) and not yet started.
  GameObject& CloneInactive(const GameObject& original, Transform* parent);
  void RegisterComponent(Component& c);
  void UnregisterComponent(Component& c);
  void RefreshActivity(GameObject& go);
  void UpdateRunning(Component& c);
  void MarkDestroyed(GameObject& go);
  void MarkDestroyed(Component& c);
  void FlushDestroyed();
  void LastCallbacks(Component& c);
  void TreeCallbacks(GameObject& go);
  // Strikes a tree (or component) about to be freed from every list of pending destruction.
  void ForgetPending(GameObject& go);
  void ForgetPending(Component& c);
  void FreeObject(GameObject& go);
  void FreeComponent(Component& c);
  void RemoveRoot(GameObject& go);
  void AddRoot(GameObject& go);
  void RunPendingStarts();
  void RunPhase(FramePhase phase);
  void CompactPhaseLists();
  void PhysicsPhase(float step);
  void ResumeRoutines(WaitKind kind);
  void ResumeEntry(RoutineEntry& e);
  void CompactRoutines();
  void RunInvokes();
  void RunTimedDestroys();
  void LogException(const Component* c, const char* hook, const char* what);
  // Logs a required message that nothing answered, the first time for each name.
  void ReportUnanswered(const GameObject& go, const std::string& method);
  GameObject* FindByPath(std::string_view path) const;

  // Look-up indexes: every live object that is not a template by name and by tag, every live component
  // of such an object by its class.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using ObjectIndex = std::unordered_map<std::string, std::vector<GameObject*>, KeyHash, std::equal_to<>>;
  using IndexSlot = uint32_t GameObject::*;
  static void AddToIndex(ObjectIndex& index, const std::string& key, GameObject& go, IndexSlot slot);
  static void RemoveFromIndex(ObjectIndex& index, const std::string& key, GameObject& go, IndexSlot slot);
  void IndexObject(GameObject& go);
  void UnindexObject(GameObject& go);
  void Rename(GameObject& go, std::string name);
  void Retag(GameObject& go, std::string tag);
  void IndexComponent(Component& c);
  void UnindexComponent(Component& c);
  // The active scene's roots, then the kept-alive ones.
  std::array<const std::vector<GameObject*>*, 2> RootLists() const;
  // Whether a search down from the roots reaches the object.
  bool ReachedFromRoots(const GameObject& go) const;
  static bool ComesFirstInTree(const GameObject& a, const GameObject& b);
  GameObject* FirstInHierarchyOrder(const std::vector<GameObject*>& found) const;
  // Objects carrying a component for which `isA` holds, in storage order (only the first with firstOnly).
  std::vector<GameObject*> OwnersOfType(std::type_index type, bool (*isA)(const Component&), bool includeInactive,
                                        bool firstOnly) const;
  template <class T>
  static bool IsA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }

  Options options_;
  Time time_;
  std::unique_ptr<PreferenceStore> preferences_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> keptAlive_;
  // Components taking part in each phase, in creation order; freed ones leave a null until compaction.
  PerPhase<std::vector<Component*>> phaseLists_;
  bool phaseListsHaveHoles_ = false;
  std::vector<Handle<Component>> pendingStart_;
  std::vector<GameObject*> destroyedObjects_;
  std::vector<Component*> destroyedComponents_;
  std::vector<std::vector<GameObject*>*> flushingObjects_;  // batches of flushes in progress
  std::vector<std::vector<Component*>*> flushingComponents_;
  struct TimedDestroy {
    Handle<GameObject> object;
    double at;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  RoutineEntry* runningRoutine_ = nullptr;
  RoutineId nextRoutineId_ = 1;
  struct InvokeEntry {
    Handle<Component> target;
    std::string method;
    double due;
    float repeat;
    bool cancelled;
  };
  std::vector<InvokeEntry> invokes_;
  std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
  std::unordered_set<std::string> unansweredMessages_;
  ObjectIndex byName_;
  ObjectIndex byTag_;
  std::vector<std::vector<Component*>> typeBuckets_;  // one per component class met
  std::unordered_map<const ClassInfo*, int32_t> bucketOfClass_;
  // Per type asked for: whether each class's components are of it (0 not known yet, 1 yes, -1 no).
  mutable std::unordered_map<std::type_index, std::vector<int8_t>> typeMatches_;
  bool quitRequested_ = false;
  bool applicationFocused_ = true;
  bool applicationPaused_ = false;
};

// ---- templates ---------------------------------------------------------------------------------

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  std::vector<GameObject*> owners = OwnersOfType(std::type_index(typeid(T)), &IsA<T>, includeInactive, true);
  return owners.empty() ? nullptr : owners.front()->GetComponent<T>();
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (GameObject* o : OwnersOfType(std::type_index(typeid(T)), &IsA<T>, includeInactive, false)) {
    for (T* c : o->GetComponents<T>()) out.push_back(c);
  }
  return out;
}

template <class T, class... Args>
T& Engine::AddSystem(Args&&... args) {
  auto system = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *system;
  systems_.emplace_back(std::type_index(typeid(T)), std::move(system));
  return ref;
}

template <class T>
T* Engine::GetSystem() const {
  for (auto& [type, system] : systems_) {
    if (type == std::type_index(typeid(T))) return static_cast<T*>(system.get());
  }
  for (auto& [type, system] : systems_) {
    if (auto* t = dynamic_cast<T*>(system.get())) return t;
  }
  return nullptr;
}

template <class F>
void Engine::Guarded(const Component* c, const char* hook, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogException(c, hook, e.what());
  } catch (...) {
    LogException(c, hook, "unknown exception");
  }
}

}  // namespace eng
