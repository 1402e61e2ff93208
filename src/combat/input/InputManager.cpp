/*
 * Turns a key release into a pause or resume call on the current level, and plugs that step into
 * the shared factories and flow hooks.
 */
#include "combat/input/InputManager.h"

#include <memory>

#include "core/flow/FlowHooks.h"
#include "core/flow/LevelScript.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "platform/input/Input.h"

namespace tolvar {

void InputManager::Update() {
  if (!Data::pausingAllowed) return;
  const bool released = eng::Input::GetKeyUp(eng::KeyCode::P) || eng::Input::GetKeyUp(eng::KeyCode::Escape) ||
                        eng::Input::GetButtonUp("Joystick Pause");
  if (!released) return;
  LevelScript* level = Scripts::levelScript.get();
  if (!level) return;
  // Asked only while paused: a true answer swallows the release and the game stays paused.
  if (Data::pause && FlowHooks::Get().pauseKeyTaken()) return;
  if (Data::pause) {
    level->UnPauseGame();
  } else {
    level->PauseGame();
  }
}

void InstallFlowServices() {
  Scripts::Factories().inputManager = [] { return std::make_shared<InputManager>(); };
  Scripts::Factories().pauseLevel = [] {
    if (LevelScript* level = Scripts::levelScript.get()) level->PauseGame();
  };
  FlowHooks::Get().inputStep = [] {
    // Looked up on each call, so installing before the manager exists is fine.
    if (Scripts::inputManager) Scripts::inputManager->Update();
  };
}

}  // namespace tolvar
