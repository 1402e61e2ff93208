#include "combat/cameras/CameraShake.h"

#include <algorithm>

#include "platform/base/Random.h"

namespace tolvar {

eng::Vector3 CameraShake::Step(CameraData& aData, eng::Vector3 aOnUnitSphere) {
  if (!aData.shake) return eng::Vector3::Zero();
  eng::Vector3 angles = aOnUnitSphere * aData.shakeIntensity;
  aData.shakeIntensity = std::max(0.0f, aData.shakeIntensity - kFadePerSecond * aData.deltaTime);
  return angles;
}

eng::Vector3 CameraShake::Step(CameraData& aData) {
  if (!aData.shake) return eng::Vector3::Zero();
  return Step(aData, eng::Random::OnUnitSphere());
}

}  // namespace tolvar
