#include "app/bot/BotHands.h"

#include <cmath>

namespace tolvar {

void BotHands::Key(eng::KeyCode key, bool down) {
  bool& held = keys_[Slot(key)];
  if (held == down) return;
  held = down;
  if (down) {
    input_.KeyDown(key);
  } else {
    input_.KeyUp(key);
  }
}

void BotHands::MouseButton(int button, bool down) {
  if (button < 0 || button >= 2 || mouse_[button] == down) return;
  mouse_[button] = down;
  if (down) {
    input_.MouseButtonDown(button);
  } else {
    input_.MouseButtonUp(button);
  }
}

void BotHands::MoveMouse(float dx, float dy) {
  carryX_ += dx;
  carryY_ += dy;
  // Whole pixels only (and never a negative zero).
  const float x = std::trunc(carryX_) + 0.0f, y = std::trunc(carryY_) + 0.0f;
  if (x == 0 && y == 0) return;
  carryX_ -= x;
  carryY_ -= y;
  // A replayed move shifts the pointer too; putting it back keeps the replay's pointer where the
  // bot's was.
  const eng::Vector2 pointer = input_.pointerPosition();
  input_.MoveMouse(x, y);
  input_.SetPointerPosition(pointer.x, pointer.y);
}

void BotHands::ReleaseAll() {
  for (size_t k = 0; k < keys_.size(); ++k) {
    if (keys_[k]) Key(static_cast<eng::KeyCode>(k), false);
  }
  MouseButton(0, false);
  MouseButton(1, false);
}

}  // namespace tolvar
