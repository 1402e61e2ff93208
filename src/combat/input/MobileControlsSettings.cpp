/*
 * Publishes the component at creation as the shared instance, which the static speed functions
 * look up on each call.
 */
#include "combat/input/MobileControlsSettings.h"

#include <cmath>

#include "platform/base/Math.h"

namespace tolvar {

void MobileControlsSettings::OnCreate() { instance_ = this; }

float MobileControlsSettings::Shape(const eng::KeyframeCurve& curve, float v) {
  // The curve sees only the magnitude, so -0.5 and 0.5 give results of equal size and opposite
  // sign.
  return GetSign(v) * curve.Evaluate(eng::mathf::Clamp(std::fabs(v), 0.0f, 15.0f));
}

float MobileControlsSettings::GetTouchSpeedForXAxis(float v) {
  MobileControlsSettings* s = instance();
  return s ? Shape(s->lookSensitivityCurveX, v) : v;
}

float MobileControlsSettings::GetTouchSpeedForYAxis(float v) {
  MobileControlsSettings* s = instance();
  return s ? Shape(s->lookSensitivityCurveY, v) : v;
}

}  // namespace tolvar
