#pragma once
// Pointer events of one object handed to calls bound in the scene (or listeners added by code), for
// objects that are not buttons or whose owner wants more than a click: the game's on-screen touch
// buttons press a virtual button on "PointerDown" and release it on "PointerExit". Entries are
// parallel lists: the event type, the target object, "Class.Method" or "Method", an optional string
// argument and an optional object argument (see PersistentCall).
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"

namespace eng {

enum class EventTriggerType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick };

class EventTrigger : public Component,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler {
 public:
  using Listener = std::function<void(PointerEventData&)>;
  void AddListener(EventTriggerType type, Listener fn);
  void RemoveAllListeners() { listeners_.clear(); }
  void AddPersistentCall(EventTriggerType type, const PersistentCall& call);
  int entryCount() const { return static_cast<int>(eventTypes_.size()); }

  void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }

 protected:
  void OnCreate() override;
  void OnDisable() override;

 private:
  friend void RegisterInterfaceTypes(TypeRegistry&);
  void Fire(EventTriggerType type, PointerEventData& e);
  std::vector<std::string> eventTypes_;
  std::vector<Handle<GameObject>> targets_;
  std::vector<std::string> methods_;
  std::vector<std::string> arguments_;
  std::vector<Handle<GameObject>> objects_;
  std::vector<std::pair<EventTriggerType, Listener>> listeners_;
};

const char* ToString(EventTriggerType type);

}  // namespace eng
