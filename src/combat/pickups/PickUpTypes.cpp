/*
 * Connects the pick-ups to the rest of the game at start-up. It gives the data record and the
 * component their field tables, sets up powers and gadgets, and fills the hook through which
 * destructibles drop their contents.
 */
#include "combat/pickups/PickUpTypes.h"

#include "combat/destructibles/DestructibleManager.h"
#include "combat/pickups/PickUp.h"
#include "combat/pickups/PickUpData.h"
#include "combat/pickups/PickUpManager.h"
#include "combat/powers/GadgetManager.h"
#include "combat/powers/Power.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

void RegisterPickUpTypes(eng::TypeRegistry& registry) {
  registry.RegisterRecord<PickUpData>("PickUpData", [](eng::ClassBuilder<PickUpData>& b) {
    b.Field("prefab", &PickUpData::prefab)
        .Field("value", &PickUpData::value)
        .Field("lifeTime", &PickUpData::lifeTime)
        .Field("sound", &PickUpData::sound)
        .Field("effect", &PickUpData::effect);
  });
  // targetDistance and age_ have no entry: Update computes the first anew before reading it, and
  // the second only drives the animation.
  registry.RegisterComponent<PickUp>("PickUp", [](eng::ClassBuilder<PickUp>& b) {
    b.Field("pickUpActive", &PickUp::pickUpActive)
        .Field("pickUp", &PickUp::pickUp)
        .Field("pickUpData", &PickUp::pickUpData)
        .Field("deltaTime", &PickUp::deltaTime)
        .Field("radius", &PickUp::radius)
        .Field("fallingPickup", &PickUp::fallingPickup)
        .Field("targetPosition", &PickUp::targetPosition)
        .Field("gravity", &PickUp::gravity)
        .Field("magnetProgression", &PickUp::magnetProgression);
  });
  RegisterPowerClasses();
  GadgetManager::Install();
  // What a broken crate or barrel held falls out around it.
  DestructibleManager::addPickUps = [](eng::Vector3 position, std::vector<std::string>& pickUps, float radius) {
    // The hook passes a list it could modify, but AddPickUps takes it as const, so the broken
    // object's list stays unchanged.
    PickUpManager::AddPickUps(position, pickUps, radius);
  };
}

}  // namespace tolvar
