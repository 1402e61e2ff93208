/*
 * Makes the hero's explosive from a kind name and times its throws. Create picks the class,
 * Initialize must follow to set the thrower and the data, and Update then runs once a frame,
 * counting `rof` down and calling UseExplosive when it reaches 0. The thrown object itself is
 * handed to ProjectileManager.
 */
#include "combat/explosions/Explosive.h"

#include "combat/cameras/CameraManager.h"
#include "combat/projectiles/ProjectileManager.h"
#include "core/audio/AudioManager.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "economy/ShopItemManager.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {
constexpr std::string_view kClassPrefix = "Explosive";
}

bool ExplosiveManager::Parse(std::string_view name, EXPLOSIVES& kind) {
  if (name == "Grenade") {
    kind = EXPLOSIVES::Grenade;
    return true;
  }
  return false;
}

const char* ExplosiveManager::Name(EXPLOSIVES kind) {
  switch (kind) {
    case EXPLOSIVES::Grenade: return "Grenade";
  }
  return "Grenade";
}

std::unique_ptr<Explosive> Explosive::Create(std::string_view kind) {
  ExplosiveManager::EXPLOSIVES parsed{};
  if (!ExplosiveManager::Parse(kind, parsed)) return nullptr;
  switch (parsed) {
    case ExplosiveManager::EXPLOSIVES::Grenade: return std::make_unique<ExplosiveGrenade>();
  }
  return nullptr;
}

void Explosive::Initialize(eng::GameObject& owner) {
  parent = &owner;
  // "ExplosiveGrenade" loses the 9 letters of the prefix and leaves "Grenade", the key of the
  // shared entry and later the projectile's kind. A subclass must therefore keep the prefix in its
  // className.
  const std::string kind(className().substr(kClassPrefix.size()));
  explosiveData = ExplosiveData{};
  const DicEntry* section = Data::Shared.Find("Explosives");
  const DicEntry* entry = section ? section->d().Find(kind) : nullptr;
  if (entry) {
    GenericFunctionsScript::ParseDictionaryToClass(entry->d(), explosiveData);
  } else {
    eng::Log::Error("[Explosive] Initialize. The shared data has no entry Explosives -> " + kind + "; the " + kind +
                    " keeps its defaults.");
  }
  explosiveData.type = kind;
  // Taken after the data is read, since this is the value the countdown restarts from.
  explosiveData.sourceRof = explosiveData.rof;
  if (ShopItemManager::IsBought("ShopItem2")) explosiveData.unlimitedAmmo = true;
  camera = CameraManager::activeCamera;
  InitializeSpecific();
}

bool Explosive::Update(bool fire, const HitData& hitData) {
  if (!fire || explosiveData.ammo <= 0) {
    // The next press throws at once.
    explosiveData.rof = 0;
    return false;
  }
  const eng::Engine* engine = eng::Engine::Current();
  // With sourceRof 0.5 and frames of 0.2 s, the countdown after a throw goes 0.3, 0.1, -0.1 and
  // throws on the third frame. The overshoot is not carried over.
  explosiveData.rof -= engine ? engine->time().deltaTime() : 0.0f;
  if (explosiveData.rof > 0) return false;
  UpdateEffects();
  UseExplosive(hitData);
  explosiveData.rof = explosiveData.sourceRof;
  return true;
}

void Explosive::UseExplosive(const HitData& hitData) {
  eng::GameObject* owner = parent.get();
  if (!owner) return;
  const eng::Transform& t = owner->transform();
  const eng::Vector3 from = t.position() + eng::Vector3::Up() + t.forward() * 0.3f;
  // No sender: a grenade's blast is nobody's (it spares no vehicle), and it is no shot of a weapon.
  ProjectileManager::AddProjectile(explosiveData.type, from, t.forward(), hitData, hitData.gameObject);
  // Unlimited ammunition freezes the count; it does not bypass the check in Update, which still
  // wants more than 0.
  if (!explosiveData.unlimitedAmmo) --explosiveData.ammo;
  if (Scripts::audioManager) Scripts::audioManager->PlaySFX3D("Weapons/" + explosiveData.sound, owner, "Weapon");
}

}  // namespace tolvar
