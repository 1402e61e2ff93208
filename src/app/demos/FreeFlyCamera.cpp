/*
 * Turns pointer movement and held keys into a new orientation and position for the object once per
 * frame. Start copies the object's initial rotation into yaw_ and pitch_. From then on Update owns
 * the rotation and rebuilds it from those two numbers, so a rotation set elsewhere is overwritten.
 */
#include "app/demos/FreeFlyCamera.h"

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"

namespace tolvar {

using namespace eng;

void FreeFlyCamera::Start() {
  Vector3 e = transform().eulerAngles();
  yaw_ = e.y;
  // Angles above 180 become negative, so 350 turns into -10; otherwise the clamp in Update would
  // snap that slight tilt to 89.
  pitch_ = e.x > 180.0f ? e.x - 360.0f : e.x;
}

void FreeFlyCamera::Update() {
  InputSystem* input = Input::System();
  if (!input) return;
  float dt = engine().time().unscaledDeltaTime();
  if (!lookWithRightButton_ || input->GetMouseButton(1)) {
    Vector2 d = input->mouseDelta();
    yaw_ += d.x * lookSensitivity_;
    pitch_ = mathf::Clamp(pitch_ + d.y * lookSensitivity_, -89.0f, 89.0f);  // pointer down looks down
  }
  transform().SetRotation(Quaternion::Euler(pitch_, yaw_, 0));
  Vector3 move;
  if (input->GetKey(KeyCode::W) || input->GetKey(KeyCode::UpArrow)) move += Vector3::Forward();
  if (input->GetKey(KeyCode::S) || input->GetKey(KeyCode::DownArrow)) move += Vector3::Back();
  if (input->GetKey(KeyCode::D) || input->GetKey(KeyCode::RightArrow)) move += Vector3::Right();
  if (input->GetKey(KeyCode::A) || input->GetKey(KeyCode::LeftArrow)) move += Vector3::Left();
  if (input->GetKey(KeyCode::E) || input->GetKey(KeyCode::Space)) move += Vector3::Up();
  if (input->GetKey(KeyCode::Q) || input->GetKey(KeyCode::LeftControl)) move += Vector3::Down();
  // Opposite keys cancel out, and a zero vector has no direction to normalize.
  if (move.SqrMagnitude() == 0) return;
  float speed = speed_ * (input->GetKey(KeyCode::LeftShift) ? fastMultiplier_ : 1.0f);
  transform().Translate(move.Normalized() * speed * dt, Space::Self);
}

}  // namespace tolvar
