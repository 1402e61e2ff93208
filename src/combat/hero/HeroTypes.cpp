/*
 * Registers the hero component together with the groups of types he is built on: characters,
 * input, cameras, explosions and pickups. Those groups are registered before the hero's own fields
 * are described.
 */
#include "combat/cameras/CameraTypes.h"
#include "combat/characters/CharacterTypes.h"
#include "combat/explosions/ExplosionTypes.h"
#include "combat/hero/Tolvar.h"
#include "combat/input/PlayerInputTypes.h"
#include "combat/pickups/PickUpTypes.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

void RegisterHeroTypes(eng::TypeRegistry& registry) {
  RegisterCharacterTypes(registry);
  RegisterPlayerInputTypes(registry);
  RegisterCameraTypes(registry);
  // Also brings in the projectile types and, where they are still empty, fills the projectiles'
  // blast seams.
  RegisterExplosionTypes(registry);
  // The hero builds his power and gadgets by name.
  RegisterPickUpTypes(registry);

  // The Character base is named first so that its registered fields belong to the hero too; the
  // list below adds just what Tolvar declares or exposes by name.
  registry.RegisterComponent<Tolvar>("Tolvar", [](eng::ClassBuilder<Tolvar>& b) {
    b.Base<Character>()
        .Field("vehicleData", &Tolvar::vehicleData)
        .Field("amountOfWeapons", &Tolvar::amountOfWeapons)
        .Field("availableWeapons", &Tolvar::availableWeapons)
        .Field("currentExplosive", &Tolvar::currentExplosive)
        .Field("previousExplosive", &Tolvar::previousExplosive)
        .Field("currentPower", &Tolvar::currentPower)
        .Field("previousPower", &Tolvar::previousPower)
        .Field("isInBulletTime", &Tolvar::isInBulletTime)
        .Field("cameraObject", &Tolvar::cameraObject)
        .Field("cameraScript", &Tolvar::cameraScript)
        .Field("spine", &Tolvar::spine)
        .Field("spineSourceRotation", &Tolvar::spineSourceRotation)
        .Field("jumpSmoke", &Tolvar::jumpSmoke)
        .Field("landSmoke", &Tolvar::landSmoke);
  });
}

}  // namespace tolvar
