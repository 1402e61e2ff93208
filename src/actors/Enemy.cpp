#include "actors/Enemy.h"

#include <algorithm>
#include <vector>

#include "actors/CharacterEnemyInput.h"
#include "actors/NpcBody.h"
#include "combat/characters/CharacterAnimationEventCatcher.h"
#include "combat/pickups/PickUpManager.h"
#include "combat/projectiles/ImpactManager.h"
#include "core/audio/AudioManager.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/Random.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace tolvar {

void Enemy::InitializeSpecific() {
  allowInput = true;
  characterData.AI = true;
  ShapeCityFigure(*this);
  if (CharacterMotor* motor = characterMotor.get()) motor->jumping.enabled = false;

  // Placed at its spawner; the post is the spawner's spot plus the offset drawn for this spawn.
  if (eng::GameObject* spawner = spawnData.gameObject.get()) transform().SetPosition(spawner->transform().position());
  targetLocation = spawnData.position;

  auto& input = gameObject().AddComponent<CharacterEnemyInput>();
  controller = &input;
  input.Initialize();
  // The figure's own frame switches it on.
  input.SetEnabled(false);

  currentWeapon = characterData.weapon;
  BuildWeapon();
  spine = GenericFunctionsScript::FindChildWithTag(&gameObject(), "Spine");
}

void Enemy::BuildWeapon() {
  if (weapon) {
    weapon->SetHoldingPose(false);
    if (eng::GameObject* model = weapon->weaponModel.get()) engine().Destroy(*model);
  }
  // Enemy guns are named by their data key; a player's kind may be handed over by its class name.
  weapon = Weapon::Create(currentWeapon);
  if (!weapon) weapon = Weapon::Create("EnemyWeapon");
  CharacterData armed = characterData;
  armed.weapon = currentWeapon;
  weapon->Initialize(armed, gameObject(), animator.get());
  previousWeapon = currentWeapon;
}

void Enemy::Update() {
  if (IsDead()) return;
  CharacterMotor* motor = characterMotor.get();
  CharacterInputController* input = controller.get();
  if (motor) motor->SetEnabled(!Data::pause);
  if (Data::pause) {
    if (input) input->SetEnabled(false);
    return;
  }
  if (input) input->SetEnabled(allowInput);

  if (previousWeapon != currentWeapon) BuildWeapon();
  UpdateMovementAnimation();
  if (!input) return;
  // The aim is only wanted by the shot: it is taken in the frames one leaves.
  if (input->primaryFire && (!weapon || weapon->ShotDue(engine().time().deltaTime()))) Aim();
  if (weapon) weapon->Update(input->primaryFire, &hitData_);
}

void Enemy::Aim() {
  CharacterInputController* input = controller.get();
  hitData_.result = false;
  hitData_.position = {};
  hitData_.distance = 0;
  hitData_.gameObject = {};
  const eng::Vector3 origin = spine ? spine->transform().position() : transform().position() + eng::Vector3(0, 1.5f, 0);
  const eng::Vector3 direction = input->GetBulletDirection(origin);
  auto* world = engine().GetSystem<eng::PhysicsWorld>();
  if (world && direction.SqrMagnitude() > 0) {
    const eng::Vector3 along = direction.Normalized();
    // The first thing along the aim that is not the figure itself: the spine sits inside the figure's
    // own capsule, and the gun's colliders hang off its hand.
    auto firstHit = [&](eng::Vector3 from, float length) -> bool {
      static thread_local std::vector<eng::RaycastHit> hits;
      world->RaycastAll({from, along, length, static_cast<uint32_t>(layerMask)}, hits);
      for (const eng::RaycastHit& h : hits) {
        eng::GameObject* object = h.gameObject();
        if (!object || object->transform().IsChildOf(transform())) continue;
        hitData_.result = true;
        hitData_.position = h.point;
        hitData_.distance = eng::Vector3::Distance(h.point, weapon ? weapon->bulletOrigin() : origin);
        hitData_.gameObject = object;
        return true;
      }
      return false;
    };
    // Nearly always that is the hero or what stands before him: the aim is tested to just past him
    // first, and on through the rest of the city only when nothing is there. A collider reaching over
    // the split is met by the first part, so the answer is the same as one long ray's.
    float nearPart = kAimRange;
    auto* behaviour = dynamic_cast<CharacterEnemyInput*>(input);
    if (behaviour && behaviour->targetData.target) {
      const eng::Vector3 aimPoint = behaviour->targetData.position + eng::Vector3(0, 1, 0);
      nearPart = std::min(kAimRange, eng::Vector3::Distance(origin, aimPoint) + kAimPastTarget);
    }
    if (!firstHit(origin, nearPart) && nearPart < kAimRange) firstHit(origin + along * nearPart, kAimRange - nearPart);
  }
  input->hitData = hitData_;
}

DamageResult Enemy::Damage(const ProjectileData& shot, const HitData& hit) {
  switch (TakeDamage(shot.damage)) {
    case HitResult::Ignored: return HitOutcome(false, shot.damage);
    case HitResult::Killed: Kill(shot, hit); return HitOutcome(true, shot.damage);
    case HitResult::Hurt: break;
  }
  eng::Animator* a = animator.get();
  if (a && a->enabled() && a->gameObject().activeInHierarchy()) {
    for (int n = 1; n <= 4; ++n) a->SetBool("Hit" + std::to_string(n), false);
    a->SetBool("Hit" + std::to_string(eng::Random::Range(1, 5)), true);
  }
  return HitOutcome(false, shot.damage);
}

void Enemy::Kill(const ProjectileData& shot, const HitData& hit) {
  (void)hit;
  if (killed_) return;
  killed_ = true;
  characterData.playerDead = true;
  eng::GameObject& go = gameObject();
  LeaveWalkingParts();

  if (!ThrowsTheBody(shot)) {
    const std::string n = std::to_string(eng::Random::Range(1, 5));
    if (eng::Animator* a = animator.get()) {
      a->SetBool("Death" + n, true);
      a->Play("Death" + n);
    }
  } else {
    // Thrown as one body: the animation would hold it upright.
    if (eng::Animator* a = animator.get()) engine().Destroy(*a);
    ThrowAsOneBody(*this, shot);
  }

  if (Scripts::audioManager) {
    const std::string cry = "Characters/Enemies/EnemyDeath" + std::to_string(eng::Random::Range(1, kDeathCries + 1));
    Scripts::audioManager->PlaySFX3D(cry, &go);
  }
  ReleaseRemains(*this);
}

void Enemy::PlaySFX(const std::string& soundEffect) {
  if (!Scripts::audioManager) return;
  Scripts::audioManager->PlaySFX3D("Characters/Enemies/" + AudioManager::RandomVariant(soundEffect), &gameObject());
}

}  // namespace tolvar
