/*
 * Decides on the component's first frame whether to go straight into a mission. The selected
 * mission and its cut-scene, read from Data::Shared, go out through FlowHooks before loadMission
 * is called.
 */
#include "core/flow/FirstEntranceLoader.h"

#include <string>

#include "core/flow/FlowHooks.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "platform/scene/Engine.h"

namespace tolvar {

namespace {

void MarkEntered(eng::Engine& engine) {
  engine.preferences().SetInt(FirstEntranceLoader::kPreference, 1);
  engine.preferences().Flush();
}

}  // namespace

bool FirstEntranceLoader::IsFirstEntrance() {
  eng::Engine* engine = eng::Engine::Current();
  // With no engine running the preference counts as 0, so unlockedMissions alone decides.
  const int entered = engine ? engine->preferences().GetInt(kPreference, 0) : 0;
  return GameData::unlockedMissions <= 1 && entered <= 0;
}

void FirstEntranceLoader::Start() {
  try {
    // Tested before MarkEntered runs: once the preference is 1, the answer is false.
    if (IsFirstEntrance()) {
      FlowHooks& hooks = FlowHooks::Get();
      hooks.setSelectedMission(1);
      const Dictionary& mission = Data::Shared["Missions"].d()["Mission1"].d();
      const std::string cutSceneName = mission["cutSceneName"].s();
      const bool isCutScene = mission["isCutScene"].b();
      hooks.setCutScene(cutSceneName, isCutScene);
      hooks.loadMission();
    }
  } catch (...) {
    // A data fault aborts the entrance, but the visit still counts.
    MarkEntered(engine());
    throw;
  }
  MarkEntered(engine());
}

}  // namespace tolvar
