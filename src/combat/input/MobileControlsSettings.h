#pragma once
// The look stick's sensitivity curves on phones. One instance per scene; it is reachable as
// instance() from its creation on, so controls that run before its first frame still find it.
#include "platform/base/KeyframeCurve.h"
#include "platform/scene/Component.h"

namespace tolvar {

class MobileControlsSettings : public eng::Component {
 public:
  // Look speed by stick deflection; by default they ease from (0, 0) to (1, 1), flat at both keys.
  eng::KeyframeCurve lookSensitivityCurveX = eng::KeyframeCurve::EaseInOut();
  eng::KeyframeCurve lookSensitivityCurveY = eng::KeyframeCurve::EaseInOut();

  // The live instance, or nullptr.
  static MobileControlsSettings* instance() { return instance_.get(); }

  // sign(v) × the curve at clamp(|v|, 0, 15); without an instance v passes unshaped.
  static float GetTouchSpeedForXAxis(float v);
  static float GetTouchSpeedForYAxis(float v);
  static float GetSign(float v) { return v >= 0 ? 1.0f : -1.0f; }

 protected:
  void OnCreate() override;

 private:
  static float Shape(const eng::KeyframeCurve& curve, float v);
  inline static eng::Handle<MobileControlsSettings> instance_;
};

}  // namespace tolvar
