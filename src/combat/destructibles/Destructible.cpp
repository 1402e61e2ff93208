/*
 * Wears an object down by damage and, once its health is used up, breaks it exactly once. Damage
 * and both forms of Kill meet in one routine guarded by the destroyed flag. That routine measures
 * the object, replaces it with debris or flings it whole, then starts its explosion, area damage,
 * spawners and pick-ups, and finally reports the target to DestructibleManager. Initialize has to
 * run first, since all of this reads the record it copies.
 */
#include "combat/destructibles/Destructible.h"

#include <algorithm>

#include "combat/destructibles/DestructibleManager.h"
#include "combat/projectiles/ProjectileManager.h"
#include "core/loading/Loader.h"
#include "platform/animation/Animator.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {

constexpr const char* kDebrisMaterial = "Effects/Debris_Material";

// Where the object stands and how far it reaches: its colliders' bounds (its renderers' without any).
eng::Bounds ExtentOf(const eng::GameObject& object) {
  bool any = false;
  // With neither colliders nor renderers the result stays a box of zero size at the object's
  // position, which Kill allows for when it spreads pick-ups.
  eng::Bounds bounds{object.transform().position(), {}};
  for (const eng::Collider* collider : object.GetComponents<eng::Collider>()) {
    const eng::Bounds b = collider->bounds();
    // The first box replaces the starting point; merely growing from it would stretch the result
    // to the object's origin, which may lie outside its shape.
    if (!any) bounds = b;
    bounds.Encapsulate(b);
    any = true;
  }
  if (!any) {
    for (const eng::MeshRenderer* renderer : object.GetComponents<eng::MeshRenderer>()) {
      const eng::Bounds b = renderer->bounds();
      if (!any) bounds = b;
      bounds.Encapsulate(b);
      any = true;
    }
  }
  return bounds;
}

}  // namespace

void Destructible::Initialize(const DestructibleData& data) {
  destructibleData = data;
  destructible = data.type;
  // A negative layer means none has been set, and the object keeps its own.
  if (DestructibleManager::destructibleLayer >= 0) gameObject().SetLayer(DestructibleManager::destructibleLayer);
  if (!destructibleData.dynamic) InitializeSpecific();
}

// The impact is named even for an object already destroyed, but killed is true only for the hit
// that breaks it. With health 10, a shot of 4 leaves 6 and the next shot of 6 reaches 0 and kills.
DamageResult Destructible::Damage(const ProjectileData& shot, const HitData& hit) {
  DamageResult result;
  result.impact = destructibleData.impact;
  if (destructibleData.destroyed) return result;
  destructibleData.health -= shot.damage;
  if (destructibleData.health <= 0) {
    Kill(shot, hit);
    result.killed = true;
  }
  return result;
}

void Destructible::Kill() { Kill(ProjectileData{}, HitData{}); }

void Destructible::Kill(const ProjectileData& shot, const HitData& hit) {
  (void)shot;
  (void)hit;
  if (destructibleData.destroyed) return;
  // Set before any effect starts, so that a blast which damages this same object again returns
  // early instead of breaking it twice.
  destructibleData.destroyed = true;
  ++DestructibleManager::destructiblesBroken;
  eng::GameObject& object = gameObject();
  // FlingSelf may put a moving body on this object, and physics engines commonly require mesh
  // colliders on moving bodies to be convex.
  for (eng::MeshCollider* mesh : object.GetComponents<eng::MeshCollider>()) mesh->SetConvex(true);

  // Measured before BreakIntoPieces disables the colliders; the pieces and the pick-up radius both
  // depend on it.
  const eng::Bounds extent = ExtentOf(object);
  if (eng::GameObject* holder = DestructibleManager::debrisHolder()) {
    object.transform().SetParent(&holder->transform(), true);
  }
  const eng::Vector3 position = object.transform().position();
  if (!BreakIntoPieces(extent.center, extent.extents)) FlingSelf();

  // Objects with this word in their name skip the explosion and area damage and play their death
  // animation instead, if they have an animator.
  if (object.name().find("Angela") == std::string::npos) {
    if (destructibleData.explosion != "None") ProjectileManager::addExplosion(destructibleData.explosion, position);
    if (destructibleData.areaDamage != "None") {
      ProjectileManager::addAreaDamage(destructibleData.areaDamage, position, {});
    }
  } else if (eng::Animator* animator = object.GetComponent<eng::Animator>()) {
    animator->SetBool("Death", true);
  }

  if (!destructibleData.spawners.empty()) DestructibleManager::addSpawners(position, destructibleData.spawners);
  if (!destructibleData.pickUps.empty()) {
    // Around the object within its reach; a wagon killed without a collider drops within 1.
    const float radius = extent.extents.Magnitude() > 0 ? extent.extents.Magnitude() : 1.0f;
    // The radius is half the box's diagonal: extents of 2, 1 and 2 give 3.
    DestructibleManager::addPickUps(position, destructibleData.pickUps, radius);
  }

  // A negative lifetime leaves the remains in place; zero or more removes them after that delay.
  if (destructibleData.lifetime >= 0) {
    engine().Destroy(object, destructibleData.lifetime);
    if (eng::Rigidbody* body = object.GetComponent<eng::Rigidbody>()) body->SetVelocity({});
  }
  DestructibleManager::processTarget(destructibleData.type, destructibleData.score);
}

