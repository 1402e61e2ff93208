#pragma once
// The on-screen move stick of touch builds. A finger (or the mouse) pressed on the stick's rectangle
// pulls the knob from the centre; the offset, clamped to the radius and past a dead zone, is the
// stick's value (−1..1 on each axis, length at most 1), written to two virtual axes of the input layer
// ("Horizontal" / "Vertical" unless renamed; an empty name is not driven). Letting go re-centres the
// knob and sets both axes to exactly 0.
//
// The first finger on the stick owns it until it lifts; other fingers on it are ignored. With
// allowDoubleTap, a press that comes within tapLimit seconds (unscaled) of the previous press taps the
// virtual button doubleTapButton: pressed and released at once, so it reads as pressed for exactly one
// frame. heldButton, when named, is held while a finger is on the stick.
#include <string>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace eng {

class RectTransform;
class TypeRegistry;
void RegisterTouchControlTypes(TypeRegistry& registry);

class TouchStick : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public DragHandler,
                   public InitializePotentialDragHandler {
 public:
  Vector2 value() const { return value_; }
  bool isAtRest() const { return value_.x == 0.0f && value_.y == 0.0f; }
  bool touching() const { return touching_; }
  int pointerId() const { return pointerId_; }
  int doubleTaps() const { return doubleTaps_; }

  // Local units of the stick's rectangle; 0 means half the rectangle's shorter side.
  float radius() const;
  void SetRadius(float r) { radius_ = r; }
  float deadZone() const { return deadZone_; }
  void SetDeadZone(float d) { deadZone_ = mathf::Clamp(d, 0.0f, 0.99f); }
  const std::string& horizontalAxisName() const { return horizontalAxis_; }
  const std::string& verticalAxisName() const { return verticalAxis_; }
  void SetAxisNames(std::string horizontal, std::string vertical);
  bool allowDoubleTap() const { return allowDoubleTap_; }
  void SetAllowDoubleTap(bool on) { allowDoubleTap_ = on; }
  float tapLimit() const { return tapLimit_; }
  void SetTapLimit(float seconds) { tapLimit_ = seconds; }
  const std::string& doubleTapButton() const { return doubleTapButton_; }
  void SetDoubleTapButton(std::string name) { doubleTapButton_ = std::move(name); }
  const std::string& heldButton() const { return heldButton_; }
  void SetHeldButton(std::string name) { heldButton_ = std::move(name); }
  RectTransform* knob() const { return knob_.get(); }
  void SetKnob(RectTransform* knob) { knob_ = knob; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

 protected:
  void OnDisable() override;

 private:
  friend void RegisterTouchControlTypes(TypeRegistry&);
  void Follow(Vector2 screen);
  void Release();
  void WriteAxes();

  float radius_ = 0;
  float deadZone_ = 0.1f;
  std::string horizontalAxis_ = "Horizontal";
  std::string verticalAxis_ = "Vertical";
  bool allowDoubleTap_ = false;
  float tapLimit_ = 0.3f;
  std::string doubleTapButton_;
  std::string heldButton_;
  Handle<RectTransform> knob_;

  Vector2 value_;
  bool touching_ = false;
  int pointerId_ = 0;
  double lastPress_ = -1e9;
  int doubleTaps_ = 0;
};

}  // namespace eng
