/*
 * Turns the shake intensity in a camera's data into one frame of tilt, then lowers it.
 */
#include "combat/cameras/CameraShake.h"

#include <algorithm>

#include "platform/base/Random.h"

namespace tolvar {

eng::Vector3 CameraShake::NextShakeAngles(CameraData& data, eng::Vector3 onUnitSphere) {
  if (!data.shake) return eng::Vector3::Zero();
  eng::Vector3 angles = onUnitSphere * data.shakeIntensity;
  // This frame's angles use the intensity before the fade: 10 with a 0.1 s frame tilts by 10 and
  // leaves 8.667.
  data.shakeIntensity = std::max(0.0f, data.shakeIntensity - kFadePerSecond * data.deltaTime);
  return angles;
}

eng::Vector3 CameraShake::NextShakeAngles(CameraData& data) {
  if (!data.shake) return eng::Vector3::Zero();
  return NextShakeAngles(data, eng::Random::OnUnitSphere());
}

}  // namespace tolvar
