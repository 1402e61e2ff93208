#pragma once
// Registration of the player's input components with their field tables.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

// CharacterUserInput, MobileControlsSettings, TouchToTolvarMobileControls, CharacterSwipe and
// DragTresholdUtil. Registers the walking figures' types first (the input builds on
// CharacterInputController).
void RegisterPlayerInputTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
