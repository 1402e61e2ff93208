#pragma once
// Field tables of the touch controls (TouchStick, TouchLookPad, TouchButton, TouchInputModule), for
// scene files and get/set by name. Safe to call more than once.
namespace eng {

class TypeRegistry;
void RegisterTouchControlTypes(TypeRegistry& registry);

}  // namespace eng
