#pragma once
// A small direct read of keyboard and mouse state for engine-side tools (the free-flying camera).
// The desktop back end fills it every frame; tests set it by hand. Game input goes through the
// virtual-input layer instead.
#include <array>

#include "platform/base/Math.h"

namespace eng {

enum class Key { W, A, S, D, Q, E, Space, LeftShift, LeftControl, Escape, Up, Down, Left, Right, F12, Count };

class InputQuery {
 public:
  static InputQuery& Get();

  bool KeyHeld(Key k) const { return keys_[static_cast<size_t>(k)]; }
  // 0 left, 1 middle, 2 right.
  bool MouseButtonHeld(int button) const { return button >= 0 && button < 3 && mouse_[static_cast<size_t>(button)]; }
  // Pointer motion in pixels since the previous frame (x right, y down).
  Vector2 mouseDelta() const { return mouseDelta_; }

  void SetKey(Key k, bool held) { keys_[static_cast<size_t>(k)] = held; }
  void SetMouseButton(int button, bool held) {
    if (button >= 0 && button < 3) mouse_[static_cast<size_t>(button)] = held;
  }
  void SetMouseDelta(Vector2 d) { mouseDelta_ = d; }
  void Reset() { *this = InputQuery(); }

 private:
  std::array<bool, static_cast<size_t>(Key::Count)> keys_{};
  std::array<bool, 3> mouse_{};
  Vector2 mouseDelta_;
};

}  // namespace eng
