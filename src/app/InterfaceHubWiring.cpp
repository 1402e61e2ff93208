#include "app/InterfaceHubWiring.h"

#include "combat/hero/TolvarHooks.h"
#include "core/flow/FlowHooks.h"
#include "core/startup/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/scene/TypeRegistry.h"
#include "ui/InterfaceScript.h"

namespace tolvar {

namespace {

InterfaceScript* Hub() { return Scripts::interfaceScript.get(); }

MissionSummary SummaryOfMission() {
  MissionSummary summary;
  const MissionData* data = MissionManager::missionData.get();
  if (!data) return summary;
  summary.mission = data->mission;
  summary.completed = MissionManager::status == MissionManager::Status::Completed;
  summary.failed = MissionManager::status == MissionManager::Status::Failed;
  summary.targetAmount = data->targetAmount;
  summary.targetsLeft = data->targetsLeft;
  summary.timeMs = data->time;
  summary.score = data->score;
  summary.targetTimeMs = data->targetTime;
  summary.targetScore = data->targetScore;
  summary.hiddenPackage = data->hiddenPackage;
  summary.openWorld = data->mission == MissionManager::kOpenWorldMission;
  if (const MissionData* stored = MissionManager::GetMissionByID(data->mission)) {
    summary.bestTimeMs = stored->completed ? stored->totalTime : 0;
    summary.bestScore = stored->completed ? stored->totalScore : 0;
    summary.hiddenPackage = summary.hiddenPackage || stored->hiddenPackage;
  }
  return summary;
}

}  // namespace

void InstallInterfaceHub(eng::TypeRegistry& registry) {
  RegisterInterfaceScriptTypes(registry);
  FlowHooks& flow = FlowHooks::Get();
  flow.interfacePause = [] {
    if (InterfaceScript* hub = Hub()) hub->PauseGame();
  };
  flow.interfaceUnPause = [] {
    if (InterfaceScript* hub = Hub()) hub->UnPauseGame();
  };
  flow.pauseKeyTaken = [] {
    InterfaceScript* hub = Hub();
    return hub && hub->TakePauseKey();
  };
  MissionManager::results = [] {
    if (InterfaceScript* hub = Hub()) hub->Results();
  };
  MissionManager::gameOver = [] {
    if (InterfaceScript* hub = Hub()) hub->GameOver();
  };
  InterfaceScript::missionSummary = [] { return SummaryOfMission(); };
  InterfaceScript::abortMission = [] { MissionManager::AbortMission(); };
  TolvarHooks& hero = TolvarHooks::Get();
  hero.fade = [](std::string_view fade) {
    if (InterfaceScript* hub = Hub()) hub->Fade(std::string(fade));
  };
  hero.pressButton = [](const std::string& button) {
    if (InterfaceScript* hub = Hub()) hub->OnButton(button);
  };
}

}  // namespace tolvar
