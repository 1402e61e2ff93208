#pragma once
// Everything that shoots goes through here. A shot either lands at once (its target is within one
// frame of travel) or leaves as a flying object with the flight component of its kind (Projectile and
// its kinds, Grenade), which finds its own hit or blows up. The one damage dispatch of the game: a hit
// found by a flying shot, an immediate hit or a gun that casts its own ray is turned into a Damage
// call on what was hit. The hit object's layer says which
// object owns the hit (the collider's own object, or a vehicle's root); whatever Damageable that
// object carries takes the damage and names the impact to show.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "combat/characters/Character.h"
#include "combat/projectiles/HitData.h"
#include "combat/projectiles/ProjectileData.h"
#include "core/utilities/GameLayers.h"
#include "core/utilities/Seam.h"
#include "platform/base/Event.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

class ProjectileManager {
 public:
  ProjectileManager() = delete;

  // Layers that shots collide with: the same as aiming.
  static constexpr uint32_t kProjectileLayerMask = kShotLayerMask;

  inline static int projectileLayer = -1;  // the layer "Projectiles", set at level start
  inline static uint32_t projectileLayerMask = kProjectileLayerMask;

  // Shows the impact effect of that name at the hit: ImpactManager::AddImpact, installed by the
  // registration of the projectile types and put back by Reset.
  inline static Seam<void(const std::string& impact, const HitData& hit)> addImpact{"ProjectileManager.addImpact"};
  // The blasts of exploding projectiles: an explosion effect of that kind at the point, and an area
  // damage of that set there, credited to the shooter. Installed by the explosions when they exist;
  // Reset leaves them as they are.
  inline static Seam<void(const std::string& explosion, eng::Vector3 position)> addExplosion{
      "ProjectileManager.addExplosion"};
  inline static Seam<void(const std::string& set, eng::Vector3 position, eng::Handle<eng::GameObject> sender)>
      addAreaDamage{"ProjectileManager.addAreaDamage"};

  // Told of every shot that is not resolved at once, with its kind and record, before its flying
  // object is made (also when the kind turns out to have no flight class or template).
  inline static eng::Event<const std::string&, const ProjectileData&> launched{"ProjectileManager.launched"};

  // What an exploding projectile blows up as: explosion kind and area-damage set, and whether the
  // area damage is credited to the shooter.
  struct Blast {
    std::string explosion;
    std::string areaDamage;
    bool credited = true;
  };

  // Counters for the play-state report (cleared by Reset): shots the hero fired (the sender is the
  // object "Tolvar_Prefab" or lies on the layer "Tolvar"), hits delivered by what took them
  // ("Character", "Vehicle", "Destructible", "Ricochet"), and projectile objects in flight now.
  inline static int shotsFired = 0;
  inline static std::map<std::string, int, std::less<>> hits = {
      {"Character", 0}, {"Vehicle", 0}, {"Destructible", 0}, {"Ricochet", 0}};
  inline static int flyingProjectiles = 0;
  // Copies waiting in the projectile pools.
  static int IdlePooledProjectiles();

  // How far in front of the launch point a flying projectile starts.
  static constexpr float kLaunchOffset = 2.2f;

  // The one entry for shots. A kind missing from the shared "Projectiles" section does nothing. The
  // record is the kind's data plus the launch values; a hit aimed at no further than one frame of
  // travel is applied at once and no object is made. Hits closer than kLaunchOffset are applied at
  // once too, at any frame time: the flying object would start beyond them (bullet time). A kind that
  // explodes blows up at such a hit instead of damaging it. Otherwise the kind's flying object is taken
  // from the pool of its prefab (or loaded from "Projectiles/" + prefab + "_Prefab"), given the flight
  // component of its kind and parented to the holder; a kind without a flight class or a template
  // makes nothing and says so once.
  static void AddProjectile(const std::string& type, eng::Vector3 position, eng::Vector3 direction,
                            const HitData& hitData, eng::Handle<eng::GameObject> target = {},
                            eng::Handle<eng::GameObject> sender = {});

  // At level start: the projectile layer and mask, the holder object "Projectiles" and the pools of
  // the common kinds ("DefaultBullet" x 100, "Grenade" x 15, "RpgRocket" x 20) from
  // "Prefabs/Projectiles/<kind>_Prefab".
  static void Initialize();

  // A new hit record from a ray-cast hit: result true, the collider's object, point, normal, distance.
  static HitData RayCastHitToHitData(const eng::RaycastHit& rayCastHit);

  // Applies one hit. The projectile record is passed on unchanged: whatever is hit decides what the
  // damage does to it. A hit on the player counts only on the player's root object (its child
  // colliders, the weapon for instance, do nothing); a hit on any part of a vehicle goes to the
  // vehicle's root; figures, buildings and destructibles take hits on their own object; the ground
  // ("Default") and buildings that nothing can damage show a ricochet.
  static void ProjectileDamage(const ProjectileData& projectileData, const HitData& hitData);

  // The object that owns a hit on that collider's object, or nullptr when hits there damage nothing.
  static eng::GameObject* DamagedObject(eng::GameObject& hitObject);

  // The flight component class of a kind ("DefaultBullet", "Rocket", "Missile", "Shell", "Bomb",
  // "Grenade"), or empty for a kind that has none.
  static std::string_view FlightClassOf(std::string_view type);
  // Whether the flight of that class ends in a blast (everything but bullets), and that blast.
  static bool Explodes(std::string_view flightClass);
  static Blast BlastOf(std::string_view flightClass, const ProjectileData& projectileData);
  // Sets off a blast at the point: its explosion, then its area damage.
  static void Explode(const Blast& blast, eng::Vector3 position, eng::Handle<eng::GameObject> sender);

  // Bookkeeping of the flying count: a flight that started returns a token for its end, which counts
  // only once and only if no Reset came between.
  static uint32_t FlightStarted();
  static void FlightEnded(uint32_t& token);

  // Clears the class-wide values and counters and puts the game's impact effects back into addImpact
  // (between levels and tests).
  static void Reset();
  static void InstallImpacts();

  // The object "Projectiles" that flying projectiles are parented to, made at level start.
  static eng::GameObject* projectileHolder() { return projectileHolder_.get(); }

 private:
  inline static eng::Handle<eng::GameObject> projectileHolder_;
  inline static std::set<std::string, std::less<>> reportedKinds_;
  inline static uint32_t flightEpoch_ = 1;

  static void ShowImpact(const std::string& impact, const HitData& hitData);
  static void CountHit(std::string_view branch);
  // Makes the flying object of a shot not resolved at once.
  static void Launch(const std::string& type, std::string_view flightClass, const ProjectileData& record,
                     const HitData& hitData);
  // The object for a prefab: from its pool, else loaded; nullptr when neither has one.
  static eng::GameObject* TakeObject(const std::string& prefab);
  static void ReportOnce(const std::string& type, const std::string& message);
};

}  // namespace tolvar
