#include "core/tweens/XTweenRect.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace tolvar {

namespace {
float Blend(float a, float b, float t) { return a + (b - a) * t; }
eng::Vector2 Blend(eng::Vector2 a, eng::Vector2 b, float t) { return {Blend(a.x, b.x, t), Blend(a.y, b.y, t)}; }
eng::Vector3 Blend(eng::Vector3 a, eng::Vector3 b, float t) {
  return {Blend(a.x, b.x, t), Blend(a.y, b.y, t), Blend(a.z, b.z, t)};
}
}  // namespace

// ---- height ----

void XTweenHeight::SetValue() {
  if (auto* rt = GetComponent<eng::RectTransform>()) value = rt->sizeDelta().y;
  startValue = from;
  endValue = to;
}
void XTweenHeight::ChangeValue(float factor) {
  value = Blend(startValue, endValue, factor);
  ObjectType();
}
void XTweenHeight::ObjectType() {
  if (auto* rt = GetComponent<eng::RectTransform>()) rt->SetSizeDelta({rt->sizeDelta().x, value});
}
void XTweenHeight::SetStartValue() {
  startValue = value;
  endValue = to;
}
void XTweenHeight::SetEndValue() {
  startValue = from;
  endValue = value;
}

// ---- width ----

void XTweenWidth::SetValue() {
  if (auto* rt = GetComponent<eng::RectTransform>()) value = rt->sizeDelta().x;
  startValue = from;
  endValue = to;
}
void XTweenWidth::ChangeValue(float factor) {
  value = Blend(startValue, endValue, factor);
  ObjectType();
}
void XTweenWidth::ObjectType() {
  if (auto* rt = GetComponent<eng::RectTransform>()) rt->SetSizeDelta({value, rt->sizeDelta().y});
}
void XTweenWidth::SetStartValue() {
  startValue = value;
  endValue = to;
}
void XTweenWidth::SetEndValue() {
  startValue = from;
  endValue = value;
}

// ---- size ----

void XTweenSize::SetValue() {
  if (auto* rt = GetComponent<eng::RectTransform>()) value = rt->sizeDelta();
  startValue = from;
  endValue = to;
}
void XTweenSize::ChangeValue(float factor) {
  value = Blend(startValue, endValue, factor);
  ObjectType();
}
void XTweenSize::ObjectType() {
  if (auto* rt = GetComponent<eng::RectTransform>()) rt->SetSizeDelta(value);
}
void XTweenSize::SetStartValue() {
  startValue = value;
  endValue = to;
}
void XTweenSize::SetEndValue() {
  startValue = from;
  endValue = value;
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

void XTweenPosition::SetValue() {
  value = ReadPosition();
  if (!hasWritten_ || !(value == written_)) base_ = value;
  startValue = from;
  endValue = to;
  if (relativeToObject) {
    startValue = from + base_;
    endValue = to + base_;
  }
}

void XTweenPosition::ChangeValue(float factor) {
  value = Blend(startValue, endValue, factor);
  ObjectType();
}

void XTweenPosition::ObjectType() {
  if (auto* rt = GetComponent<eng::RectTransform>()) {
    rt->SetAnchoredPosition({value.x, value.y});
  } else {
    eng::Vector3 p = transform().localPosition();
    transform().SetLocalPosition({value.x, value.y, p.z});
  }
  written_ = ReadPosition();
  hasWritten_ = true;
}

void XTweenPosition::SetStartValue() {
  startValue = value;
  endValue = relativeToObject ? to + base_ : to;
}

void XTweenPosition::SetEndValue() {
  startValue = relativeToObject ? from + base_ : from;
  endValue = value;
}

}  // namespace tolvar
