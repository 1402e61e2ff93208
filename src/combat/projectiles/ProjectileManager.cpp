/*
 * Takes a shot from its request to its effect. AddProjectile fills a record from the shared data
 * and either resolves a close hit at once or has Launch put a flying object on its way; the flight
 * components later come back to ProjectileDamage or Explode. Explosions, area damage and impacts
 * go through replaceable callbacks. The count of flying projectiles is guarded by an epoch that
 * Reset advances, so flights begun before a Reset cannot disturb the count after it.
 */
#include "combat/projectiles/ProjectileManager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "combat/projectiles/Grenade.h"
#include "combat/projectiles/ImpactManager.h"
#include "combat/projectiles/Projectile.h"
#include "core/loading/Loader.h"
#include "core/pools/PoolData.h"
#include "core/pools/PoolManager.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace tolvar {

namespace {

// Which flight component each kind flies with. Kinds missing here (the helicopter's and the jet's
// own rockets until those exist) have none.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kFlightClasses = {{
    {"DefaultBullet", "DefaultBullet"},
    {"AK47", "DefaultBullet"},
    {"Remington", "DefaultBullet"},
    {"DesertEagle", "DefaultBullet"},
    {"Magnum", "DefaultBullet"},
    {"FiftyCaliber", "DefaultBullet"},
    {"EnemyBullet", "DefaultBullet"},
    {"HelicopterBullet", "DefaultBullet"},
    {"RpgRocket", "Rocket"},
    {"TankShell", "Rocket"},
    {"Missile", "Missile"},
    {"Bomb", "Bomb"},
    {"Shell", "Shell"},
    {"Grenade", "Grenade"},
}};

// The pools made at level start.
constexpr std::array<std::pair<std::string_view, int>, 3> kPools = {{
    {"DefaultBullet", 100},
    {"Grenade", 15},
    {"RpgRocket", 20},
}};

// Reset enters these at zero, so readers find the branches even before the first hit. The strings
// must match those passed to CountHit.
constexpr std::array<std::string_view, 4> kHitBranches = {"Character", "Vehicle", "Destructible", "Ricochet"};

bool IsHero(const eng::GameObject* object) {
  // Either the name or the layer is enough, so a child of the hero on his layer counts too.
  return object && (object->name() == "Tolvar_Prefab" || eng::Layers::LayerToName(object->layer()) == "Tolvar");
}

}  // namespace

void ProjectileManager::Initialize() {
  projectileLayer = eng::Layers::NameToLayer("Projectiles");
  projectileLayerMask = kProjectileLayerMask;
  eng::Engine* engine = eng::Engine::Current();
  // A new holder is made on each call, without looking for an older one.
  projectileHolder_ = engine ? &engine->CreateObject("Projectiles") : nullptr;
  for (const auto& [name, amount] : kPools) PoolManager::CreatePool("Projectiles/", name, amount);
}

int ProjectileManager::IdlePooledProjectiles() {
  int idle = 0;
  for (const auto& [name, amount] : kPools) idle += PoolManager::IdleCount(name);
  return idle;
}

// A kind missing from the shared data is dropped silently, before it is counted as fired or
// announced.
void ProjectileManager::AddProjectile(const std::string& type, eng::Vector3 position, eng::Vector3 direction,
                                      const HitData& hitData, eng::Handle<eng::GameObject> target,
                                      eng::Handle<eng::GameObject> sender) {
  const Dictionary& shared = Data::Shared;
  if (!shared.Contains("Projectiles")) return;
  const Dictionary& kinds = shared["Projectiles"].d();
  if (!kinds.Contains(type)) return;

  ProjectileData record;
  GenericFunctionsScript::ParseDictionaryToClass(kinds[type].d(), record);
  record.startPosition = position;
  record.endPosition = hitData.position;
  // Copied right after the parse, while strength and lifetime still hold their launch values; the
  // flight later computes its fading strength from these.
  record.sourceStrength = record.strength;
  record.sourceLifeTime = record.lifetime;
  record.target = target;
  record.sender = sender;
  record.direction = direction;

  // Counted before the shot's fate is known, so close hits and kinds that make no object are
  // included.
  if (IsHero(sender.get())) ++shotsFired;

  const eng::Engine* engine = eng::Engine::Current();
  const float frameTravel = record.speed * (engine ? engine->time().deltaTime() : 0.0f);
  const std::string_view flightClass = FlightClassOf(type);
  // The flying object starts kLaunchOffset ahead and could begin beyond a near target. At speed
  // 100 and a 0.02 second frame, an aim hit within 2 units, or within kLaunchOffset if that is
  // larger, takes effect at once. No object is made and launched is not emitted.
  if (hitData.result && hitData.distance <= std::max(frameTravel, kLaunchOffset)) {
    if (Explodes(flightClass)) {
      Explode(BlastOf(flightClass, record), hitData.position, record.sender);
    } else {
      ProjectileDamage(record, hitData);
    }
    return;
  }
  Launch(type, flightClass, record, hitData);
}

