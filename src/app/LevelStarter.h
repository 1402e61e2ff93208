#pragma once
// Until the interface hub exists, nothing in the game scene starts play: this starts the level each
// time the game scene is entered, as the hub's StartGame would (the scene is "Level" from then on).
#include "core/flow/LevelScript.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/Object.h"

namespace tolvar {

class LevelStarter : public eng::EngineSystem {
 public:
  void BeginFrame(eng::Engine& engine) override;

 private:
  eng::Handle<LevelScript> started_;  // the level script of the scene started last
};

}  // namespace tolvar
