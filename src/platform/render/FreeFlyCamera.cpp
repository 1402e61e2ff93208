/*
 * Flies a camera from mouse and keyboard. Start takes the angles from the transform, and each
 * Update changes yaw_ and pitch_, writes the rotation, then moves along the new axes.
 */
#include "platform/render/FreeFlyCamera.h"

#include "platform/render/InputQuery.h"
#include "platform/scene/Engine.h"

namespace eng {

void FreeFlyCamera::Start() {
  Vector3 e = transform().eulerAngles();
  yaw_ = e.y;
  // Angles above 180 become negative so that the pitch clamp works: 350 means 10 degrees up and
  // becomes -10.
  pitch_ = e.x > 180.0f ? e.x - 360.0f : e.x;
}

void FreeFlyCamera::Update() {
  const InputQuery& in = InputQuery::Get();
  // Unscaled time keeps the camera moving when game time is slowed or stopped.
  float dt = engine().time().unscaledDeltaTime();
  if (!lookWithRightButton_ || in.MouseButtonHeld(2)) {
    Vector2 d = in.mouseDelta();
    yaw_ += d.x * lookSensitivity_;
    pitch_ = mathf::Clamp(pitch_ + d.y * lookSensitivity_, -89.0f, 89.0f);  // pointer down looks down
  }
  transform().SetRotation(Quaternion::Euler(pitch_, yaw_, 0));
  Vector3 move;
  if (in.KeyHeld(Key::W) || in.KeyHeld(Key::Up)) move += Vector3::Forward();
  if (in.KeyHeld(Key::S) || in.KeyHeld(Key::Down)) move += Vector3::Back();
  if (in.KeyHeld(Key::D) || in.KeyHeld(Key::Right)) move += Vector3::Right();
  if (in.KeyHeld(Key::A) || in.KeyHeld(Key::Left)) move += Vector3::Left();
  if (in.KeyHeld(Key::E) || in.KeyHeld(Key::Space)) move += Vector3::Up();
  if (in.KeyHeld(Key::Q) || in.KeyHeld(Key::LeftControl)) move += Vector3::Down();
  // Opposite keys cancel out. Leaving here also avoids normalising a zero vector; normalising the
  // rest keeps diagonal flight from being faster.
  if (move.SqrMagnitude() == 0) return;
  float speed = speed_ * (in.KeyHeld(Key::LeftShift) ? fastMultiplier_ : 1.0f);
  transform().Translate(move.Normalized() * speed * dt, Space::Self);
}

}  // namespace eng