void ProjectileManager::Launch(const std::string& type, std::string_view flightClass, const ProjectileData& record,
                               const HitData& hitData) {
  // Emitted before the checks, so listeners also hear of shots for which no object can be made.
  launched.Emit(type, record);
  if (flightClass.empty()) {
    ReportOnce(type, "has no flight class; its shots make nothing");
    return;
  }
  eng::GameObject* object = TakeObject(record.prefab);
  if (!object) {
    ReportOnce(type, "has no template Projectiles/" + record.prefab + "_Prefab; its shots make nothing");
    return;
  }
  // Grenade is not a Projectile and also needs the aim, so it can't go through the cast below.
  if (flightClass == "Grenade") {
    object->AddComponent<Grenade>().Initialize(record, hitData);
  } else {
    // The cast is unchecked: a class named in kFlightClasses, other than Grenade, must derive from
    // Projectile and be registered under that exact name.
    static_cast<Projectile&>(object->AddComponent(flightClass)).Initialize(record);
  }
  if (eng::GameObject* holder = projectileHolder_.get()) object->transform().SetParent(&holder->transform(), true);
}

eng::GameObject* ProjectileManager::TakeObject(const std::string& prefab) {
  // An existing pool has the last word: if it yields nothing, the template is not tried and the
  // shot makes no object.
  if (PoolManager::DoesPoolExist(prefab)) return PoolManager::GetObjectFromPool(prefab);
  eng::Engine* engine = eng::Engine::Current();
  const std::string path = "Projectiles/" + prefab + "_Prefab";
  if (!engine || !engine->resources().Exists("Prefabs/" + path, eng::ResourceKind::Template)) return nullptr;
  return Loader::LoadTemplate(path);
}

void ProjectileManager::ReportOnce(const std::string& type, const std::string& message) {
  // Keyed by kind alone, so a kind is reported with its first problem only; a different one later
  // stays silent until Reset.
  if (!reportedKinds_.insert(type).second) return;
  eng::Log::Warning("[ProjectileManager] The projectile kind " + type + " " + message);
}

// For example "AK47" gives "DefaultBullet" and "TankShell" gives "Rocket"; an unlisted kind gives
// an empty view. The views point at constants and stay valid.
std::string_view ProjectileManager::FlightClassOf(std::string_view type) {
  for (const auto& [kind, flight] : kFlightClasses) {
    if (kind == type) return flight;
  }
  return {};
}

bool ProjectileManager::Explodes(std::string_view flightClass) {
  // A class added to the table counts as explosive unless it is excluded here. A kind with no
  // class is not, so its close hits deal plain damage.
  return !flightClass.empty() && flightClass != "DefaultBullet";
}

// Only rockets take their blast from the shot's own data; the other classes have fixed sets. A
// class not named here falls through to the shell's blast, so a new one needs its own line.
ProjectileManager::Blast ProjectileManager::BlastOf(std::string_view flightClass,
                                                    const ProjectileData& projectileData) {
  if (flightClass == "Rocket") return {projectileData.explosion, projectileData.areaDamage, true};
  if (flightClass == "Missile") return {"DefaultSmall", "Small", true};
  if (flightClass == "Bomb") return {"DefaultMedium", "Large", true};
  if (flightClass == "Grenade") return {"Default", "Small", false};
  return {"Default", "Small", true};  // the shell
}

void ProjectileManager::Explode(const Blast& blast, eng::Vector3 position, eng::Handle<eng::GameObject> sender) {
  addExplosion(blast.explosion, position);
  // An uncredited blast passes an empty handle even if the caller supplied a sender.
  addAreaDamage(blast.areaDamage, position, blast.credited ? sender : eng::Handle<eng::GameObject>());
}

// The token is the current epoch; the caller keeps it and gives it back to FlightEnded.
uint32_t ProjectileManager::FlightStarted() {
  ++flyingProjectiles;
  return flightEpoch_;
}

