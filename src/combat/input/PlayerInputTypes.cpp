/*
 * Tells the type registry how to build the input components and which of their members it knows by
 * name. Each component is registered under its class name, with a builder callback that pairs
 * field names with member pointers. The same call fills the shop hook in PlayerInputHooks, so
 * ownership queries reach the shop only after registration has run.
 */
#include "combat/input/PlayerInputTypes.h"

#include "combat/characters/CharacterTypes.h"
#include "combat/input/CharacterSwipe.h"
#include "combat/input/CharacterUserInput.h"
#include "combat/input/DragTresholdUtil.h"
#include "combat/input/MobileControlsSettings.h"
#include "combat/input/PlayerInputHooks.h"
#include "combat/input/TouchToTolvarMobileControls.h"
#include "economy/ShopItemManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

void RegisterPlayerInputTypes(eng::TypeRegistry& registry) {
  // Runs first because CharacterUserInput below names CharacterInputController as its base.
  RegisterCharacterTypes(registry);

  using User = CharacterUserInput;
  registry.RegisterComponent<User>("CharacterUserInput", [](eng::ClassBuilder<User>& b) {
    b.Base<CharacterInputController>()
        .Field("dpadLeft", &User::dpadLeft)
        .Field("dpadRight", &User::dpadRight)
        .Field("continuesX", &User::continuesX)
        .Field("storedY", &User::storedY)
        .Field("maxAngle", &User::maxAngle)
        .Field("lerpFactor", &User::lerpFactor);
  });
  // The shared instance pointer is static and set in OnCreate, so only the two curves are listed.
  registry.RegisterComponent<MobileControlsSettings>(
      "MobileControlsSettings", [](eng::ClassBuilder<MobileControlsSettings>& b) {
        b.Field("lookSensitivityCurveX", &MobileControlsSettings::lookSensitivityCurveX)
            .Field("lookSensitivityCurveY", &MobileControlsSettings::lookSensitivityCurveY);
      });
  registry.RegisterComponent<CharacterSwipe>("CharacterSwipe", [](eng::ClassBuilder<CharacterSwipe>& b) {
    b.Field("swapeAvalivableXPositions", &CharacterSwipe::swapeAvalivableXPositions)
        .Field("currentIndex", &CharacterSwipe::currentIndex);
  });
  // No field table: the component keeps no state of its own and reads the threshold from the event
  // system.
  registry.RegisterComponent<DragTresholdUtil>("DragTresholdUtil");
  using Touch = TouchToTolvarMobileControls;
  // The registered axis names and the held-button flags are left out, being run-time state:
  // OnEnable fills the names on phones, and Update refreshes the flags there.
  registry.RegisterComponent<Touch>("TouchToTolvarMobileControls", [](eng::ClassBuilder<Touch>& b) {
    b.Field("horizontalAxisName", &Touch::horizontalAxisName)
        .Field("verticalAxisName", &Touch::verticalAxisName)
        .Field("horizontalAxisNameMove", &Touch::horizontalAxisNameMove)
        .Field("verticalAxisNameMove", &Touch::verticalAxisNameMove)
        .Field("clampValues", &Touch::clampValues)
        .Field("useCurves", &Touch::useCurves)
        .Field("disableMove", &Touch::disableMove)
        .Field("disableAiming", &Touch::disableAiming)
        .Field("x", &Touch::x)
        .Field("y", &Touch::y);
  });
  // Vehicle building on the number keys asks the shop whether it was bought.
  PlayerInputHooks::Get().isBought = [](std::string_view item) { return ShopItemManager::IsBought(item); };
}

}  // namespace tolvar
