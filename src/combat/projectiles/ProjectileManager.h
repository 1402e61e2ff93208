#pragma once
// The one damage dispatch of the game: a hit found by a flying shot, an immediate hit or a gun that
// casts its own ray is turned into a Damage call on what was hit. The hit object's layer says which
// object owns the hit (the collider's own object, or a vehicle's root); whatever Damageable that
// object carries takes the damage and names the impact to show.
#include <cstdint>
#include <string>

#include "combat/characters/Character.h"
#include "combat/projectiles/HitData.h"
#include "combat/projectiles/ProjectileData.h"
#include "core/utilities/GameLayers.h"
#include "core/utilities/Seam.h"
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

  // Shows the impact effect of that name at the hit.
  inline static Seam<void(const std::string& impact, const HitData& hit)> addImpact{"ProjectileManager.addImpact"};
  // Makes the flying object of a shot that was not resolved at once (pooled or loaded object, the
  // flight component of its kind, parented to the holder).
  inline static Seam<void(const std::string& type, const ProjectileData&, const HitData&)> launchProjectile{
      "ProjectileManager.launchProjectile"};

  // How far in front of the launch point a flying projectile starts.
  static constexpr float kLaunchOffset = 2.2f;

  // The one entry for shots. A kind missing from the shared "Projectiles" section does nothing. The
  // record is the kind's data plus the launch values; a hit aimed at no further than one frame of
  // travel is applied at once and no object is made. Hits closer than kLaunchOffset are applied at
  // once too, at any frame time: the flying object would start beyond them (bullet time).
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
  // and walls ("Default") show a ricochet.
  static void ProjectileDamage(const ProjectileData& projectileData, const HitData& hitData);

  // The object that owns a hit on that collider's object, or nullptr when hits there damage nothing.
  static eng::GameObject* DamagedObject(eng::GameObject& hitObject);

  // Clears the class-wide values and hooks (between levels and tests).
  static void Reset();

  // The object "Projectiles" that flying projectiles are parented to, made at level start.
  static eng::GameObject* projectileHolder() { return projectileHolder_.get(); }

 private:
  inline static eng::Handle<eng::GameObject> projectileHolder_;

  static void ShowImpact(const std::string& impact, const HitData& hitData);
};

}  // namespace tolvar
