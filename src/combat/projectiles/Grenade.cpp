/*
 * Works out a ballistic launch once, in Initialize, and leaves the flight to the physics body;
 * Update only burns the fuse and looks ahead along the current velocity. A ray hit and a burnt
 * fuse both lead to Explode, which closes the flight count, sets off the blast and returns the
 * object to its pool. finished_ keeps that to one time per Initialize, and flightToken_ pairs the
 * start of a flight with a single end.
 */
#include "combat/projectiles/Grenade.h"

#include <cmath>

#include "combat/projectiles/ProjectileManager.h"
#include "core/pools/PoolManager.h"
#include "core/startup/Data.h"
#include "core/utilities/ObjectExtensions.h"
#include "platform/base/Random.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace tolvar {

Grenade::Grenade() : layerMask(ProjectileManager::projectileLayerMask) {}

eng::Vector3 Grenade::ThrowVelocity(eng::Vector3 offset, float gravity) {
  const float length = offset.Magnitude();
  return eng::Vector3(offset.x, length, offset.z).Normalized() *
         std::sqrt(std::fabs(offset.y + length) * std::fabs(gravity));
}

void Grenade::Initialize(const ProjectileData& data, const HitData& aim) {
  projectileData = data;
  hitData = aim;
  finished_ = false;
  eng::Transform& t = transform();
  t.SetPosition(data.startPosition);
  if (ProjectileManager::projectileLayer >= 0) gameObject().SetLayer(ProjectileManager::projectileLayer);
  // Pooled copies lose their collider when they come back; a grenade needs one to bounce.
  if (!GetComponent<eng::Collider>()) gameObject().AddComponent<eng::SphereCollider>().SetRadius(0.15f);
  eng::Rigidbody* body = GetComponent<eng::Rigidbody>();
  if (!body) body = &gameObject().AddComponent<eng::Rigidbody>();
  body->SetAngularDrag(1);
  body_ = body;

  eng::Vector3 landing;
  // An aim hit at 30 units is thrown at directly; one at 40 is dropped in favour of the point
  // maxRange ahead of the camera. The launch direction serves only when there is no camera.
  if (aim.result && aim.distance <= maxRange) {
    landing = aim.position;
  } else if (const eng::Camera* camera = ObjectExtensions::activeCamera()) {
    const eng::Transform& view = camera->transform();
    landing = view.position() + view.forward() * maxRange;
  } else {
    landing = data.startPosition + data.direction * maxRange;
  }
  const float gravity = eng::Physics::gravity().Magnitude();
  // Sets the velocity outright, so nothing of a reused body's earlier motion remains.
  body->SetVelocity(ThrowVelocity(landing - t.position(), gravity) + ThrowerVelocity());
  const eng::Vector2 spin = eng::Random::InsideUnitCircle() * 100.0f;
  body->AddRelativeTorque(eng::Vector3(spin.x, spin.y, 0));
  // A second Initialize during the same flight must not count it twice.
  if (flightToken_ == 0) flightToken_ = ProjectileManager::FlightStarted();
}

eng::Vector3 Grenade::ThrowerVelocity() const {
  const eng::GameObject* thrower = projectileData.sender.get();
  // With the sender gone or never given, the hero's object stands in; without a character
  // controller the grenade inherits no speed.
  if (!thrower) thrower = engine().Find("Tolvar_Prefab");
  const eng::CharacterController* controller = thrower ? thrower->GetComponent<eng::CharacterController>() : nullptr;
  return controller ? controller->velocity() : eng::Vector3();
}

void Grenade::Update() {
  // Returning before the fuse is touched stops it from burning during a pause.
  if (Data::pause || finished_) return;
  deltaTime = engine().time().deltaTime();
  lifeTime -= deltaTime;
  const eng::Rigidbody* body = body_.get();
  const eng::Vector3 velocity = body ? body->velocity() : eng::Vector3();
  ray = eng::Ray(transform().position(), velocity);
  bool hit = false;
  // A body at rest has no direction to cast along, so only the fuse can set it off.
  if (velocity.SqrMagnitude() > 0) {
    // The travel of this frame, not of one physics step: at long frames a step-long ray misses walls.
    eng::RayQuery query{ray.origin, ray.direction, velocity.Magnitude() * deltaTime + 0.3f, layerMask};
    if (auto found = eng::Physics::World().Raycast(query)) {
      hit = true;
      hitData = ProjectileManager::RayCastHitToHitData(*found);
    }
  }
  if (hit || lifeTime <= 0) Explode();
}

void Grenade::Explode() {
  if (finished_) return;
  // Set before the blast, so that a blast leading back here finds the grenade already done.
  finished_ = true;
  EndFlight();
  ProjectileManager::Explode(ProjectileManager::BlastOf("Grenade", projectileData), transform().position(), {});
  PoolManager::ReturnObjectToPool(projectileData.prefab, gameObject());
}

void Grenade::EndFlight() {
  // FlightEnded zeroes the token, so OnDestroy after Explode lowers the count no further.
  if (flightToken_ != 0) ProjectileManager::FlightEnded(flightToken_);
}

void Grenade::OnDestroy() { EndFlight(); }

}  // namespace tolvar
