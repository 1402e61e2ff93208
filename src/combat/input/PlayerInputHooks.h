#pragma once
// What the player's input asks of parts of the game that are wired in elsewhere. Each hook is empty
// until its owner installs it; an empty hook reads as "not available" (and says so once in the log).
#include <string_view>

#include "core/utilities/Seam.h"
#include "platform/base/Math.h"

namespace tolvar {

struct PlayerInputHooks {
  // True when the shop item of that name is owned (vehicle building needs "ShopItem5").
  Seam<bool(std::string_view item)> isBought{"PlayerInputHooks.isBought"};
  // The screen's dots per inch; 0 or empty when the platform does not report it.
  Seam<float()> screenDpi{"PlayerInputHooks.screenDpi"};
  // The touch package's active device: its two sticks (−1..1, exactly 0 at rest) and whether its
  // first action button is held. Empty hooks read as sticks at rest and the button up.
  Seam<eng::Vector2()> leftStick{"PlayerInputHooks.leftStick"};
  Seam<eng::Vector2()> rightStick{"PlayerInputHooks.rightStick"};
  Seam<bool()> actionButton1{"PlayerInputHooks.actionButton1"};

  static PlayerInputHooks& Get() {
    static PlayerInputHooks hooks;
    return hooks;
  }
};

}  // namespace tolvar
