/*
 * Passes an object's pointer events on to calls stored by type name and to listeners added in
 * code. The handler overrides all go through Fire, which runs matching stored calls first, then
 * the listeners. Stored types are compared as text, so the strings from ToString are also the
 * stored format.
 */
#include "platform/ui/EventTrigger.h"

#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"

namespace eng {

const char* ToString(EventTriggerType type) {
  switch (type) {
    case EventTriggerType::PointerEnter: return "PointerEnter";
    case EventTriggerType::PointerExit: return "PointerExit";
    case EventTriggerType::PointerDown: return "PointerDown";
    case EventTriggerType::PointerUp: return "PointerUp";
    case EventTriggerType::PointerClick: return "PointerClick";
  }
  return "?";
}

void EventTrigger::AddListener(EventTriggerType type, Listener fn) { listeners_.emplace_back(type, std::move(fn)); }

void EventTrigger::AddPersistentCall(EventTriggerType type, const PersistentCall& call) {
  size_t n = eventTypes_.size();
  // Cutting or padding the other lists to the length of eventTypes_ keeps the new entry at one
  // shared index in all five.
  targets_.resize(n);
  methods_.resize(n);
  arguments_.resize(n);
  objects_.resize(n);
  eventTypes_.push_back(ToString(type));
  targets_.push_back(call.target);
  methods_.push_back(call.method);
  arguments_.push_back(call.argument);
  objects_.push_back(call.objectArgument);
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
  const char* typeName = ToString(type);
  std::vector<PersistentCall> calls;
  for (size_t i = 0; i < eventTypes_.size(); ++i) {
    if (eventTypes_[i] != typeName) continue;
    PersistentCall c;
    if (i < targets_.size()) c.target = targets_[i];
    if (i < methods_.size()) c.method = methods_[i];
    if (i < arguments_.size()) c.argument = arguments_[i];
    if (i < objects_.size()) c.objectArgument = objects_[i];
    calls.push_back(std::move(c));
  }
  if (!calls.empty()) InvokePersistentCalls(calls, {}, name());
  // Iterating a copy lets a listener add or remove listeners while the event is being delivered.
  auto now = listeners_;
  for (auto& [t, fn] : now) {
    if (t == type) fn(e);
  }
}

void EventTrigger::OnCreate() {
  for (const std::string& t : eventTypes_) {
    bool known = false;
    // PointerClick bounds the loop, so an enumerator added after it needs a new bound here.
    for (int i = 0; i <= static_cast<int>(EventTriggerType::PointerClick); ++i)
      known |= t == ToString(static_cast<EventTriggerType>(i));
    if (!known) {
      Log::Error("[EventTrigger] '" + name() + "': unknown event type '" + t +
                 "' (PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick)");
    }
  }
}

void EventTrigger::OnDisable() {
  // Lets an object disabled while pointed at or pressed still get its exit.
  if (EventSystem* es = EventSystem::For(engine())) es->ReleaseInactiveObjects();
}

}  // namespace eng
