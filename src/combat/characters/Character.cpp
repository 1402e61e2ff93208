#include "combat/characters/Character.h"

#include "combat/characters/CharacterAnimationEventCatcher.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {

// Clip events carry the parameter or sound name as their string argument.
const std::string* EventName(const eng::MessageArg& arg, std::string_view event) {
  if (auto* s = std::get_if<std::string>(&arg)) return s;
  eng::Log::Warning("[Character] " + std::string(event) + " needs a name as its argument");
  return nullptr;
}

}  // namespace

void Character::Initialize(const std::string& typeKey, int controllerKind, const CharacterData& data,
                           const SpawnData& spawn) {
  (void)controllerKind;
  type = typeKey;
  characterData = data;
  hitData_ = HitData{};

  eng::GameObject& go = gameObject();
  // A template may already carry the collider or the motor; a second one would fight the first.
  auto* cc = go.GetComponent<eng::CharacterController>();
  if (!cc) cc = &go.AddComponent<eng::CharacterController>();
  cc->SetCenter({0, 1.01f, 0});
  cc->SetSlopeLimit(90);
  cc->SetRadius(0.25f);
  cc->SetHeight(1.85f);
  characterController_ = cc;

  auto* motor = go.GetComponent<CharacterMotor>();
  if (!motor) motor = &go.AddComponent<CharacterMotor>();
  motor->controller = cc;
  // Speed changes are immediate.
  motor->movement.maxGroundAcceleration = 1000000;
  motor->movement.maxAirAcceleration = 1000000;
  motor->movement.maxForwardSpeed = characterData.speed;
  motor->movement.maxBackwardsSpeed = characterData.speed;
  motor->movement.maxSidewaysSpeed = characterData.speed;
  motor->movement.gravity = 80;
  motor->movement.maxFallSpeed = 40;
  motor->jumping.baseHeight = characterData.jumpHeight;
  motor->jumping.extraHeight = 0;
  motor->sliding.enabled = false;
  motor->useFixedUpdate = false;
  characterMotor = motor;

  // The model of a template may sit below the figure's root.
  animator = go.GetComponentInChildren<eng::Animator>(true);
  spawnData = spawn;
  transform().SetPositionAndRotation(spawnData.position, spawnData.rotation);

  InitializeSpecific();
}

void Character::PhysicsStep() {
  if (Data::pause || !allowInput || characterData.playerDead) return;
  CharacterMotor* motor = characterMotor.get();
  CharacterInputController* input = controller.get();
  if (!motor || !input) return;
  // The motor scales the horizontal part by the top speed, so forward and sideways together would
  // run at 1.41 times it: the pair is cut back to length 1. A gentler push keeps its length. The
  // upward 1 is dropped by the motor, which only takes the horizontal part as a speed.
  eng::Vector2 move(input->horAxis, input->verAxis);
  if (move.SqrMagnitude() > 1) move = move.Normalized();
  const float yaw = transform().eulerAngles().y;
  motor->inputMoveDirection = eng::Quaternion::Euler(0, yaw, 0) * eng::Vector3(move.x, 1, move.y);
}

void Character::OnCloned(const eng::Component& original) {
  const auto& from = static_cast<const Character&>(original);
  characterData = from.characterData;
  spawnData = from.spawnData;
}

void Character::AllowInput(bool state) {
  allowInput = state;
  if (CharacterMotor* motor = characterMotor.get()) motor->inputMoveDirection = {};
  if (CharacterInputController* input = controller.get()) {
    input->Reset();
    input->SetEnabled(state);
  }
}

std::string Character::GetImpactType(float damage) const {
  if (characterData.playerDead) return "EnemyDie";
  if (damage <= 1) return "EnemyHitSmall";
  if (damage <= 5) return "EnemyHitMedium";
  return "EnemyHitLarge";
}

DamageResult Character::Damage(const ProjectileData& shot, const HitData& hit) {
  (void)hit;
  return HitOutcome(false, shot.damage);
}

DamageResult Character::HitOutcome(bool killed, float damage) const {
  return {killed, GameData::mobile ? "EnemyHitLQ" : GetImpactType(damage)};
}

Character::HitResult Character::TakeDamage(float damage) {
  if (characterData.playerDead) return HitResult::Ignored;
  if (!characterData.godMode) characterData.health -= damage;
  if (characterData.health > 0) return HitResult::Hurt;
  // Marked before the death runs, so a hit the death itself causes (its own explosion) is ignored.
  characterData.playerDead = true;
  kills[type] += 1;
  return HitResult::Killed;
}

void Character::SetAnimation(const std::string& animation) {
  if (eng::Animator* a = animator.get()) a->SetBool(animation, true);
}

void Character::ResetAnimation(const std::string& animation) {
  if (eng::Animator* a = animator.get()) a->SetBool(animation, false);
}

void Character::UpdateMovementAnimation() {
  eng::Animator* a = animator.get();
  CharacterInputController* input = controller.get();
  if (!a || !input) return;
  a->SetFloat("Horizontal", input->horAxis);
  a->SetFloat("Vertical", input->verAxis);
}

void Character::SetAnimationEvent(const eng::MessageArg& arg) {
  if (auto* name = EventName(arg, "SetAnimation")) SetAnimation(*name);
}

void Character::ResetAnimationEvent(const eng::MessageArg& arg) {
  if (auto* name = EventName(arg, "ResetAnimation")) ResetAnimation(*name);
}

void Character::PlaySFXEvent(const eng::MessageArg& arg) {
  if (auto* name = EventName(arg, "PlaySFX")) PlaySFX(*name);
}

void Character::LeaveWalkingParts() {
  eng::Engine& eng = engine();
  if (CharacterMotor* motor = characterMotor.get()) eng.Destroy(*motor);
  if (eng::CharacterController* capsule = characterController_.get()) eng.Destroy(*capsule);
  if (CharacterInputController* input = controller.get()) eng.Destroy(*input);
  eng.Destroy(*this);
  gameObject().AddComponent<CharacterAnimationEventCatcher>();
}

}  // namespace tolvar
