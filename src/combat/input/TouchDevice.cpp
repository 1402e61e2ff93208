/*
 * Keeps one shared set of widget handles between the touch overlay, which sets them through Use,
 * and the player-input hooks, which read them. Each read resolves its handle again, so a new
 * overlay takes effect at once without reinstalling the hooks.
 */
#include "combat/input/TouchDevice.h"

#include "combat/input/PlayerInputHooks.h"
#include "platform/render/Display.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchStick.h"

namespace tolvar {

TouchDevice::Widgets& TouchDevice::Current() {
  static Widgets widgets;
  return widgets;
}

void TouchDevice::Use(eng::TouchStick* moveStick, eng::TouchStick* lookStick, eng::TouchButton* actionButton) {
  // Replaces all three together, so a null argument also drops the previous overlay's widget.
  Current() = {moveStick, lookStick, actionButton};
}

eng::Vector2 TouchDevice::moveStick() {
  const eng::TouchStick* stick = Current().move.get();
  return stick ? stick->value() : eng::Vector2();
}

eng::Vector2 TouchDevice::lookStick() {
  const eng::TouchStick* stick = Current().look.get();
  return stick ? stick->value() : eng::Vector2();
}

bool TouchDevice::actionHeld() {
  const eng::TouchButton* button = Current().action.get();
  return button && button->held();
}

// May run before or after Use, since the lambdas look the widgets up when called; until it runs,
// the hooks do not reach them.
void TouchDevice::InstallHooks() {
  PlayerInputHooks& hooks = PlayerInputHooks::Get();
  hooks.leftStick = [] { return moveStick(); };
  hooks.rightStick = [] { return lookStick(); };
  hooks.actionButton1 = [] { return actionHeld(); };
  hooks.screenDpi = [] {
    eng::RenderSystem* render = eng::RenderSystem::Active();
    return render ? render->display().dpi() : eng::Display::kDefaultDpi;
  };
}

}  // namespace tolvar
