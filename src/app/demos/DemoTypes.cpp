/*
 * Registers the demo components with the type registry under fixed names, with the fields and
 * methods that can be reached by name.
 */
#include "app/demos/DemoTypes.h"

#include "app/demos/FigureDemo.h"
#include "app/demos/FreeFlyCamera.h"
#include "app/demos/InterfaceDemo.h"
#include "app/demos/TouchDemo.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace tolvar {

void RegisterDemoTypes(eng::TypeRegistry& reg) {
  // FreeFlyCamera is registered first, so finding it means an earlier call has been here and the
  // rest can be skipped.
  if (reg.Find<FreeFlyCamera>()) return;
  reg.RegisterComponent<FreeFlyCamera>("FreeFlyCamera", [](eng::ClassBuilder<FreeFlyCamera>& b) {
    b.Field("speed", &FreeFlyCamera::speed_)
        .Field("fastMultiplier", &FreeFlyCamera::fastMultiplier_)
        .Field("lookSensitivity", &FreeFlyCamera::lookSensitivity_)
        .Field("lookWithRightButton", &FreeFlyCamera::lookWithRightButton_);
  });
  reg.RegisterComponent<InterfaceDemo>("InterfaceDemo", [](eng::ClassBuilder<InterfaceDemo>& b) {
    // The names given here are what data refers to; renaming one breaks scenes that use it, while
    // the C++ member can be renamed freely.
    b.Field("status", &InterfaceDemo::status_)
        .Field("volumeLabel", &InterfaceDemo::volumeLabel_)
        .Field("slider", &InterfaceDemo::slider_)
        .Method("OnButton", &InterfaceDemo::OnButton)
        .Method("OnVolume", &InterfaceDemo::OnVolume);
  });
  // No field table is needed, as the figures are created in code by Build.
  reg.RegisterComponent<FigureDemo>("FigureDemo");
  reg.RegisterComponent<TouchDemo>("TouchDemo",
                                   [](eng::ClassBuilder<TouchDemo>& b) { b.Field("status", &TouchDemo::status_); });
}

}  // namespace tolvar
