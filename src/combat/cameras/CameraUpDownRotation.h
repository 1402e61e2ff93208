#pragma once
// Tilts its parent about the parent's own z axis while the look stick is pushed up or down, shaped by
// the phone's look curve and scaled by the player's sensitivity.
#include "platform/scene/Component.h"

namespace tolvar {

class CameraUpDownRotation : public eng::Component {
 public:
  // Degrees per second at full shaped deflection and sensitivity 1; pushing up tilts the other way.
  static constexpr float kDegreesPerSecond = -80.0f;

 protected:
  void LateUpdate() override;
};

}  // namespace tolvar
