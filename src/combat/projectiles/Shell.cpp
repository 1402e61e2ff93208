/*
 * Moves shells and bombs by rigid body physics instead of by hand. InitializeSpecific readies the
 * body and has the virtual Launch set it going; PhysicsStep then derives direction and facing from
 * the distance really covered, and Update casts a ray along that direction to find the hit. Launch
 * is all that Bomb changes.
 */
#include "combat/projectiles/Shell.h"

#include <cmath>

#include "combat/projectiles/ProjectileManager.h"
#include "core/audio/AudioManager.h"
#include "core/loading/Loader.h"
#include "core/pools/PoolManager.h"
#include "core/startup/Scripts.h"
#include "platform/base/Random.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {

void SetTrailEmission(eng::GameObject& trail, bool on) {
  for (eng::ParticleSystem* p : trail.GetComponentsInChildren<eng::ParticleSystem>(true)) p->SetEmissionEnabled(on);
  for (eng::TrailRenderer* r : trail.GetComponentsInChildren<eng::TrailRenderer>(true)) r->SetEmitting(on);
}

// Looks at particle systems alone, so a trail made only of trail renderers reports false.
bool Emitting(eng::GameObject& trail) {
  for (eng::ParticleSystem* p : trail.GetComponentsInChildren<eng::ParticleSystem>(true)) {
    if (p->emissionEnabled()) return true;
  }
  return false;
}

}  // namespace

// The upward part equals the horizontal distance h, which gives the 45 degrees. On level ground
// with an offset of (30, 0, 40) and gravity 8, h is 50 and the speed is sqrt(50 * 8) = 20. The
// absolute values keep the root's argument from going negative.
eng::Vector3 Shell::LobVelocity(eng::Vector3 from, eng::Vector3 to, float gravity) {
  const eng::Vector3 d = to - from;
  const float h = eng::Vector3(d.x, 0, d.z).Magnitude();
  return eng::Vector3(d.x, h, d.z).Normalized() * std::sqrt(std::fabs(d.y + h) * std::fabs(gravity));
}

void Shell::InitializeSpecific() {
  layerMask = ProjectileManager::projectileLayerMask;
  trailActive = false;
  eng::Transform& t = transform();
  t.Translate(projectileData.direction, eng::Space::World);
  if (!GetComponent<eng::Collider>()) gameObject().AddComponent<eng::BoxCollider>();
  eng::Rigidbody* body = GetComponent<eng::Rigidbody>();
  if (!body) body = &gameObject().AddComponent<eng::Rigidbody>();
  // Collisions cannot tumble the body; its facing is left to PhysicsStep.
  body->SetConstraints(eng::kFreezeRotation);
  body_ = body;
  Launch(*body);
  // Taken after the shift along direction, so the first physics step does not count that shift as
  // flight.
  previousPosition = t.position();
  trail.reset();
  if (eng::GameObject* copy = Loader::LoadTemplate("Effects/MammothTankGrenadeTrail_Prefab")) {
    copy->transform().SetParent(&t, false);
    copy->transform().SetLocalPositionAndRotation(eng::Vector3(), eng::Quaternion::Identity());
    SetTrailEmission(*copy, false);
    trail = copy;
  }
}

void Shell::Launch(eng::Rigidbody& body) {
  const eng::Vector3 position = transform().position();
  const eng::GameObject* target = projectileData.target.get();
  const eng::Vector3 aim = target ? target->transform().position() : position - eng::Vector3::Up() * 100.0f;
  // The offset goes only into the calculation: the shell still starts at its own position, so its
  // whole arc is displaced by up to 12 units.
  const eng::Vector3 offset = eng::Random::InsideUnitSphere() * 12.0f;
  body.SetVelocity(LobVelocity(position + offset, aim, eng::Physics::gravity().Magnitude()));
}

// Reads neither target nor aim point, so the bomb's path depends on how it is turned at launch.
void Bomb::Launch(eng::Rigidbody& body) { body.AddForce(transform().up() * 450.0f); }

// A step from (0, 10, 0) to (3, 6, 0) gives the direction (0.6, -0.8, 0). Without movement the
// direction becomes zero, the old facing is kept and Update casts no ray.
void Shell::PhysicsStep() {
  if (finished_) return;
  eng::Transform& t = transform();
  const eng::Vector3 moved = (t.position() - previousPosition).Normalized();
  projectileData.direction = moved;
  if (moved.SqrMagnitude() > 0) t.SetRotation(eng::Quaternion::LookRotation(moved) * eng::Quaternion::Euler(90, 0, 0));
  previousPosition = t.position();
}

void Shell::Update() {
  if (Paused() || finished_) return;
  const float dt = engine().time().deltaTime();
  ProjectileData& d = projectileData;
  d.position = transform().position();
  const eng::Rigidbody* body = body_.get();
  // Here speed is the distance covered in this frame, not per second as for rockets: 30 units per
  // second at 0.02 s gives 0.6, and a ray of 1.6.
  d.speed = (body ? body->velocity().Magnitude() : 0.0f) * dt;
  if (d.direction.SqrMagnitude() > 0 && CastFlightRay(d.speed + 1)) {
    hitData = ProjectileManager::RayCastHitToHitData(rayCastHit);
    ProjectileManager::Explode(ProjectileManager::BlastOf(className(), d), d.position, d.sender);
    if (eng::GameObject* t = trail.get()) {
      // Detached before Destroy gives up the shell, so the trail can fade for a second where it
      // is.
      t->transform().SetParent(nullptr, true);
      SetTrailEmission(*t, false);
      engine().Destroy(*t, 1.0f);
      trail.reset();
    }
    Destroy();
    return;
  }
  // The flag flips on each frame that gets this far, so the trail is looked at every other time,
  // beginning with the first.
  trailActive = !trailActive;
  if (eng::GameObject* t = trail.get(); t && trailActive && !Emitting(*t)) SetTrailEmission(*t, true);
  d.lifetime -= dt;
  // A shell that outlives its time ends without a blast.
  if (d.lifetime <= 0) Destroy();
}

void Shell::Destroy() {
  if (finished_) return;
  // Set before the rest, so a second call does nothing and the object is handed back once.
  finished_ = true;
  EndFlight();
  if (projectileData.sound != "None" && Scripts::audioManager) Scripts::audioManager->StopSFX(projectileData.sound);
  // Made for one flight: it goes away, unless it came from a pool after all.
  PoolManager::ReturnObjectToPool(projectileData.prefab, gameObject());
}

}  // namespace tolvar
