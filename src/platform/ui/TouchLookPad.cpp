/*
 * Gathers one finger's drag motion and publishes it once per frame as two virtual axes. Drag
 * events add to pending_; Update turns the sum into value_, empties pending_ and writes the axes.
 */
#include "platform/ui/TouchLookPad.h"

#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace eng {

void TouchLookPad::OnPointerDown(PointerEventData& e) {
  // Further fingers are ignored until the owner lifts, since the handlers below compare the
  // pointer id.
  if (touching_) return;
  touching_ = true;
  pointerId_ = e.pointerId;
  pending_ = {};
  if (InputSystem* in = engine().GetSystem<InputSystem>(); in && !heldButton_.empty()) in->SetButtonDown(heldButton_);
}

void TouchLookPad::OnInitializePotentialDrag(PointerEventData& e) {
  if (touching_ && e.pointerId == pointerId_) e.useDragThreshold = false;  // no motion is swallowed
}

void TouchLookPad::OnDrag(PointerEventData& e) {
  if (touching_ && e.pointerId == pointerId_) Gather(e.delta);
}

void TouchLookPad::OnPointerUp(PointerEventData& e) {
  if (!touching_ || e.pointerId != pointerId_) return;
  // The last motion before the lift still counts this frame; Update clears it after.
  touching_ = false;
  if (InputSystem* in = engine().GetSystem<InputSystem>(); in && !heldButton_.empty()) in->SetButtonUp(heldButton_);
}

void TouchLookPad::OnDisable() {
  const bool wasTouching = touching_;
  touching_ = false;
  pending_ = value_ = {};
  // Zeroes the axes here if they still hold motion, so the view does not keep turning while the
  // pad is disabled.
  if (written_) WriteAxes();
  if (InputSystem* in = engine().GetSystem<InputSystem>(); in && wasTouching && !heldButton_.empty())
    in->SetButtonUp(heldButton_);
}

void TouchLookPad::Gather(Vector2 screenDelta) {
  // Reference units, so a swipe turns as far on every screen size.
  float scale = 1.0f;
  if (const Graphic* g = gameObject().GetComponent<Graphic>()) {
    if (const Canvas* c = g->canvas(); c && c->scaleFactor() > 0) scale = c->scaleFactor();
  }
  // A drag of 30 pixels at scale factor 2 adds 15 units.
  pending_ += screenDelta / scale;
}

void TouchLookPad::Update() {
  value_ = pending_ * sensitivity_;
  pending_ = {};
  const bool nonZero = value_.x != 0.0f || value_.y != 0.0f;
  // After motion stops, written_ allows one more write, which sets the axes to 0. From then on the
  // pad leaves them alone, so it does not overwrite values from another source.
  if (nonZero || written_) WriteAxes();
  written_ = nonZero;
}

void TouchLookPad::WriteAxes() {
  InputSystem* in = engine().GetSystem<InputSystem>();
  if (!in) return;
  if (!horizontalAxis_.empty()) in->SetAxis(horizontalAxis_, value_.x);
  if (!verticalAxis_.empty()) in->SetAxis(verticalAxis_, value_.y);
}

}  // namespace eng