void ProjectileManager::FlightEnded(uint32_t& token) {
  // A flight begun in epoch 4 and ended after a Reset to epoch 5 leaves the new count alone, since
  // 4 is not 5. Without the comparison it would take away someone else's flight.
  if (token == flightEpoch_ && flyingProjectiles > 0) --flyingProjectiles;
  // Zero marks the flight as closed, and callers test for it before calling again.
  token = 0;
}

HitData ProjectileManager::RayCastHitToHitData(const eng::RaycastHit& rayCastHit) {
  HitData hit;
  hit.result = true;
  // direction receives the surface normal here, not the way the shot was flying; effects are
  // turned by it.
  hit.gameObject = rayCastHit.gameObject();
  hit.position = rayCastHit.point;
  hit.direction = rayCastHit.normal;
  hit.distance = rayCastHit.distance;
  return hit;
}

void ProjectileManager::ProjectileDamage(const ProjectileData& projectileData, const HitData& hitData) {
  eng::GameObject* hitObject = hitData.gameObject.get();
  // The object may have been destroyed since the hit was recorded; the shot then does nothing.
  if (!hitObject) return;
  const std::string& layer = eng::Layers::LayerToName(hitObject->layer());
  // Plain scenery is settled by its layer alone, without looking for a receiver.
  if (layer == "Default") {
    CountHit("Ricochet");
    ShowImpact("RicochetConcrete", hitData);
    return;
  }
  // The object that takes the damage can differ from the one hit, as with a part of a vehicle.
  eng::GameObject* owner = DamagedObject(*hitObject);
  Damageable* receiver = owner ? owner->GetComponent<Damageable>() : nullptr;
  if (!receiver) {
    // A building that nothing can damage is a plain wall: the shot ricochets off it as off the
    // ground, so walls show where they were hit.
    if (layer == "Buildings") {
      CountHit("Ricochet");
      ShowImpact("RicochetConcrete", hitData);
    }
    // On layers other than "Buildings" a hit without a receiver leaves neither a count nor an
    // impact.
    return;
  }
  // Counted before the damage is dealt, so the count doesn't depend on what the receiver makes of
  // it. What is left for "Character" here is the hero and the enemies.
  CountHit(layer == "Vehicles"                                ? "Vehicle"
           : layer == "Buildings" || layer == "Destructibles" ? "Destructible"
                                                              : "Character");
  const DamageResult result = receiver->Damage(projectileData, hitData);
  // The receiver chooses the impact by name; an empty name shows nothing.
  if (!result.impact.empty()) ShowImpact(result.impact, hitData);
}

eng::GameObject* ProjectileManager::DamagedObject(eng::GameObject& hitObject) {
  const std::string& layer = eng::Layers::LayerToName(hitObject.layer());
  // The hero is damaged only through his root object; other objects on his layer give nullptr and
  // absorb the shot.
  if (layer == "Tolvar") return hitObject.name() == "Tolvar_Prefab" ? &hitObject : nullptr;
  if (layer == "Enemies" || layer == "Buildings" || layer == "Destructibles") return &hitObject;
  // Climbs from the part that was hit to the topmost parent on the same layer, which is where the
  // vehicle's receiver is looked up.
  if (layer == "Vehicles") return GenericFunctionsScript::FindTopParentInCurrentLayer(&hitObject, hitObject.layer());
  return nullptr;
}

void ProjectileManager::ShowImpact(const std::string& impact, const HitData& hitData) { addImpact(impact, hitData); }

void ProjectileManager::InstallImpacts() {
  // The lambda leaves AddImpact's destroy at its default of true, so these effects are watched
  // until they finish.
  addImpact = [](const std::string& impact, const HitData& hitData) { ImpactManager::AddImpact(impact, hitData); };
}

void ProjectileManager::CountHit(std::string_view branch) {
  // Looking up by view builds a string only when a branch is new.
  auto it = hits.find(branch);
  if (it == hits.end()) it = hits.emplace(std::string(branch), 0).first;
  ++it->second;
}

void ProjectileManager::Reset() {
  projectileLayer = -1;
  projectileLayerMask = kProjectileLayerMask;
  projectileHolder_.reset();
  // Puts the standard impact callback back, replacing one set in the meantime; the explosion and
  // area-damage callbacks are left as they are.
  InstallImpacts();
  reportedKinds_.clear();
  shotsFired = 0;
  hits.clear();
  for (std::string_view branch : kHitBranches) hits.emplace(std::string(branch), 0);
  flyingProjectiles = 0;
  // Belongs with zeroing the count: projectiles still alive hold the old epoch, and their endings
  // must no longer be subtracted.
  ++flightEpoch_;
}

}  // namespace tolvar
