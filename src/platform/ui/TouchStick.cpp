/*
 * Turns the press that owns the stick into a 2D value and writes it to the input system's virtual
 * axes. A press claims the pointer, works the named buttons and places the knob through Follow;
 * drags of that pointer run Follow again, and lifting it or disabling the component ends in
 * Release. Both store value_ before calling WriteAxes, which reads it.
 */
#include "platform/ui/TouchStick.h"

#include <algorithm>
#include <cmath>

#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"

namespace eng {

float TouchStick::radius() const {
  if (radius_ > 0) return radius_;
  const RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return 1.0f;
  Rect r = rt->rect();
  // A 200 by 120 rectangle gives 60. The small floor keeps Follow from dividing by zero on an
  // empty rectangle.
  return std::max(0.5f * std::min(r.width, r.height), 1e-3f);
}

void TouchStick::SetAxisNames(std::string horizontal, std::string vertical) {
  // The old names are let go, so nothing stays pushed under a name no longer driven.
  if (touching_) {
    // WriteAxes sends whatever value_ holds, so it is zeroed for the old names and then put back
    // for the new ones.
    Vector2 v = value_;
    value_ = {};
    WriteAxes();
    value_ = v;
  }
  horizontalAxis_ = std::move(horizontal);
  verticalAxis_ = std::move(vertical);
  if (touching_) WriteAxes();
}

void TouchStick::OnPointerDown(PointerEventData& e) {
  if (touching_) return;
  touching_ = true;
  pointerId_ = e.pointerId;
  InputSystem* in = engine().GetSystem<InputSystem>();
  const double now = engine().time().unscaledTime();
  if (allowDoubleTap_ && now - lastPress_ <= tapLimit_) {
    ++doubleTaps_;
    if (in && !doubleTapButton_.empty()) {
      in->SetButtonDown(doubleTapButton_);
      in->SetButtonUp(doubleTapButton_);
    }
    lastPress_ = -1e9;  // a third tap starts a new pair
  } else {
    lastPress_ = now;
  }
  if (in && !heldButton_.empty()) in->SetButtonDown(heldButton_);
  Follow(e.position);
}

void TouchStick::OnInitializePotentialDrag(PointerEventData& e) {
  if (touching_ && e.pointerId == pointerId_) e.useDragThreshold = false;  // the knob follows at once
}

void TouchStick::OnDrag(PointerEventData& e) {
  if (touching_ && e.pointerId == pointerId_) Follow(e.position);
}

void TouchStick::OnPointerUp(PointerEventData& e) {
  if (touching_ && e.pointerId == pointerId_) Release();
}

void TouchStick::OnDisable() { Release(); }

void TouchStick::Follow(Vector2 screen) {
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  Vector2 local;
  if (!rt || !rt->ScreenPointToLocal(screen, local)) return;
  Rect r = rt->rect();
  // Measured from the rectangle's centre, so the pivot's place does not matter.
  Vector2 offset = local - Vector2(r.x + 0.5f * r.width, r.y + 0.5f * r.height);
  const float radius = this->radius();
  const float length = offset.Magnitude();
  if (length > radius) offset = offset * (radius / length);
  if (RectTransform* k = knob_.get()) k->SetAnchoredPosition(offset);

  const float m = std::min(length / radius, 1.0f);
  if (m <= deadZone_ || length <= 0) {
    value_ = {};
  } else {
    // Past the dead zone the value grows from 0 again, so there is no jump at its edge.
    const float scaled = (m - deadZone_) / (1.0f - deadZone_);
    // The clamped offset is m * radius long, so this division leaves its direction with length
    // scaled. With radius 50, dead zone 0.1 and a 27.5 offset, m is 0.55 and the value's length
    // 0.5.
    value_ = offset * (scaled / (m * radius));
  }
  WriteAxes();
}

void TouchStick::Release() {
  const bool wasTouching = touching_;
  touching_ = false;
  value_ = {};
  if (RectTransform* k = knob_.get()) k->SetAnchoredPosition({0, 0});
  // Disabling an idle stick re-centres the knob but leaves the axes and the held button alone.
  if (!wasTouching) return;
  WriteAxes();
  if (InputSystem* in = engine().GetSystem<InputSystem>(); in && !heldButton_.empty()) in->SetButtonUp(heldButton_);
}

void TouchStick::WriteAxes() {
  InputSystem* in = engine().GetSystem<InputSystem>();
  if (!in) return;
  if (!horizontalAxis_.empty()) in->SetAxis(horizontalAxis_, value_.x);
  if (!verticalAxis_.empty()) in->SetAxis(verticalAxis_, value_.y);
}

}  // namespace eng
