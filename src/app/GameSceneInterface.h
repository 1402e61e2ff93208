#pragma once
// Gives each game scene its interface: when a game scene with its level script has come in, the
// interface hub's template ("Prefabs/2D/Interface_Prefab": the canvas with the panels, the fades and the
// event system) is put into it. The hub's first frame then starts play (InterfaceScript::StartGame),
// and the hub loads the HUD under its canvas.
#include "core/flow/LevelScript.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/Object.h"

namespace tolvar {

class GameSceneInterface : public eng::EngineSystem {
 public:
  static constexpr const char* kTemplate = "2D/Interface_Prefab";

  void BeginFrame(eng::Engine& engine) override;

 private:
  eng::Handle<LevelScript> served_;  // the level script of the scene served last
};

}  // namespace tolvar
