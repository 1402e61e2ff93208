/*
 * Connects the mission manager to the rest of the game. One call registers the mission record and
 * the clock with the type registry, then fills the hooks through which level set-up, destroyed
 * targets, collected treasure, the hero's death and start-up reach MissionManager. The only state
 * held here is the chosen level mission and whether it has been used; the hooks look up everything
 * else at the moment they are called.
 */
#include "missions/MissionTypes.h"

#include <string>

#include "actors/Enemy.h"
#include "actors/spawners/SpawnerManager.h"
#include "combat/destructibles/DestructibleManager.h"
#include "combat/hero/TolvarHooks.h"
#include "combat/pickups/PickUpManager.h"
#include "core/flow/FlowHooks.h"
#include "core/progress/GameData.h"
#include "core/startup/Scripts.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionManager.h"
#include "missions/OpenWorld.h"
#include "platform/scene/TypeRegistry.h"
#include "vehicles/Vehicle.h"

namespace tolvar {

namespace {
// A positive number is the chosen mission; 0 or below means the open world.
int gLevelMission = 0;
bool gLevelMissionSetUp = false;
}  // namespace

// Clearing the flag makes the next set-up write the new choice into GameData::mission, even when
// an earlier choice was already used.
void ChooseLevelMission(int mission) {
  gLevelMission = mission;
  gLevelMissionSetUp = false;
}

void InstallMissionManager(eng::TypeRegistry& registry) {
  // The quoted string is the name a field is registered under, so renaming a C++ member does not
  // call for a new string.
  registry.RegisterRecord<MissionData>("MissionData", [](eng::ClassBuilder<MissionData>& b) {
    b.Field("mission", &MissionData::mission)
        .Field("mainContentBuilt", &MissionData::mainContentBuilt)
        .Field("completed", &MissionData::completed)
        .Field("target", &MissionData::target)
        .Field("targetAmount", &MissionData::targetAmount)
        .Field("targetsLeft", &MissionData::targetsLeft)
        .Field("time", &MissionData::time)
        .Field("targetTime", &MissionData::targetTime)
        .Field("totalTime", &MissionData::totalTime)
        .Field("score", &MissionData::score)
        .Field("targetScore", &MissionData::targetScore)
        .Field("totalScore", &MissionData::totalScore)
        .Field("hiddenPackage", &MissionData::hiddenPackage)
        .Field("spawnLocation", &MissionData::spawnLocation)
        .Field("enemySet", &MissionData::enemySet)
        .Field("rewards", &MissionData::rewards)
        .Field("ambientStyle", &MissionData::ambientStyle)
        .Field("isCutScene", &MissionData::isCutScene)
        .Field("cutSceneName", &MissionData::cutSceneName)
        .Field("isHorsePlayer", &MissionData::isHorsePlayer)
        .Field("canJump", &MissionData::canJump);
  });
  registry.RegisterComponent<Mission>("Mission", [](eng::ClassBuilder<Mission>& b) {
    b.Field("nextMission", &Mission::nextMission).Field("nextMissionCounter", &Mission::nextMissionCounter);
  });

  // The four reporters share one forwarder and need no check of their own, as ProcessTarget counts
  // nothing outside a running mission.
  const auto processTarget = [](const std::string& target, int score) { MissionManager::ProcessTarget(target, score); };
  Enemy::processTarget = processTarget;
  Vehicle::processTarget = processTarget;
  DestructibleManager::processTarget = processTarget;
  SpawnerManager::processTarget = processTarget;
  PickUpManager::treasureCollected = [] { MissionManager::CollectTreasure(); };
  // Until missions can be chosen in the menus, the level is the open world or the mission chosen on
  // the command line. The HUD's opening sequence starts it.
  FlowHooks::Get().setupMission = [](int) {
    // The command line names the first mission; continuing and retrying go on from there.
    if (gLevelMission > 0 && !gLevelMissionSetUp) {
      // Written once per choice. With 7 chosen, the first set-up plays 7; if GameData::mission has
      // moved on to 8 by the next one, that plays 8 instead of falling back to 7.
      GameData::mission = gLevelMission;
      gLevelMissionSetUp = true;
    }
    MissionManager::SetupMission(gLevelMission > 0 ? GameData::mission : MissionManager::kOpenWorldMission);
  };
  // The hero's death fails the mission, except in free roam.
  TolvarHooks::Get().failMission = [] {
    // Running() asks which mission is loaded, not whether it is in progress, so a death in mission
    // 25 goes to HeroDied() even when the run has not started.
    if (OpenWorld::Running()) {
      OpenWorld::HeroDied();
    } else {
      MissionManager::FailMission();
    }
  };
  ServiceFactories& services = Scripts::Factories();
  services.loadMissionProgress = [](const std::string& text) { MissionManager::LoadMissionProgress(text); };
  // Reads the flag afresh at each call, because it changes with every run.
  services.missionInProgress = [] { return MissionManager::missionInProgress; };
}

}  // namespace tolvar
