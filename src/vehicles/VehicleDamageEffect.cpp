/*
 * Shows a damaged vehicle's decline and makes it burn down. Set-up picks an anchor and starts the
 * smoke; the per-frame step then watches the owner's health, lights the fire once, and feeds a hit
 * a second back through the owner's own damage handling. The step does nothing without an owner or
 * while the game is paused.
 */
#include "vehicles/VehicleDamageEffect.h"

#include <string>

#include "core/audio/AudioManager.h"
#include "core/loading/Loader.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "core/utilities/ObjectExtensions.h"
#include "core/utilities/TransformExtensions.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"
#include "vehicles/Vehicle.h"

namespace tolvar {

namespace {

constexpr float kBurnDamage = 1;  // per second

}  // namespace

void VehicleDamageEffect::Initialize(Vehicle& owner) {
  vehicle = &owner;
  owner.vehicleData.damageEffect = true;
  eng::GameObject& root = owner.gameObject();
  eng::GameObject* anchor = GenericFunctionsScript::FindChild(&root, owner.vehicleData.prefab + "Smoke");
  // Without its anchor the smoke rises from the model, or from the vehicle itself.
  if (!anchor) anchor = owner.vehicle.get();
  if (!anchor) anchor = &root;
  referenceObject = anchor;
  AddSmokeOrFire("Smoke");
}

void VehicleDamageEffect::AddSmokeOrFire(std::string_view type) {
  const bool isFire = type == "Fire";
  const std::string path = isFire ? "Effects/VehicleFire_prefab" : "Effects/VehicleSmoke_prefab";
  eng::GameObject* effect = Loader::LoadTemplate(path);
  if (effect) {
    eng::GameObject* anchor = referenceObject.get();
    TransformExtensions::ResetToParent(effect->transform(), anchor ? &anchor->transform() : &transform());
    effect->AddComponent<ParticleOffset>();
  } else {
    eng::Log::WarningOnce("[VehicleDamageEffect] no effect \"" + path + "\"; the vehicle " +
                          std::string(isFire ? "burns" : "smokes") + " unseen");
  }
  if (!isFire) {
    smoke = effect;
    return;
  }
  fire = effect;
  if (Scripts::audioManager) {
    Vehicle* owner = vehicle.get();
    fireAudio =
        Scripts::audioManager->PlaySFX3D("Effects/FireLoop", owner ? &owner->gameObject() : &gameObject(), "Medium");
  }
  // Set even when the effect failed to load, so the vehicle still burns and the next frame does
  // not try to light it again.
  onFire = true;
}

void VehicleDamageEffect::Update() {
  if (Data::pause) return;
  Vehicle* owner = vehicle.get();
  if (!owner) return;
  if (owner->vehicleData.health <= Vehicle::kFireHealth && !onFire) AddSmokeOrFire("Fire");
  if (!onFire) return;
  // The timer starts at 1 and runs only while burning, so the first loss comes about a second
  // after the fire starts.
  damageTimer -= engine().time().deltaTime();
  if (damageTimer > 0) return;
  damageTimer = 1;
  // The burn is an ordinary hit: an idle vehicle loses 1 a second, a driven one 0.1.
  ProjectileData burn;
  burn.damage = kBurnDamage;
  owner->Damage(burn, HitData{});
}

void VehicleDamageEffect::Destroy() {
  eng::Engine& e = engine();
  if (eng::GameObject* s = smoke.get()) {
    // Emission stops at once, while the particles already out get the linger time to fade before
    // the object goes.
    ObjectExtensions::SetEmissionInChildren(*s, false);
    e.Destroy(*s, kSmokeLinger);
  }
  if (eng::GameObject* f = fire.get(); f && onFire) e.Destroy(*f);
  if (eng::AudioSource* audio = fireAudio.get()) {
    audio->Stop();
    e.Destroy(*audio);
  }
  if (!destroyed()) e.Destroy(*this);
}

void ParticleOffset::Update() {
  eng::Transform& t = transform();
  // The offset is turned by the local rotation because the local position is measured in the
  // parent's space.
  t.SetLocalPosition(t.localPosition() + t.localRotation() * eng::Vector3(0, 1e-4f, 0));
  engine().Destroy(*this);
}

}  // namespace tolvar
