#pragma once
// Hands the input layer's touches to an event system, one pointer per finger (pointer id = touch id),
// so several fingers press, drag and release interface objects at once: a move stick, the look track
// and an action button can all be held together. Put it next to the EventSystem component (or
// anywhere: it then feeds the engine's current event system). The mouse needs no help — the event
// system reads it itself — so touches the mouse stands in for are skipped.
#include <vector>

#include "platform/input/TouchInput.h"
#include "platform/scene/Component.h"

namespace eng {

class EventSystem;

// One frame of touches as pointer events: began → down, moved → move, ended or canceled → up.
void FeedTouches(EventSystem& events, const std::vector<Touch>& touches);

class TouchInputModule : public Component {
 protected:
  void Update() override;
};

}  // namespace eng
