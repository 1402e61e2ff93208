/*
 * Runs one blast as a sphere that is stepped once per frame. Initialize must come first: it copies
 * the blast's data, builds the hit record and notes the frame. Update then lets Step through,
 * which queries the physics world, passes each newly reached object to Reach, and finally ages the
 * blast for the next frame. Reach pushes the body, completes the shared record for that target and
 * gives it to AreaDamageManager::AreaDamage, which finds who takes the damage.
 */
#include "combat/explosions/AreaDamage.h"

#include <algorithm>

#include "combat/explosions/AreaDamageManager.h"
#include "combat/projectiles/ProjectileManager.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {

// How far below the centre the push comes from: bodies are thrown up and out, not along the ground.
constexpr float kPushDepth = 7;
constexpr float kPushScale = 8;

}  // namespace

AreaDamage::AreaDamage() : layerMask(ProjectileManager::projectileLayerMask) {}

void AreaDamage::Initialize(const AreaDamageData& data, eng::Handle<eng::GameObject> sender) {
  areaDamageData = data;
  damagedList.clear();
  hitData = HitData{};
  projectileData = ProjectileData{};
  const DicEntry* section = Data::Shared.Find("Projectiles");
  const DicEntry* entry = section ? section->d().Find("AreaDamage") : nullptr;
  if (entry) {
    GenericFunctionsScript::ParseDictionaryToClass(entry->d(), projectileData);
  } else {
    AreaDamageManager::ReportMissing("Projectiles -> AreaDamage",
                                     "[AreaDamage] Initialize. The shared data has no entry Projectiles -> AreaDamage; "
                                     "blasts hand their targets a plain record.");
  }
  // Set after the parse, so the blast's own values replace whatever the entry gave for these
  // fields.
  projectileData.startPosition = data.position;
  // Where the blast came from, for targets that turn to face their killer's shot.
  projectileData.position = data.position;
  projectileData.direction = eng::Vector3::Up();
  projectileData.sender = sender;
  projectileData.strength = data.strength;
  layerMask = ProjectileManager::projectileLayerMask;
  transform().SetPosition(data.position);
  startFrame_ = engine().time().frameCount();
  spent_ = false;
}

void AreaDamage::Update() {
  if (Data::pause || spent_) return;
  // Made during this frame (often by the damage of another blast): it starts on the next.
  if (engine().time().frameCount() == startFrame_) return;
  Step(engine().time().deltaTime());
}

// Compares live objects by address; a handle whose object has gone gives null and so matches
// nothing.
bool AreaDamage::Damaged(const eng::GameObject& object) const {
  return std::any_of(damagedList.begin(), damagedList.end(),
                     [&](const eng::Handle<eng::GameObject>& h) { return h.get() == &object; });
}

void AreaDamage::Step(float deltaTime) {
  AreaDamageData& d = areaDamageData;
  // Tested before the ageing below, so the step after the damage runs out ends the blast. With
  // damage 10, life 0.3, radius 3 to 15 and steps of 0.15, the steps deal 10 at radius 3, then 5
  // at radius 9, and the third destroys the object.
  if (d.damage <= 0) {
    spent_ = true;
    engine().Destroy(gameObject());
  } else {
    eng::SphereOverlap query{d.position, d.radius, layerMask};
    eng::Physics::World().OverlapSphere(query, found_);
    // Handles first: damage below may destroy any of these objects.
    reached_.clear();
    // An object with several colliders in the sphere is listed once; damagedList does the same
    // across frames.
    for (auto it = found_.rbegin(); it != found_.rend(); ++it) {
      eng::GameObject& object = (*it)->gameObject();
      if (std::none_of(reached_.begin(), reached_.end(),
                       [&](const eng::Handle<eng::GameObject>& h) { return h.get() == &object; })) {
        reached_.emplace_back(&object);
      }
    }
    for (const eng::Handle<eng::GameObject>& handle : reached_) {
      eng::GameObject* object = handle.get();
      if (!object || Damaged(*object)) continue;
      damagedList.emplace_back(object);
      Reach(*object);
    }
  }
  d.lifeTime -= deltaTime;
  // A life of zero gives 0 here, so such a blast works for one step at its start radius and is
  // then spent.
  d.lifePercentage = d.sourceLifeTime > 0 ? d.lifeTime / d.sourceLifeTime : 0;
  const float grown = std::max(0.0f, 1 - d.lifePercentage);
  d.damage = d.sourceDamage * d.lifePercentage;
  d.radius = d.start + grown * d.size;
}

void AreaDamage::Reach(eng::GameObject& object) {
  const AreaDamageData& d = areaDamageData;
  const eng::Vector3 at = object.transform().position();
  // Bodies that are missing or kinematic get no push but still take the damage below.
  if (eng::Rigidbody* body = object.GetComponent<eng::Rigidbody>(); body && !body->isKinematic()) {
    // A body level with the centre and 7 away is pushed up at 45 degrees; one right at the centre
    // goes straight up.
    const eng::Vector3 from = d.position - eng::Vector3::Up() * kPushDepth;
    const eng::Vector3 dir = (at - from).Normalized();
    // The mass factor makes light and heavy bodies gain the same speed. Mass 2, strength 5 and
    // half the life left give 2 * 5 * 8 * 0.5 = 40.
    const float k = body->mass() * d.strength * kPushScale * d.lifePercentage;
    // One physics step of force: a bullet-time step, a tenth as long, pushes a tenth as hard.
    body->AddForce(dir * k);
    // The push direction turned by roughly 90 degrees about the vertical: its level part lies
    // across the push, so the body tumbles.
    const float turn = 90.0f + static_cast<float>(eng::Random::Range(-20, 21));
    body->AddTorque(eng::Quaternion::AngleAxis(turn, eng::Vector3::Up()) * dir * k);
  }
  // One record serves all targets, so the parts that differ are rewritten each time. The direction
  // runs from the blast's centre, not from the lower point used for the push.
  projectileData.damage = d.damage;
  projectileData.lifePercentage = d.lifePercentage;
  projectileData.direction = (at - d.position).Normalized();
  hitData.gameObject = &object;
  hitData.result = true;
  hitData.position = at;
  hitData.distance = eng::Vector3::Distance(at, d.position);
  AreaDamageManager::AreaDamage(projectileData, hitData);
}

}  // namespace tolvar
