#include "combat/input/TouchToTolvarMobileControls.h"

#include <cmath>

#include "combat/input/MobileControlsSettings.h"
#include "combat/input/PlayerInputHooks.h"
#include "combat/input/TouchDevice.h"
#include "core/progress/GameData.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchStick.h"

namespace tolvar {

namespace {

// Drops whatever code had set on the name and makes it known again at 0.
std::string Reregister(const std::string& name) {
  if (eng::InputSystem* input = eng::Input::System()) {
    input->UnregisterAxis(name);
    input->RegisterAxis(name);
  }
  return name;
}

// The stick on the named child of the overlay (or on its own children), made silent: the overlay
// alone drives the axes, after its clamping and curves.
eng::TouchStick* AdoptStick(const eng::Transform& overlay, const char* child) {
  eng::Transform* t = overlay.Find(child);
  eng::TouchStick* stick = t ? t->gameObject().GetComponentInChildren<eng::TouchStick>(true) : nullptr;
  if (stick) stick->SetAxisNames("", "");
  return stick;
}

// A name left empty (the overlay was enabled off phones) is not driven.
void Drive(const std::string& axis, float value) {
  if (!axis.empty()) eng::Input::SetAxis(axis, value);
}

}  // namespace

void TouchToTolvarMobileControls::OnEnable() {
  if (GameData::mobile) {
    m_HorizontalVirtualAxis = Reregister(horizontalAxisName);
    m_VerticalVirtualAxis = Reregister(verticalAxisName);
    m_HorizontalVirtualAxisMove = Reregister(horizontalAxisNameMove);
    m_VerticalVirtualAxisMove = Reregister(verticalAxisNameMove);
    TouchDevice::Use(AdoptStick(transform(), "Touch Stick Control"),
                     AdoptStick(transform(), "Touch Track ControlRight"),
                     gameObject().GetComponentInChildren<eng::TouchButton>(true));
    return;
  }
  for (const char* child : {"Touch Stick Control", "Touch Track ControlRight"}) {
    if (eng::Transform* t = transform().Find(child)) t->gameObject().SetActive(false);
  }
}

void TouchToTolvarMobileControls::Update() {
  if (!GameData::mobile) return;
  const PlayerInputHooks& device = PlayerInputHooks::Get();

  const eng::Vector2 look = device.rightStick();
  x = look.x;
  y = look.y;
  if (clampValues) {
    x = eng::mathf::Clamp(x, -1.0f, 1.0f);
    y = eng::mathf::Clamp(y, -1.0f, 1.0f);
  }
  // Full deflection either way passes raw; only the inner range is shaped, the same on both sides.
  if (useCurves) {
    if (std::fabs(x) < 1) x = MobileControlsSettings::GetTouchSpeedForXAxis(x);
    if (std::fabs(y) < 1) y = MobileControlsSettings::GetTouchSpeedForYAxis(y);
  }
  if (!disableAiming) {
    Drive(m_HorizontalVirtualAxis, x);
    Drive(m_VerticalVirtualAxis, y);
  }

  const bool action = device.actionButton1();
  if (action && !actionHeld_) eng::Input::SetButtonDown("Fire1");
  if (!action && actionHeld_) eng::Input::SetButtonUp("Fire1");
  actionHeld_ = action;

  const bool away = look.x != 0 || look.y != 0;
  if (away && !lookAway_) eng::Input::SetButtonDown("Action2");
  if (!away && lookAway_) eng::Input::SetButtonUp("Action2");
  lookAway_ = away;

  const eng::Vector2 move = device.leftStick();
  if (!disableMove) {
    Drive(m_HorizontalVirtualAxisMove, move.x);
    Drive(m_VerticalVirtualAxisMove, move.y);
  }
}

}  // namespace tolvar
