#pragma once
// One frame of camera shake: a random tilt of the current intensity, which then fades at 13.33 degrees
// per second of the camera's own frame time (so a shake of 10 lasts 0.75 s).
#include "combat/cameras/CameraData.h"
#include "platform/base/Math.h"

namespace tolvar {

class CameraShake {
 public:
  CameraShake() = delete;

  static constexpr float kFadePerSecond = 13.33f;

  // Euler angles in degrees of this frame's shake along a point of the unit sphere, and the intensity
  // faded by the camera's deltaTime. Zero, and no fading, while the camera's shake is switched off.
  static eng::Vector3 NextShakeAngles(CameraData& data, eng::Vector3 onUnitSphere);
  // The same with a point from the game's random source.
  static eng::Vector3 NextShakeAngles(CameraData& data);
};

}  // namespace tolvar
