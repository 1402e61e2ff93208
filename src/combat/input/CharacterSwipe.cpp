#include "combat/input/CharacterSwipe.h"

#include "core/startup/Scripts.h"
#include "platform/input/Input.h"
#include "platform/scene/Transform.h"

namespace tolvar {

void CharacterSwipe::Start() { Scripts::characterSwipe = this; }

void CharacterSwipe::Update() {
  if (eng::Input::GetKeyDown(eng::KeyCode::LeftArrow)) {
    MoveLeft();
  } else if (eng::Input::GetKeyDown(eng::KeyCode::RightArrow)) {
    MoveRight();
  }
}

void CharacterSwipe::MoveLeft() {
  if (currentIndex > 0) --currentIndex;
  ApplyLane();
}

void CharacterSwipe::MoveRight() {
  if (currentIndex < static_cast<int>(swapeAvalivableXPositions.size()) - 1) ++currentIndex;
  ApplyLane();
}

void CharacterSwipe::ApplyLane() {
  // An index edited out of range, or an empty lane list, leaves the object where it is.
  if (currentIndex < 0 || currentIndex >= static_cast<int>(swapeAvalivableXPositions.size())) return;
  eng::Vector3 p = transform().localPosition();
  p.x = swapeAvalivableXPositions[static_cast<size_t>(currentIndex)];
  transform().SetLocalPosition(p);
}

}  // namespace tolvar
