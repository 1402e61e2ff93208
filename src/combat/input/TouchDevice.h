#pragma once
// The touch controls the player's input reads on phones: the overlay's move stick, look stick and
// first action button. They are held by handle, so a widget destroyed with its scene reads as a stick
// at rest or a button up, never as a stale one. The player-input hooks read from here once installed.
#include "platform/base/Math.h"
#include "platform/scene/Object.h"

namespace eng {
class TouchButton;
class TouchStick;
}  // namespace eng

namespace tolvar {

class TouchDevice {
 public:
  // The widgets that now stand for the device; any may be null (that control reads as idle).
  static void Use(eng::TouchStick* moveStick, eng::TouchStick* lookStick, eng::TouchButton* actionButton);

  static eng::Vector2 moveStick();
  static eng::Vector2 lookStick();
  static bool actionHeld();

  // Points the player-input hooks at the device, and the screen density at the platform's display
  // (its fallback when there is no display).
  static void InstallHooks();

 private:
  struct Widgets {
    eng::Handle<eng::TouchStick> move, look;
    eng::Handle<eng::TouchButton> action;
  };
  static Widgets& Current();
};

}  // namespace tolvar
