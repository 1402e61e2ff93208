/*
 * Starts each new level script once, in the scene named "Game".
 */
#include "app/LevelStarter.h"

#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "platform/scene/Engine.h"

namespace tolvar {

void LevelStarter::BeginFrame(eng::Engine& engine) {
  LevelScript* level = Scripts::levelScript.get();
  if (!level || level == started_.get()) return;
  if (engine.scenes().activeScene().name() != "Game") return;
  started_ = level;
  // Set first, so that StartLevel already runs with the scene as "Level".
  Data::scene = "Level";
  level->StartLevel();
}

}  // namespace tolvar
