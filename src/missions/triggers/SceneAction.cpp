/*
 * Looks scripted actions up by name, building one on its first request, and does their work on the
 * mission, the hero or the chase riders. The hero actions fetch the hero when they fire and do
 * nothing if there is none. Callers hold plain pointers, since the lookup table keeps ownership.
 */
#include "missions/triggers/SceneAction.h"

#include <map>

#include "actors/civilians/Chase.h"
#include "combat/hero/Tolvar.h"
#include "core/startup/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace tolvar {

SceneAction* SceneAction::Named(std::string_view name) {
  // The map owns the actions, so a returned pointer stays valid while later names are added.
  // std::less<> lets find take the string_view without building a string.
  static std::map<std::string, std::unique_ptr<SceneAction>, std::less<>> actions;
  if (auto found = actions.find(name); found != actions.end()) return found->second.get();
  std::unique_ptr<SceneAction> made;
  if (name == "MissionCompleteAction") {
    made = std::make_unique<MissionCompleteAction>();
  } else if (name == "PlayerDeathAction") {
    made = std::make_unique<PlayerDeathAction>();
  } else if (name == "PlayerRespawnAction") {
    made = std::make_unique<PlayerRespawnAction>();
  } else if (name == "ChaseActivateAction") {
    made = std::make_unique<ChaseActivateAction>();
  } else {
    eng::Log::WarningOnce("[SceneAction] There is no scene action \"" + std::string(name) + "\"");
    // Nothing is stored for an unknown name, so asking again repeats the search and gives nullptr
    // again.
    return nullptr;
  }
  return actions.emplace(std::string(name), std::move(made)).first->second.get();
}

void MissionCompleteAction::DoAction() { MissionManager::CompleteMission(); }

void PlayerDeathAction::DoAction() {
  if (Tolvar* hero = Scripts::tolvar.get()) hero->Kill();
}

void PlayerRespawnAction::DoAction() {
  if (Tolvar* hero = Scripts::tolvar.get()) hero->Relocate();
}

void ChaseActivateAction::DoAction() {
  if (eng::Engine* engine = eng::Engine::Current()) {
    for (eng::GameObject* rider : engine->FindObjectsWithTag("EnemyChase")) enemyHorses.emplace_back(rider);
  }
  for (const auto& held : enemyHorses) {
    // A handle that no longer yields its object is passed over, as is a rider without a Chase.
    if (eng::GameObject* rider = held.get()) {
      if (Chase* chase = rider->GetComponent<Chase>()) chase->speed = 7;
    }
  }
}

}  // namespace tolvar
