/*
 * Holds the factories that subsystems install and fills the service entries from them; installing
 * has to come before Initialize, which calls three of them.
 */
#include "core/startup/Scripts.h"

#include "platform/base/Log.h"

namespace tolvar {

ServiceFactories& Scripts::Factories() {
  // Built on the first call, so a factory can be installed however early the caller runs.
  static ServiceFactories factories;
  return factories;
}

void Scripts::Initialize() {
  eng::Log::Info("[Scripts] Initialize()");
  ServiceFactories& f = Factories();
  audioManager = f.audioManager();
  inputManager = f.inputManager();
  cheatManager = f.cheatManager();
}

void Scripts::ResetState() {
  inputManager.reset();
  audioManager.reset();
  cheatManager.reset();
  medalsManager.reset();
  levelScript.reset();
  interfaceScript.reset();
  resultsPanelScripts.reset();
  gamePanel.reset();
  advertising.reset();
  tolvar.reset();
  map.reset();
  characterSwipe.reset();
}

}  // namespace tolvar
