/*
 * Registers the touch components with a type registry, binding text names to member pointers so
 * that fields can be reached by name. The text names are separate from the C++ names:
 * "horizontalAxisName" is bound to horizontalAxis_, so renaming a member need not change the text.
 */
#include "platform/ui/TouchControlTypes.h"

#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchInputModule.h"
#include "platform/ui/TouchLookPad.h"
#include "platform/ui/TouchStick.h"

namespace eng {

void RegisterTouchControlTypes(TypeRegistry& reg) {
  // TouchStick stands for the whole group: it is registered first, and finding it skips all the
  // registrations below.
  if (reg.Find<TouchStick>()) return;
  reg.RegisterComponent<TouchStick>("TouchStick", [](ClassBuilder<TouchStick>& b) {
    b.Field("radius", &TouchStick::radius_)
        .Field("deadZone", &TouchStick::deadZone_)
        .Field("horizontalAxisName", &TouchStick::horizontalAxis_)
        .Field("verticalAxisName", &TouchStick::verticalAxis_)
        .Field("allowDoubleTap", &TouchStick::allowDoubleTap_)
        .Field("tapLimit", &TouchStick::tapLimit_)
        .Field("doubleTapButton", &TouchStick::doubleTapButton_)
        .Field("heldButton", &TouchStick::heldButton_)
        .Field("knob", &TouchStick::knob_);
  });
  reg.RegisterComponent<TouchLookPad>("TouchLookPad", [](ClassBuilder<TouchLookPad>& b) {
    b.Field("sensitivity", &TouchLookPad::sensitivity_)
        .Field("horizontalAxisName", &TouchLookPad::horizontalAxis_)
        .Field("verticalAxisName", &TouchLookPad::verticalAxis_)
        .Field("heldButton", &TouchLookPad::heldButton_);
  });
  // These members are private; the friend declaration in TouchButton gives this function access.
  reg.RegisterComponent<TouchButton>("TouchButton", [](ClassBuilder<TouchButton>& b) {
    b.Field("buttonName", &TouchButton::buttonName_).Field("pressedColor", &TouchButton::pressedColor_);
  });
  // Registered by name alone, with no fields.
  reg.RegisterComponent<TouchInputModule>("TouchInputModule");
}

}  // namespace eng
