/*
 * Runs a civilian from set-up to death. Set-up hands movement to a navigation agent steered by
 * WanderingAI, and Update only turns the agent's wished velocity into animation. Damage lets
 * TakeDamage decide the outcome, then either returns, reacts with a clip and a scream, or passes
 * to Kill. Kill stops the walking before it plays a death or throws the body, and releases the
 * remains last.
 */
#include "actors/civilians/Civilian.h"

#include <algorithm>
#include <cmath>

#include "actors/NpcBody.h"
#include "actors/civilians/WanderingAI.h"
#include "combat/characters/CharacterAnimationEventCatcher.h"
#include "combat/pickups/PickUpManager.h"
#include "combat/projectiles/ImpactManager.h"
#include "core/audio/AudioManager.h"
#include "core/flow/LevelNavigation.h"
#include "core/startup/Scripts.h"
#include "platform/base/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace tolvar {

void Civilian::InitializeSpecific() {
  // No controller reads input for a civilian: the base's physics step stays out of its way.
  allowInput = false;
  characterData.AI = true;
  ShapeCityFigure(*this);
  // The navigation agent moves the figure.
  if (CharacterMotor* motor = characterMotor.get()) motor->SetEnabled(false);

  eng::NavMeshAgent* agent = gameObject().GetComponent<eng::NavMeshAgent>();
  // Only an agent added here gets these settings; one already on the object keeps its own.
  if (!agent) {
    agent = &gameObject().AddComponent<eng::NavMeshAgent>();
    agent->speed = characterData.speed;
    agent->radius = 0.3f;
    agent->stoppingDistance = 0.5f;
    // Pavements and parks; a street only where it must be crossed.
    agent->queryFilter = LevelNavigation::kPedestrianFilter;
  }
  WanderingAI* wandering = gameObject().GetComponent<WanderingAI>();
  if (!wandering) wandering = &gameObject().AddComponent<WanderingAI>();
  // Set for a WanderingAI that was already there too, so both use the same agent.
  wandering->navMeshAgent = agent;
}

DamageResult Civilian::Damage(const ProjectileData& shot, const HitData& hit) {
  eng::Animator* a = animator.get();
  const bool animating = a && a->enabled() && a->gameObject().activeInHierarchy();
  // Comes before TakeDamage, so a living figure flinches even when the hit is then ignored.
  if (animating && !IsDead()) a->SetTrigger("Hit");
  switch (TakeDamage(shot.damage)) {
    case HitResult::Ignored: return HitOutcome(false, shot.damage);
    // Returning here keeps a killing hit from also starting a hit reaction or a scream.
    case HitResult::Killed: Kill(shot, hit); return HitOutcome(true, shot.damage);
    case HitResult::Hurt: break;
  }
  if (animating) {
    // All four are cleared first so that no earlier reaction stays set beside the new one. Range
    // leaves out its upper end, so 1 to 5 draws 1, 2, 3 or 4.
    for (int n = 1; n <= 4; ++n) a->SetBool("Hit" + std::to_string(n), false);
    a->SetBool("Hit" + std::to_string(eng::Random::Range(1, 5)), true);
  }
  Scream();
  return HitOutcome(false, shot.damage);
}

void Civilian::Update() {
  if (IsDead()) return;
  eng::Animator* a = animator.get();
  auto* agent = gameObject().GetComponent<eng::NavMeshAgent>();
  if (!a || !agent) return;
  // A disabled agent counts as standing still, which brings "Vertical" to 0.
  const eng::Vector3 v = agent->enabled() ? agent->desiredVelocity() : eng::Vector3{};
  const float pace = std::sqrt(v.x * v.x + v.z * v.z);
  a->SetFloat("Horizontal", 0);
  // A pace of 1.5 gives 0.5; 3 and anything faster give 1. Height is left out of the pace.
  a->SetFloat("Vertical", std::min(pace / kRunPace, 1.0f));
}

void Civilian::Scream() {
  if (!Scripts::audioManager) return;
  const std::string name = "Characters/Civilians/CivilianScream" + std::to_string(eng::Random::Range(1, kScreams + 1));
  // A voice not yet recorded plays nothing.
  Scripts::audioManager->PlaySFX3D(name, &gameObject());
}

void Civilian::Kill(const ProjectileData& shot, const HitData& hit) {
  (void)hit;
  // A second run would release the spawners and pick-ups again and report the same kill twice.
  if (killed_) return;
  killed_ = true;
  characterData.playerDead = true;
  eng::GameObject& go = gameObject();
  // It stops where it falls.
  if (auto* agent = go.GetComponent<eng::NavMeshAgent>()) agent->SetEnabled(false);
  if (auto* wandering = go.GetComponent<WanderingAI>()) wandering->SetEnabled(false);
  LeaveWalkingParts();

  if (!ThrowsTheBody(shot)) {
    // Draws 2, 3 or 4, which picks one of "Death2" to "Death4".
    const std::string n = std::to_string(eng::Random::Range(2, 5));
    if (eng::Animator* a = animator.get()) {
      a->SetBool("Death" + n, true);
      a->Play("Death" + n);
    }
  } else {
    // Thrown as one body; its animator stays on.
    ThrowAsOneBody(*this, shot);
  }
  ReleaseRemains(*this);
}

}  // namespace tolvar
