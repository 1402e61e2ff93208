/*
 * Shapes a figure at set-up and handles what happens to it once it is killed. A killer first asks
 * ThrowsTheBody whether the shot throws the figure, calls ThrowAsOneBody if so, and ends with
 * ReleaseRemains in either case.
 */
#include "actors/NpcBody.h"

#include "actors/Enemy.h"
#include "combat/pickups/PickUpManager.h"
#include "combat/projectiles/ImpactManager.h"
#include "platform/animation/ProceduralPose.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace tolvar {

void ShapeCityFigure(Character& figure) {
  if (eng::CharacterController* capsule = figure.characterController()) {
    // Centre 1.07 and height 2 make the capsule span 0.07 to 2.07 above the figure's origin.
    capsule->SetCenter({0, 1.07f, 0});
    capsule->SetSlopeLimit(45);
    capsule->SetRadius(0.25f);
    capsule->SetHeight(2);
  }
  figure.gameObject().SetLayerRecursively(eng::Layers::NameToLayer("Enemies"));
}

bool ThrowsTheBody(const ProjectileData& shot) { return shot.strength * shot.lifePercentage >= 1; }

void ThrowAsOneBody(Character& figure, const ProjectileData& shot) {
  eng::Transform& t = figure.transform();
  eng::Vector3 from = shot.position;
  // Levelled to the figure's own height, the shot's position turns the figure without tipping it;
  // a shot from straight above leaves no direction, so the rotation stays.
  from.y = t.position().y;
  if ((from - t.position()).SqrMagnitude() > 0) t.LookAt(from);
  eng::GameObject& go = figure.gameObject();
  // The limbs go loose, not held as they were when the shot struck.
  if (auto* pose = go.GetComponent<eng::ProceduralPose>()) pose->GoLimp();
  auto& box = go.AddComponent<eng::BoxCollider>();
  // As deep as the chest, so the fallen figure lies on its back or front, not above the ground.
  box.SetSize({0.5f, 1.8f, 0.3f});
  // Half of the 1.8 height, so the box's underside sits at the figure's origin.
  box.SetCenter({0, 0.9f, 0});
  auto& body = go.AddComponent<eng::Rigidbody>();
  body.SetMass(kThrownBodyMass);
  body.SetDrag(0.9f);
  body.SetAngularDrag(0.6f);
  ImpactManager::ImpactForce(body, shot.direction, shot.strength);
}

void ReleaseRemains(Character& figure) {
  const CharacterData& data = figure.characterData;
  const eng::Vector3 at = figure.transform().position();
  if (!data.spawners.empty()) Enemy::addSpawners(at, data.spawners);
  if (!data.pickUps.empty()) PickUpManager::AddPickUps(at, data.pickUps);
  figure.engine().Destroy(figure.gameObject(), kNpcBodyLifetime);
  // The kill is reported at once, while the body still lies there.
  Enemy::processTarget(figure.type, data.score);
}

}  // namespace tolvar
