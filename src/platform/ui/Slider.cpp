/*
 * Turns pointer and pad input into a number kept within a range, and shows it by moving the
 * anchors of a fill and a handle. A pointer position becomes a fraction of the track, which
 * SetNormalizedValue maps onto the range; a pad step goes straight to SetValue. Set and Reclamp
 * store the clamped value, redraw, and then raise the event if the value differs from the one read
 * beforehand, so listeners run with the anchors already updated.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace eng {

// The event is given the addresses of the four lists. They are declared before onValueChanged_, so
// they are constructed before it and destroyed after it; keep that order.
Slider::Slider()
    : onValueChanged_(PersistentCallLists{&onValueChangedTargets_, &onValueChangedMethods_, &onValueChangedArguments_,
                                          &onValueChangedObjects_}) {}

// The bounds are sorted first, so a range of 10 to 0 clamps to 0..10. Rounding follows clamping,
// and halves go away from zero: 2.5 becomes 3.
float Slider::Clamped(float v) const {
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = mathf::Clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  float before = value();
  value_ = Clamped(v);
  UpdateVisuals();
  if (notify && value_ != before) onValueChanged_.Invoke(name(), value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

// Changing the range or rounding re-clamps the value, which notifies like any other change.
void Slider::Reclamp(float before) {
  value_ = Clamped(value_);
  UpdateVisuals();
  if (value_ != before) onValueChanged_.Invoke(name(), value_);
}

void Slider::SetMinValue(float v) {
  // Must be read before the bound changes, because value() clamps to the current range. With value
  // 8 in 0..10, setting the maximum to 5 compares 8 with 5 and notifies; read afterwards, both
  // would be 5.
  float before = value();
  minValue_ = v;
  Reclamp(before);
}

void Slider::SetMaxValue(float v) {
  float before = value();
  maxValue_ = v;
  Reclamp(before);
}

void Slider::SetWholeNumbers(bool on) {
  float before = value();
  wholeNumbers_ = on;
  Reclamp(before);
}

float Slider::normalizedValue() const {
  // An empty range has no fraction to compute, so it counts as 0.
  if (minValue_ == maxValue_) return 0;
  return mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::SetNormalizedValue(float v) { SetValue(mathf::LerpUnclamped(minValue_, maxValue_, mathf::Clamp01(v))); }

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Brings the stored value into range without raising the event.
  value_ = Clamped(value_);
  UpdateVisuals();
}

// The fill stretches from the starting edge to the value, while the handle's two anchors meet at
// it. At 0.25 reversed, the fill covers 0.75..1 and the handle sits at 0.75.
void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int axis = horizontal() ? 0 : 1;
  if (RectTransform* fill = fillRect_.get()) {
    Vector2 amin{0, 0}, amax{1, 1};
    if (reversed()) {
      (axis == 0 ? amin.x : amin.y) = 1 - n;
    } else {
      (axis == 0 ? amax.x : amax.y) = n;
    }
    fill->SetAnchorMin(amin);
    fill->SetAnchorMax(amax);
  }
  if (RectTransform* handle = handleRect_.get()) {
    Vector2 amin{0, 0}, amax{1, 1};
    float at = reversed() ? 1 - n : n;
    (axis == 0 ? amin.x : amin.y) = at;
    (axis == 0 ? amax.x : amax.y) = at;
    handle->SetAnchorMin(amin);
    handle->SetAnchorMax(amax);
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  // The area the handle (or else the fill) moves in is the slider's track.
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect_.get(); h && h->transform().parent()) {
    area = h->transform().parent()->gameObject().GetComponent<RectTransform>();
  } else if (RectTransform* f = fillRect_.get(); f && f->transform().parent()) {
    area = f->transform().parent()->gameObject().GetComponent<RectTransform>();
  }
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  // Layout is updated before the point is converted and the rectangle read, as both depend on the
  // track's current placement.
  UiSystem::Of(engine()).UpdateLayout();
  Vector2 local;
  if (!area->ScreenPointToLocal(e.position, local)) return;
  Rect r = area->rect();
  // With r.x = -50, width 200 and local.x = 0 this gives 0.25, or 0.75 once reversed. Points
  // beyond the track are clamped by SetNormalizedValue.
  float n =
      horizontal() ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
  if (reversed()) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button == PointerButton::Left && IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left && IsInteractable()) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnMove(AxisEventData& e) {
  if (!IsInteractable()) {
    Selectable::OnMove(e);
    return;
  }
  // A range of 0..50 steps by 5, or by 1 with whole numbers.
  float step = wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f;
  bool h = horizontal();
  int sign = 0;
  if (h && e.moveDir == MoveDirection::Left) sign = -1;
  if (h && e.moveDir == MoveDirection::Right) sign = 1;
  if (!h && e.moveDir == MoveDirection::Down) sign = -1;
  if (!h && e.moveDir == MoveDirection::Up) sign = 1;
  if (sign == 0) {
    // Across the slider's axis: on to the neighbour.
    Selectable::OnMove(e);
    return;
  }
  // On a right-to-left slider the left direction raises the value.
  if (reversed()) sign = -sign;
  SetValue(value() + static_cast<float>(sign) * step);
  e.used = true;
}

}  // namespace eng
