/*
 * Resizes and moves interface elements: SetValue reads the rectangle, ChangeValue blends `value`
 * and ApplyValue writes it back. The position tween also remembers where it last put the element,
 * which lets it tell its own moves from those of others.
 */
#include "core/tweens/XTweenRect.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace tolvar {

// ---- height ----

XTweenHeight::XTweenHeight() : XTweenValue(100, 100, 0, 0, 0) {}

void XTweenHeight::SetValue() {
  if (auto* rt = GetComponent<eng::RectTransform>()) value = rt->sizeDelta().y;
  PrimeFromSettings();
}
void XTweenHeight::ChangeValue(float factor) {
  BlendValue(factor);
  ApplyValue();
}
void XTweenHeight::ApplyValue() {
  // The other axis is read at the moment of writing, so a height and a width tween can run on one
  // element together.
  if (auto* rt = GetComponent<eng::RectTransform>()) rt->SetSizeDelta({rt->sizeDelta().x, value});
}

// ---- width ----

XTweenWidth::XTweenWidth() : XTweenValue(100, 100, 0, 0, 0) {}

void XTweenWidth::SetValue() {
  if (auto* rt = GetComponent<eng::RectTransform>()) value = rt->sizeDelta().x;
  PrimeFromSettings();
}
void XTweenWidth::ChangeValue(float factor) {
  BlendValue(factor);
  ApplyValue();
}
void XTweenWidth::ApplyValue() {
  if (auto* rt = GetComponent<eng::RectTransform>()) rt->SetSizeDelta({value, rt->sizeDelta().y});
}

// ---- size ----

XTweenSize::XTweenSize() : XTweenValue({100, 100}, {100, 100}, {0, 0}, {0, 0}, {0, 0}) {}

void XTweenSize::SetValue() {
  if (auto* rt = GetComponent<eng::RectTransform>()) value = rt->sizeDelta();
  PrimeFromSettings();
}
void XTweenSize::ChangeValue(float factor) {
  BlendValue(factor);
  ApplyValue();
}
void XTweenSize::ApplyValue() {
  if (auto* rt = GetComponent<eng::RectTransform>()) rt->SetSizeDelta(value);
}

// ---- position ----

eng::Vector3 XTweenPosition::ReadPosition() const {
  eng::Vector3 p = transform().localPosition();
  if (auto* rt = GetComponent<eng::RectTransform>()) {
    const eng::Vector2 anchored = rt->anchoredPosition();
    p.x = anchored.x;
    p.y = anchored.y;
  }
  return p;
}

XTweenPosition::XTweenPosition() : XTweenValue({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}) {}

void XTweenPosition::SetValue() {
  value = ReadPosition();
  // Say the element stands at x = 10 and `from` is 5: the base is 10 and the start 15. Set up
  // again at the 15 just written, the base stays 10; without this test the start would become 20.
  // A move by other code, to 40, makes 40 the new base.
  if (!hasWritten_ || !(value == written_)) base_ = value;
  PrimeFromSettings();
  if (relativeToObject) {
    // Done after PrimeFromSettings so that these shifted ends are the ones that stand.
    startValue = from + base_;
    endValue = to + base_;
  }
}

void XTweenPosition::ChangeValue(float factor) {
  BlendValue(factor);
  ApplyValue();
}

void XTweenPosition::ApplyValue() {
  if (auto* rt = GetComponent<eng::RectTransform>()) {
    rt->SetAnchoredPosition({value.x, value.y});
  } else {
    eng::Vector3 p = transform().localPosition();
    transform().SetLocalPosition({value.x, value.y, p.z});
  }
  // Read back rather than copied from `value`, whose z is not written and could make the
  // comparison in SetValue fail.
  written_ = ReadPosition();
  hasWritten_ = true;
}

void XTweenPosition::SetStartValue() {
  startValue = value;
  // `value` is already a full position; `to` is the one that may still need the base.
  endValue = relativeToObject ? to + base_ : to;
}

void XTweenPosition::SetEndValue() {
  startValue = relativeToObject ? from + base_ : from;
  endValue = value;
}

}  // namespace tolvar
