/*
 * Reacts to colliders entering level volumes by running a scene action, starting a shot, failing
 * the mission or waking a boss. Each handler first filters the collider by layer, tag or the
 * hero's identity, and returns early on a mismatch. Apart from the game-over volume, a volume that
 * has reacted deactivates its own object, which is what keeps it from firing again.
 */
#include "missions/triggers/TriggerVolumes.h"

#include "combat/hero/Tolvar.h"
#include "core/startup/Scripts.h"
#include "missions/MissionManager.h"
#include "missions/triggers/SceneAction.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tolvar {

bool IsHeroCollider(const eng::Collider& collider) {
  const Tolvar* hero = Scripts::tolvar.get();
  if (!hero) return false;
  const eng::GameObject& touched = collider.gameObject();
  if (&touched == &hero->gameObject()) return true;
  // On foot only the hero's own object counts; the vehicle is considered only while he sits in it.
  if (!hero->vehicleData.isInVehicle) return false;
  const eng::GameObject* vehicle = hero->vehicleData.vehicle.get();
  if (!vehicle) return false;
  // The vehicle's own collider or one of its parts'.
  for (const eng::Transform* at = &touched.transform(); at; at = at->parent()) {
    // Walking up the parents lets a wheel under a chassis under the vehicle match at the third
    // object compared.
    if (&at->gameObject() == vehicle) return true;
  }
  return false;
}

void TriggerController::OnTriggerEnter(eng::Collider& other) {
  if (other.gameObject().layer() != tolvarLayer) return;
  if (SceneAction* action = SceneAction::Named(sceneAction)) {
    action->Act();
  } else {
    eng::Log::WarningOnce("[TriggerController] " + gameObject().name() + " has no scene action to act");
  }
  // Reached with or without an action, so a volume whose name is unknown is also spent.
  gameObject().SetActive(false);
}

void TriggerInterface::Start() {
  if (triggerName.empty()) triggerName = gameObject().name();
}

void TriggerInterface::OnTriggerEnter(eng::Collider& other) {
  if (!IsHeroCollider(other)) return;
  eng::Log::Info("[TriggerInterface] CinematicTrigger activated: " + gameObject().name());
  // The shot is requested before the object goes inactive, with the name that Start may have
  // filled in.
  trigger(triggerName);
  gameObject().SetActive(false);
}

void GameOverTrigger::OnTriggerEnter(eng::Collider& other) {
  if (other.gameObject().CompareTag("Finish")) MissionManager::FailMission();
}

void BossActivationTrigger::OnTriggerEnter(eng::Collider& other) {
  if (other.gameObject().layer() != TriggerController::tolvarLayer || !IsHeroCollider(other)) return;
  // A target "Viper" leads to a search for "Viper_Prefab"; with no mission data the target part is
  // empty.
  const std::string target = MissionManager::missionData ? MissionManager::missionData->target : "";
  eng::GameObject* boss = engine().Find(target + "_Prefab");
  if (boss) {
    activateBoss(*boss);
  } else {
    eng::Log::WarningOnce("[BossActivationTrigger] There is no boss \"" + target + "_Prefab\" to wake");
  }
  gameObject().SetActive(false);
}

}  // namespace tolvar
