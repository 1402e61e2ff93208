/*
 * Creates blast objects from the shared data and routes their damage. AddAreaDamage parses a set's
 * entry, derives the running values, and starts an AreaDamage component on a new object; that
 * component later calls back into AreaDamage here for each object it reaches. The layer of the
 * object decides where the Damageable is looked for.
 */
#include "combat/explosions/AreaDamageManager.h"

#include "combat/damage/Damageable.h"
#include "combat/explosions/AreaDamage.h"
#include "combat/explosions/AreaDamageData.h"
#include "combat/projectiles/ImpactManager.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace tolvar {

// Until this has run the handle is empty and new blasts are left without a parent.
void AreaDamageManager::Initialize() { areaDamageHolder_ = ImpactManager::EffectsHolder(); }

::tolvar::AreaDamage* AreaDamageManager::AddAreaDamage(const std::string& set, eng::Vector3 position,
                                                       eng::Handle<eng::GameObject> sender) {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return nullptr;
  const DicEntry* section = Data::Shared.Find("AreaDamage");
  const DicEntry* entry = section ? section->d().Find(set) : nullptr;
  if (!entry) {
    ReportMissing("AreaDamage -> " + set,
                  "[AreaDamageManager] AddAreaDamage. The shared data has no entry AreaDamage -> " + set +
                      "; blasts of that set damage nothing.");
    return nullptr;
  }
  AreaDamageData data;
  GenericFunctionsScript::ParseDictionaryToClass(entry->d(), data);
  data.position = position;
  // The running values come from the parsed ones, overriding any the entry holds: start 3 and end
  // 15 give radius 3 and size 12. The source values must be kept, since each step computes from
  // them.
  data.sourceDamage = data.damage;
  data.radius = data.start;
  data.size = data.end - data.start;
  data.sourceLifeTime = data.lifeTime;
  data.lifePercentage = 1;

  ++areaDamageCounter;
  eng::GameObject& blast = engine->CreateObject("AreaDamage" + std::to_string(areaDamageCounter));
  auto& damage = blast.AddComponent<::tolvar::AreaDamage>();
  damage.Initialize(data, sender);
  if (eng::GameObject* holder = areaDamageHolder_.get()) blast.transform().SetParent(&holder->transform(), true);
  return &damage;
}

void AreaDamageManager::AreaDamage(const ProjectileData& projectileData, const HitData& hitData) {
  eng::GameObject* object = hitData.gameObject.get();
  // The target may have been destroyed since the record was filled; then there is nobody to hurt.
  if (!object) return;
  const std::string& layer = eng::Layers::LayerToName(object->layer());
  Damageable* receiver = nullptr;
  if (layer == "Tolvar" || layer == "Enemies" || layer == "Buildings" || layer == "Destructibles") {
    receiver = object->GetComponent<Damageable>();
  } else if (layer == "Vehicles") {
    // The sender is tested first: a tank whose root is both the shooter and the vehicle is spared.
    const eng::GameObject* sender = projectileData.sender.get();
    // Starts at the object itself, so a hit wheel passes its damage to the nearest Damageable
    // above it. Without a live sender nothing is spared.
    for (eng::Transform* t = &object->transform(); t; t = t->parent()) {
      eng::GameObject& up = t->gameObject();
      if (sender && &up == sender) return;
      if ((receiver = up.GetComponent<Damageable>())) break;
    }
  }
  // Stays null on other layers and where no Damageable was found; the blast then does no damage
  // there.
  if (receiver) receiver->Damage(projectileData, hitData);
}

void AreaDamageManager::ReportMissing(const std::string& entry, const std::string& message) {
  // The insert succeeds just the first time an entry is seen, which keeps repeated blasts from
  // flooding the log.
  if (reportedMissing_.insert(entry).second) eng::Log::Error(message);
}

void AreaDamageManager::Reset() {
  areaDamageHolder_.reset();
  reportedMissing_.clear();
  areaDamageCounter = 0;
}

}  // namespace tolvar
