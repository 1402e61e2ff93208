/*
 * Turns the right stick's vertical reading into a small step of rotation on the parent object,
 * once per late update.
 */
#include "combat/cameras/CameraUpDownRotation.h"

#include "combat/input/MobileControlsSettings.h"
#include "combat/input/PlayerInputHooks.h"
#include "core/progress/GameData.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace tolvar {

void CameraUpDownRotation::LateUpdate() {
  eng::Transform* parent = transform().parent();
  if (!parent) return;
  const float v = PlayerInputHooks::Get().rightStick().y;
  if (v == 0) return;
  // A shaped value of 1 at sensitivity 1 over 0.02 s gives 1 * 0.02 * 1 * -80 = -1.6 degrees.
  const float degrees = MobileControlsSettings::GetTouchSpeedForYAxis(v) * engine().time().deltaTime() *
                        GameData::mouseSensitivity * kDegreesPerSecond;
  parent->Rotate(eng::Vector3::Forward(), degrees, eng::Space::Self);
}

}  // namespace tolvar
