/*
 * Looks at the start of each frame for a level script not yet served and loads the interface
 * template for it.
 */
#include "app/GameSceneInterface.h"

#include "core/loading/Loader.h"
#include "core/startup/Scripts.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace tolvar {

void GameSceneInterface::BeginFrame(eng::Engine& engine) {
  LevelScript* level = Scripts::levelScript.get();
  if (!level || level == served_.get()) return;
  if (engine.scenes().activeScene().name() != "Game") return;
  // Set before the load, so a missing template is logged once rather than every frame.
  served_ = level;
  if (!Loader::LoadTemplate(kTemplate)) {
    eng::Log::Error(std::string("[GameSceneInterface] The game scene has no interface: the template \"Prefabs/") +
                    kTemplate + "\" is missing, so nothing starts play");
  }
}

}  // namespace tolvar
