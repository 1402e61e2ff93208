/*
 * Tells components about focus and pause changes. A real change of state is first turned into a
 * list of handles, gathered from the live components of active objects, and then sent through
 * Guarded to those still active and enabled when their turn comes.
 */
#include "platform/scene/Engine.h"

namespace eng {

void Engine::SendApplicationEvent(const ApplicationEvent& event) {
  const bool focus = event.kind == ApplicationEvent::Kind::Focus;
  bool& state = focus ? applicationFocused_ : applicationPaused_;
  // A repeated value, such as a second pause while already paused, reaches nobody.
  if (state == event.value) return;
  state = event.value;
  // Handles: a handler may destroy objects, or make new ones that did not hear of it.
  std::vector<Handle<Component>> listeners;
  for (const auto& object : objects_) {
    if (object->destroyed_ || object->isTemplate_ || !object->activeInHierarchy_) continue;
    for (const auto& c : object->components()) {
      if (!c->destroyed_) listeners.emplace_back(c.get());
    }
  }
  for (const Handle<Component>& h : listeners) {
    Component* c = h.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (focus) {
      Guarded(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(event.value); });
    } else {
      Guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(event.value); });
    }
  }
}

}  // namespace eng
