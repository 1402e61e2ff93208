#pragma once
// Registers the animation components (Animator, ProceduralPose, Ragdoll) with their fields.
#include "platform/scene/TypeRegistry.h"

namespace eng {

void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace eng
