/*
 * Flies a shot by hand, without a physics body: each Update first casts ahead, then either deals
 * damage and ends the flight or moves the object and ages it. Initialize must run before the first
 * Update and clears the flags left from an earlier flight. A hit and a spent life both go through
 * Destroy, which closes the flight count and returns the object to its pool. Destruction from
 * outside closes the count as well, through OnDestroy.
 */
#include "combat/projectiles/Projectile.h"

#include <vector>

#include "combat/projectiles/ProjectileManager.h"
#include "core/audio/AudioManager.h"
#include "core/pools/PoolManager.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {

// Whether the collider's object belongs to the shooter's tree.
bool PartOf(const eng::RaycastHit& hit, const eng::GameObject* sender) {
  const eng::GameObject* hitObject = hit.gameObject();
  // With no sender nothing counts as the shooter's, so no hit is passed over.
  return sender && hitObject && hitObject->transform().IsChildOf(sender->transform());
}

}  // namespace

Projectile::Projectile() : layerMask(ProjectileManager::projectileLayerMask) {}

void Projectile::Initialize(const ProjectileData& data) {
  projectileData = data;
  finished_ = false;
  firstRay_ = true;
  eng::Transform& t = transform();
  t.SetPosition(data.startPosition + data.direction * ProjectileManager::kLaunchOffset);
  t.LookAt(data.startPosition + data.direction * 10.0f);
  // LookAt aims the forward axis along the flight; the quarter turn about x brings the up axis
  // there instead.
  t.Rotate(eng::Vector3(90, 0, 0));
  projectileData.position = t.position();
  if (ProjectileManager::projectileLayer >= 0) gameObject().SetLayer(ProjectileManager::projectileLayer);
  if (flightToken_ == 0) flightToken_ = ProjectileManager::FlightStarted();
  InitializeSpecific();
}

void Projectile::Update() {
  if (Paused() || finished_) return;
  const float dt = engine().time().deltaTime();
  ProjectileData& d = projectileData;
  // The ray reaches slightly past the coming move: at speed 100 and a 0.02 second frame it is 2.1
  // units long for a step of 2.
  if (CastFlightRay(d.speed * dt + 0.1f)) {
    hitData = ProjectileManager::RayCastHitToHitData(rayCastHit);
    ProjectileManager::ProjectileDamage(d, hitData);
    Destroy();
    // The object is back in its pool by now and must not be moved or aged.
    return;
  }
  transform().Translate(d.direction * (d.speed * dt), eng::Space::World);
  UpdateLife(dt);
}

bool Projectile::CastFlightRay(float length) {
  const ProjectileData& d = projectileData;
  eng::RayQuery query;
  query.origin = transform().position();
  query.direction = d.direction;
  query.maxDistance = length;
  query.layerMask = layerMask;
  // From the second frame on the object is clear of the launch point, and a single ray from its
  // own position is enough.
  if (!firstRay_) {
    auto hit = eng::Physics::World().Raycast(query);
    if (hit) rayCastHit = *hit;
    return hit.has_value();
  }
  // From the launch point to where this frame's ray ends, past the shooter's own colliders.
  firstRay_ = false;
  // The end point is measured from the object and the start moved back to the launch point. An
  // object 1 unit ahead with a length of 2.1 gives a ray of 3.1.
  const eng::Vector3 end = query.origin + d.direction * length;
  query.origin = d.startPosition;
  query.direction = end - d.startPosition;
  query.maxDistance = query.direction.Magnitude();
  if (query.maxDistance <= 0) return false;
  // One buffer shared by all projectiles saves an allocation per launch; its contents last only
  // until the next first ray.
  static std::vector<eng::RaycastHit> hits;
  eng::Physics::World().RaycastAll(query, hits);
  const eng::GameObject* sender = d.sender.get();
  // The first hit outside the shooter's tree wins, so the result follows the order in which
  // RaycastAll lists them.
  for (const eng::RaycastHit& hit : hits) {
    if (PartOf(hit, sender)) continue;
    rayCastHit = hit;
    return true;
  }
  return false;
}

// Strength is taken before the frame's time is subtracted, so the first frame has full strength.
// With a life of 3 and frames of 0.5 the shares run 1, 0.83, 0.67.
bool Projectile::UpdateLife(float deltaTime) {
  ProjectileData& d = projectileData;
  d.position = transform().position();
  // A kind without a launch lifetime would divide by zero; it gets no strength instead.
  d.lifePercentage = d.sourceLifeTime > 0 ? d.lifetime / d.sourceLifeTime : 0.0f;
  d.strength = d.sourceStrength * d.lifePercentage;
  d.lifetime -= deltaTime;
  if (d.lifetime > 0) return false;
  Destroy();
  return true;
}

void Projectile::Destroy() {
  // A hit and a later call from elsewhere may both arrive; a second return to the pool would hand
  // in the same object twice.
  if (finished_) return;
  finished_ = true;
  EndFlight();
  if (projectileData.sound != "None" && Scripts::audioManager) Scripts::audioManager->StopSFX(projectileData.sound);
  PoolManager::ReturnObjectToPool(projectileData.prefab, gameObject());
}

void Projectile::EndFlight() {
  if (flightToken_ != 0) ProjectileManager::FlightEnded(flightToken_);
}

// An object destroyed in mid-flight never reaches Destroy, so its count is closed here.
void Projectile::OnDestroy() { EndFlight(); }

bool Projectile::Paused() { return Data::pause; }

}  // namespace tolvar
