#pragma once
// A component: a small piece of behaviour or data attached to a scene object. Hooks run in this order:
// OnCreate (at the object's first activation), OnEnable, Start (before the component's first update),
// then every frame PhysicsStep / Update / LateUpdate while the component is enabled and its object
// active, OnDisable when either stops, and OnDestroy. A destroyed component gets no further callbacks
// from the moment Destroy is called; its memory is freed at the end of the frame. Running components
// also hear when the application gains or loses the focus and when it is paused or resumed (sent to
// the background and back), at the start of the frame after it happened.
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/FramePhase.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"
#include "platform/scene/TypeRegistry.h"

namespace eng {

class Engine;
class GameObject;
class Transform;

// Whether a message must have a receiver. A required one that no component answers is logged, once
// per message name, so that a misspelt name does not go unnoticed; optional ones are notices that
// components may or may not care about.
enum class MessageReceiver { Required, Optional };

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  const std::string& name() const;  // the object's name
  const ClassInfo& classInfo() const { return *info_; }
  const std::string& className() const { return info_->name; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an active object, created and not destroyed.
  bool isActiveAndEnabled() const { return running_ && !destroyed_; }
  bool destroyed() const { return destroyed_; }

  // Frame-stepped routines, owned by this component; they stop when it is destroyed or its object is
  // deactivated. The routine runs at once up to its first wait.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Calls a registered method by name after `delay` seconds of scaled time (and then every `repeatRate`
  // seconds when positive). Dies with the component.
  void Invoke(std::string_view method, float delay, float repeatRate = 0.0f);
  void CancelInvoke(std::string_view method = {});  // empty: all of this component's calls
  bool IsInvoking(std::string_view method = {}) const;

  // Reaches every component of this object that has a handler of that name (see GameObject::SendMessage).
  void SendMessage(std::string_view method, const MessageArg& arg = {},
                   MessageReceiver receiver = MessageReceiver::Required) const;

  template <class T>
  T* GetComponent() const;

 protected:
  Component() = default;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void PhysicsStep() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  // After the engine copied this component's fields from `original` while cloning an object; for state
  // that is not a field.
  virtual void OnCloned(const Component& original) { (void)original; }

 private:
  friend class Engine;
  friend class GameObject;
  friend struct ObjectFileBuilder;
  GameObject* owner_ = nullptr;
  const ClassInfo* info_ = nullptr;
  uint32_t phases_ = 0;
  PerPhase<uint32_t> phaseIndex_;  // place in the engine's phase lists
  int32_t typeBucket_ = -1;        // entry of its class in the engine's type index, -1 when not indexed
  uint32_t typeSlot_ = 0;          // place in that entry
  bool enabled_ = true;
  bool created_ = false;  // OnCreate delivered
  bool running_ = false;  // OnEnable delivered and OnDisable not yet
  bool started_ = false;  // Start delivered
  bool startQueued_ = false;
  bool destroyed_ = false;
};

}  // namespace eng
