/*
 * Turns and scales an object along one path: SetValue reads the transform into `value`,
 * ChangeValue blends it and ApplyValue writes it back.
 */
#include "core/tweens/XTweenPlacement.h"

#include "platform/scene/Transform.h"

namespace tolvar {

XTweenRotation::XTweenRotation() : XTweenValue({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}) {}

void XTweenRotation::SetValue() {
  value = transform().eulerAngles();
  PrimeFromSettings();
}
void XTweenRotation::ChangeValue(float factor) {
  BlendValue(factor);
  ApplyValue();
}
// World angles are written, so a parent's own turn is not added to the result.
void XTweenRotation::ApplyValue() { transform().SetEulerAngles(value); }

XTweenScale::XTweenScale() : XTweenValue({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}) {}

void XTweenScale::SetValue() {
  value = transform().localScale();
  PrimeFromSettings();
}
void XTweenScale::ChangeValue(float factor) {
  BlendValue(factor);
  ApplyValue();
}
void XTweenScale::ApplyValue() { transform().SetLocalScale(value); }

}  // namespace tolvar