// Throws the object itself when there are no pieces to show, reusing its body or adding one and
// resetting whatever the template had set on it.
void Destructible::FlingSelf() {
  eng::GameObject& object = gameObject();
  eng::Rigidbody* body = object.GetComponent<eng::Rigidbody>();
  if (!body) body = &object.AddComponent<eng::Rigidbody>();
  body->SetKinematic(false);
  body->SetDensity(1);
  body->SetDrag(0);
  body->SetAngularDrag(0.05f);
  body->SetUseGravity(true);
  body->SetConstraints(0);
  body->SetVelocity({});
  body->SetAngularVelocity({});
  // Read after SetDensity, which determines the mass. Torque and force are multiplied by it so
  // that heavy and light objects rise alike: a draw of 1000 on mass 3 gives a force of 3000, again
  // an acceleration of 1000.
  const float mass = body->mass();
  // One random draw per statement: the operands of one expression are evaluated in an order that
  // differs between compilers, and a run must play the same whichever built it.
  const eng::Vector3 spinAxis = eng::Random::OnUnitSphere();
  const float spin = static_cast<float>(eng::Random::Range(200, 400));
  body->AddRelativeTorque(spinAxis * spin * mass);
  body->AddForce(eng::Vector3::Up() * static_cast<float>(eng::Random::Range(800, 1500)) * mass);
  if (eng::Renderer* renderer = object.GetComponent<eng::Renderer>()) {
    if (auto material = Loader::LoadMaterial(kDebrisMaterial)) renderer->SetSharedMaterial(material);
  }
}

// Returns false, with the object untouched, when no debris is configured or its template is
// missing; Kill then flings the object instead.
bool Destructible::BreakIntoPieces(eng::Vector3 centre, eng::Vector3 extents) {
  const DestructibleData& d = destructibleData;
  if (d.debris == "None" || d.debrisCount <= 0) return false;
  eng::Engine& e = engine();
  const std::string path = "Props/" + d.debris + "_Prefab";
  if (!e.resources().Exists("Prefabs/" + path, eng::ResourceKind::Template)) {
    eng::Log::Error("[Destructible] " + gameObject().name() + ": no debris template Prefabs/" + path +
                    "; the object itself is flung");
    return false;
  }
  eng::GameObject& object = gameObject();
  // The pieces take the colour of what broke.
  const eng::Renderer* look = object.GetComponent<eng::Renderer>();
  const eng::Color tint = look ? look->color() : eng::Color::White();
  eng::GameObject* holder = DestructibleManager::debrisHolder();
  for (int i = 0; i < d.debrisCount; ++i) {
    eng::GameObject* piece = Loader::LoadTemplate(path);
    if (!piece) break;
    // Braces evaluate their elements from left to right, so these three draws keep a fixed order
    // even in one statement. A half-height of 2 places pieces from 1.2 below the centre to 1.6
    // above it.
    const eng::Vector3 offset{eng::Random::Range(-1.0f, 1.0f) * extents.x, eng::Random::Range(-0.6f, 0.8f) * extents.y,
                              eng::Random::Range(-1.0f, 1.0f) * extents.z};
    piece->transform().SetPositionAndRotation(centre + offset, eng::Random::RotationUniform());
    if (DestructibleManager::debrisLayer >= 0) piece->SetLayerRecursively(DestructibleManager::debrisLayer);
    if (holder) piece->transform().SetParent(&holder->transform(), true);
    for (eng::Renderer* renderer : piece->GetComponentsInChildren<eng::Renderer>(true)) {
      renderer->SetColor(eng::Color(tint.r * 0.85f, tint.g * 0.85f, tint.b * 0.85f, tint.a));
    }
    eng::Rigidbody* body = piece->GetComponent<eng::Rigidbody>();
    if (!body) body = &piece->AddComponent<eng::Rigidbody>();
    // Out from the middle and up, as from a burst inside.
    eng::Vector3 out = offset;
    out.y = 0;
    // A piece almost straight above or below the centre has no usable horizontal direction to
    // normalize, so it gets a random one.
    out = out.Magnitude() > 1e-4f ? out.Normalized() : eng::Random::OnUnitSphere();
    const float outSpeed = eng::Random::Range(2.0f, 5.0f);
    const float upSpeed = eng::Random::Range(3.0f, 7.0f);
    body->SetVelocity(out * outSpeed + eng::Vector3::Up() * upSpeed);
    const eng::Vector3 tumbleAxis = eng::Random::OnUnitSphere();
    const float tumble = eng::Random::Range(4.0f, 12.0f);
    body->SetAngularVelocity(tumbleAxis * tumble);
    // The extra delay staggers the removal: with a lifetime of 5, pieces vanish between 5 and 5.5
    // rather than all at once.
    if (d.lifetime >= 0) e.Destroy(*piece, d.lifetime + eng::Random::Range(0.0f, 0.5f));
  }
  // The whole object gives way to its pieces: nothing of it is drawn or hit any more.
  for (eng::Renderer* renderer : object.GetComponentsInChildren<eng::Renderer>(true)) renderer->SetEnabled(false);
  for (eng::Collider* collider : object.GetComponentsInChildren<eng::Collider>(true)) collider->SetEnabled(false);
  return true;
}

}  // namespace tolvar
