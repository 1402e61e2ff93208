#pragma once
// A scene object: name, tag, layer, its own active flag, a transform and a list of components. It is
// active in the hierarchy when it and every ancestor are active; only then do its components get
// callbacks. Objects are made and destroyed through the Engine.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace eng {

class Engine;
class Scene;

class GameObject : public Object {
 public:
  ~GameObject() override;

  Engine& engine() const { return *engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);
  // Sets the layer of this object and all its descendants.
  void SetLayerRecursively(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool destroyed() const { return destroyed_; }
  // Template prototypes are never active and never part of a scene; clones of them are.
  bool isTemplate() const { return isTemplate_; }
  // The scene this object belongs to (its root's), or nullptr for kept-alive and template objects.
  Scene* scene() const;

  // Components.
  template <class T>
  T& AddComponent();
  // By registered class name; throws FieldError when no component class has that name.
  Component& AddComponent(std::string_view className);
  template <class T>
  T* GetComponent() const;
  Component* GetComponent(std::string_view className) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the handler of that name on every (not destroyed) component that has one. Exceptions thrown
  // by a handler are logged and the next handler still runs. Returns the number of receivers.
  int SendMessage(std::string_view method, const MessageArg& arg = {},
                  MessageReceiver receiver = MessageReceiver::Required);
  // The same on this object and all its descendants; required means some component of the tree answers.
  int BroadcastMessage(std::string_view method, const MessageArg& arg = {},
                       MessageReceiver receiver = MessageReceiver::Required);

 private:
  friend class Engine;
  friend class Transform;
  friend struct ObjectFileBuilder;
  GameObject(Engine& engine, std::string name);
  Component& Attach(std::unique_ptr<Component> component, const ClassInfo& info);
  int Deliver(const std::string& method, const MessageArg& arg);
  int DeliverToTree(const std::string& method, const MessageArg& arg);

  Engine* engine_;
  Transform transform_;
  // Name and tag are keys of the engine's look-up indexes: written through SetName and SetTag only.
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool isTemplate_ = false;
  bool keepAlive_ = false;
  bool templateActive_ = true;  // a prototype's own active flag as its file gave it
  Scene* scene_ = nullptr;      // for root objects
  size_t storageIndex_ = 0;     // place in the engine's object list
  bool indexed_ = false;        // in the engine's name and tag indexes
  uint32_t nameSlot_ = 0;       // places in those indexes' entries for its name and tag
  uint32_t tagSlot_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ---------------------------------------------------------------------------------

template <class T>
T& GameObject::AddComponent() {
  TypeRegistry& reg = TypeRegistry::Get();
  const ClassInfo* info = reg.Find<T>();
  if (!info) throw FieldError(std::string("component class not registered: ") + typeid(T).name());
  return static_cast<T&>(Attach(std::unique_ptr<Component>(new T()), *info));
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_) {
    if (c->destroyed_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_) {
    if (c->destroyed_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children()) {
    if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_.children()) {
    for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

template <class Target>
const HandleOps& detail::HandleOpsOf() {
  static const HandleOps ops{[](const void* h) -> Component* { return static_cast<const Handle<Target>*>(h)->get(); },
                             [](void* h, Component* c) { *static_cast<Handle<Target>*>(h) = dynamic_cast<Target*>(c); },
                             [](Component* c) { return dynamic_cast<Target*>(c) != nullptr; },
                             [](GameObject& go) -> Component* { return go.GetComponent<Target>(); }};
  return ops;
}

// Registers a component class: its factory, its phases (from the hooks it overrides) and its fields.
template <class T, class Describe>
ClassInfo& TypeRegistry::RegisterComponent(std::string name, Describe describe, SourcePlace where) {
  static_assert(std::is_base_of_v<Component, T>);
  if (ClassInfo* existing = Registered(typeid(T), name, where)) return *existing;
  ClassInfo& info = Add(std::move(name), typeid(T), where);
  info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
  info.fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
  info.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
  // A hook declared anywhere below Component has a member-pointer type other than Component's.
  struct Probe : T {
    static constexpr uint32_t Phases() {
      uint32_t p = 0;
      if (!std::is_same_v<decltype(&Probe::Update), void (Component::*)()>) p |= kPhaseUpdate;
      if (!std::is_same_v<decltype(&Probe::PhysicsStep), void (Component::*)()>) p |= kPhasePhysicsStep;
      if (!std::is_same_v<decltype(&Probe::LateUpdate), void (Component::*)()>) p |= kPhaseLateUpdate;
      return p;
    }
  };
  info.phases = Probe::Phases();
  try {
    ClassBuilder<T> builder(info, *this);
    describe(builder);
    CheckBases(info);
  } catch (...) {
    Discard(info);
    throw;
  }
  return info;
}

}  // namespace eng
