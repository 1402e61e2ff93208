/*
 * Passes the input layer's current touches to an event system on each update, translating touch
 * phases into pointer calls keyed by finger id.
 */
#include "platform/ui/TouchInputModule.h"

#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"

namespace eng {

void FeedTouches(EventSystem& events, const std::vector<Touch>& touches) {
  for (const Touch& t : touches) {
    if (t.fromMouse) continue;
    switch (t.phase) {
      case TouchPhase::Began: events.PointerDown(t.fingerId, t.position); break;
      case TouchPhase::Moved: events.PointerMove(t.fingerId, t.position); break;
      // A resting finger has nothing to report; its pointer stays down until Ended or Canceled.
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled: events.PointerUp(t.fingerId, t.position); break;
    }
  }
}

void TouchInputModule::Update() {
  InputSystem* in = engine().GetSystem<InputSystem>();
  if (!in) return;
  EventSystem* events = gameObject().GetComponent<EventSystem>();
  // A missing or inactive neighbour is replaced by the engine's event system.
  if (!events || !events->isActiveAndEnabled()) events = EventSystem::For(engine());
  if (events) FeedTouches(*events, in->touch().touches());
}

}  // namespace eng
