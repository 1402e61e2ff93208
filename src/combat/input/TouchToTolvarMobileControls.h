#pragma once
// On phones, feeds the virtual-input layer from the touch package's active device: the right stick
// drives the look axes (optionally clamped and shaped by the sensitivity curves), the left stick the
// movement axes, action button 1 the "Fire1" button, and moving the right stick off its rest holds
// "Action2" (aiming). The device is the overlay's own widgets: the touch stick on its "Touch Stick
// Control" child moves, the one on "Touch Track ControlRight" looks, and its first touch button is
// action button 1; the overlay takes their axes over. On other platforms it hides those two children.
#include <string>

#include "platform/scene/Component.h"

namespace tolvar {

class TouchToTolvarMobileControls : public eng::Component {
 public:
  // The axes it drives: the names it registered on enabling, empty until then.
  std::string m_HorizontalVirtualAxis, m_VerticalVirtualAxis;
  std::string m_HorizontalVirtualAxisMove, m_VerticalVirtualAxisMove;
  std::string horizontalAxisName = "Mouse X";
  std::string verticalAxisName = "Mouse Y";
  std::string horizontalAxisNameMove = "Horizontal";
  std::string verticalAxisNameMove = "Vertical";
  bool clampValues = false;
  bool useCurves = false;
  bool disableMove = false;
  bool disableAiming = false;
  float x = 0, y = 0;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  bool actionHeld_ = false;
  bool lookAway_ = false;  // the right stick is off its rest position
};

}  // namespace tolvar
