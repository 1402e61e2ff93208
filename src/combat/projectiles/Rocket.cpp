/*
 * Flies rockets and missiles frame by frame: InitializeSpecific sets up one flight, and Update
 * casts a ray, steers, moves and ages the object. A flight ends through Explode, which sets off
 * the blast and then calls Destroy, or through Destroy alone. The flag finished_ makes the first
 * ending the only one. Missile reuses all of this and changes just the choices about homing and
 * the trail.
 */
#include "combat/projectiles/Rocket.h"

#include "combat/projectiles/ImpactManager.h"
#include "combat/projectiles/ProjectileManager.h"
#include "core/audio/AudioManager.h"
#include "core/loading/Loader.h"
#include "core/pools/PoolManager.h"
#include "core/startup/Scripts.h"
#include "core/utilities/GameLayers.h"
#include "platform/base/Random.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {

void SetTrailEmission(eng::GameObject& trail, bool on) {
  for (eng::ParticleSystem* p : trail.GetComponentsInChildren<eng::ParticleSystem>(true)) p->SetEmissionEnabled(on);
  for (eng::TrailRenderer* r : trail.GetComponentsInChildren<eng::TrailRenderer>(true)) r->SetEmitting(on);
}

// The mask holds one bit per layer: an object on layer 8 passes when bit 8 is set.
bool OnHomingLayer(const eng::GameObject& object) { return (kMissileHomingLayerMask >> object.layer()) & 1u; }

}  // namespace

// The distance is set anew here because a pooled rocket still holds the value of its last flight.
// Homing is decided once, so a missile launched without a fitting target flies straight to the
// end.
void Rocket::InitializeSpecific() {
  trailEnabled = false;
  distance = 500;
  homeTo = WillHome();
  if (homeTo) {
    // Launched a little off the aim, so that the steering shows.
    const float pitch = static_cast<float>(eng::Random::Range(-15, -5));
    const float roll = static_cast<float>(eng::Random::Range(-7, 7));
    transform().Rotate(eng::Vector3(pitch, 0, roll));
    // Update moves along direction, so it has to follow the tilt.
    projectileData.direction = transform().up();
  }
  AttachTrail();
}

void Rocket::AttachTrail() {
  trail.reset();
  eng::GameObject* copy = Loader::LoadTemplate("Effects/" + TrailPrefab() + "_Prefab");
  if (!copy) return;
  copy->transform().SetParent(&transform(), false);
  copy->transform().SetLocalPositionAndRotation(eng::Vector3(), eng::Quaternion::Identity());
  // The trail stays silent until the first unpaused Update switches it on.
  SetTrailEmission(*copy, false);
  trail = copy;
}

void Rocket::Update() {
  if (Paused() || finished_) return;
  const float dt = engine().time().deltaTime();
  ProjectileData& d = projectileData;
  if (!trailEnabled) {
    trailEnabled = true;
    if (eng::GameObject* t = trail.get()) SetTrailEmission(*t, true);
  }
  // The ray is cast before the move and reaches 0.1 past it: at speed 50 and a frame of 0.02 s it
  // is 1.1 long for a step of 1.0.
  if (CastFlightRay(d.speed * dt + 0.1f)) {
    hitData = ProjectileManager::RayCastHitToHitData(rayCastHit);
    Explode();
    return;
  }
  eng::Transform& t = transform();
  if (homeTo) {
    TrackTarget();
    const eng::Vector3 toAim = d.endPosition - t.position();
    if (toAim.SqrMagnitude() > 0) {
      // LookRotation points the z axis at the aim; the extra 90 degrees about x bring the up axis,
      // which is the flight axis, there instead.
      const eng::Quaternion facing = eng::Quaternion::LookRotation(toAim) * eng::Quaternion::Euler(90, 0, 0);
      // Turns by a share of the remaining angle, a tenth at 0.02 s, so the path bends towards the
      // aim.
      t.SetRotation(eng::Quaternion::Slerp(t.rotation(), facing, dt * 5));
      d.direction = t.up();
    }
    if (PassedAim(eng::Vector3::Distance(t.position(), d.endPosition))) {
      Explode();
      return;
    }
  } else {
    t.Rotate(eng::Vector3::Up(), 45 * dt);
  }
  t.Translate(d.direction * (d.speed * dt), eng::Space::World);
  UpdateLife(dt);
}

void Rocket::ReleaseTrail(bool makeHolder) {
  if (eng::GameObject* t = trail.get()) {
    // The smoke stays where it was made and fades.
    eng::GameObject* holder = makeHolder ? ImpactManager::EffectsHolder() : ImpactManager::impactHolder();
    // Keeps the world pose, and comes before the rocket goes to its pool, or the trail would go
    // with it.
    t->transform().SetParent(holder ? &holder->transform() : nullptr, true);
    SetTrailEmission(*t, false);
    engine().Destroy(*t, TrailLinger());
  }
  trail.reset();
}

void Rocket::OnDestroy() {
  ReleaseTrail(false);  // no new objects while the scene may be going
  Projectile::OnDestroy();
}

// Remembers the nearest distance so far: after 12 and 9, a distance of 10 counts as passed, while
// another 9 does not.
bool Rocket::PassedAim(float newDistance) {
  if (newDistance > distance) return true;
  distance = newDistance;
  return false;
}

void Rocket::Explode() {
  if (finished_) return;
  // The blast comes first, while the object still holds this flight's position and data.
  ProjectileManager::Explode(ProjectileManager::BlastOf(className(), projectileData), transform().position(),
                             projectileData.sender);
  Destroy();
}

void Rocket::Destroy() {
  if (finished_) return;
  finished_ = true;
  EndFlight();
  ReleaseTrail(true);
  if (projectileData.sound != "None" && Scripts::audioManager) Scripts::audioManager->StopSFX(projectileData.sound);
  PoolManager::ReturnObjectToPool(projectileData.prefab, gameObject());
}

bool Missile::WillHome() const {
  const eng::GameObject* target = projectileData.target.get();
  return target && OnHomingLayer(*target);
}

// When the target is gone or leaves those layers, endPosition keeps its last known place and the
// missile goes on steering there.
void Missile::TrackTarget() {
  const eng::GameObject* target = projectileData.target.get();
  if (target && OnHomingLayer(*target)) projectileData.endPosition = target->transform().position();
}

}  // namespace tolvar
