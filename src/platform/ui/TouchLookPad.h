#pragma once
// The look track of touch builds: a region (usually the right half of the screen) where a finger's
// motion turns the view. Each frame the pad's value is how far its finger moved since the previous
// frame, in the canvas's reference units times sensitivity, and it is written to two virtual axes
// ("Mouse X" / "Mouse Y" unless renamed; an empty name is not driven) — the same per-frame deltas the
// mouse gives. A finger that stays still, or no finger, gives exactly 0. Up is positive.
//
// The first finger on the pad owns it until it lifts. heldButton, when named, is held while a finger
// is on the pad (the touch controls' aiming button).
#include <string>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace eng {

class TypeRegistry;
void RegisterTouchControlTypes(TypeRegistry& registry);

class TouchLookPad : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public DragHandler,
                     public InitializePotentialDragHandler {
 public:
  // This frame's motion times sensitivity.
  Vector2 value() const { return value_; }
  bool isAtRest() const { return !touching_; }
  bool touching() const { return touching_; }
  int pointerId() const { return pointerId_; }

  float sensitivity() const { return sensitivity_; }
  void SetSensitivity(float s) { sensitivity_ = s; }
  const std::string& horizontalAxisName() const { return horizontalAxis_; }
  const std::string& verticalAxisName() const { return verticalAxis_; }
  void SetAxisNames(std::string horizontal, std::string vertical) {
    horizontalAxis_ = std::move(horizontal);
    verticalAxis_ = std::move(vertical);
  }
  const std::string& heldButton() const { return heldButton_; }
  void SetHeldButton(std::string name) { heldButton_ = std::move(name); }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

 protected:
  // Moves the motion gathered since the last frame into the axes.
  void Update() override;
  void OnDisable() override;

 private:
  friend void RegisterTouchControlTypes(TypeRegistry&);
  void Gather(Vector2 screenDelta);
  void WriteAxes();

  float sensitivity_ = 0.1f;
  std::string horizontalAxis_ = "Mouse X";
  std::string verticalAxis_ = "Mouse Y";
  std::string heldButton_;

  Vector2 pending_;  // reference units since the last frame
  Vector2 value_;
  bool written_ = false;  // the axes hold a value other than 0
  bool touching_ = false;
  int pointerId_ = 0;
};

}  // namespace eng
