#include "core/tweens/XTweenPlacement.h"

#include "platform/scene/Transform.h"

namespace tolvar {

namespace {
eng::Vector3 Blend(eng::Vector3 a, eng::Vector3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
}  // namespace

void XTweenRotation::SetValue() {
  value = transform().eulerAngles();
  startValue = from;
  endValue = to;
}
void XTweenRotation::ChangeValue(float factor) {
  value = Blend(startValue, endValue, factor);
  ObjectType();
}
void XTweenRotation::ObjectType() { transform().SetEulerAngles(value); }
void XTweenRotation::SetStartValue() {
  startValue = value;
  endValue = to;
}
void XTweenRotation::SetEndValue() {
  startValue = from;
  endValue = value;
}

void XTweenScale::SetValue() {
  value = transform().localScale();
  startValue = from;
  endValue = to;
}
void XTweenScale::ChangeValue(float factor) {
  value = Blend(startValue, endValue, factor);
  ObjectType();
}
void XTweenScale::ObjectType() { transform().SetLocalScale(value); }
void XTweenScale::SetStartValue() {
  startValue = value;
  endValue = to;
}
void XTweenScale::SetEndValue() {
  startValue = from;
  endValue = value;
}

}  // namespace tolvar
