#pragma once
// The bot's keyboard and mouse. Everything the bot does goes through the input system's device calls,
// exactly as a player's hands would: a key or button is pressed once and held until let go, and the
// mouse moves by whole pixels (fractions are carried to the next move), so that a recording of a bot
// run holds the same lines as a player's and replays without the bot.
#include <array>

#include "platform/input/InputSystem.h"
#include "platform/input/KeyCode.h"

namespace tolvar {

class BotHands {
 public:
  explicit BotHands(eng::InputSystem& input) : input_(input) {}

  // Presses or lets go of the key; nothing when it already is so.
  void Key(eng::KeyCode key, bool down);
  // 0 left, 1 right.
  void MouseButton(int button, bool down);
  // Pixels right and down; the pointer stays where it is, as under a window's locked cursor.
  void MoveMouse(float dx, float dy);
  // Every key and button let go.
  void ReleaseAll();

  bool held(eng::KeyCode key) const { return keys_[Slot(key)]; }
  bool mouseHeld(int button) const { return button >= 0 && button < 2 && mouse_[button]; }

 private:
  static size_t Slot(eng::KeyCode key) { return static_cast<size_t>(key) % eng::kKeyCodeCount; }

  eng::InputSystem& input_;
  std::array<bool, eng::kKeyCodeCount> keys_{};
  std::array<bool, 2> mouse_{};
  float carryX_ = 0, carryY_ = 0;
};

}  // namespace tolvar
