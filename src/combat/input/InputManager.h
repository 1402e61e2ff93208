#pragma once
// The player's pause key. The level gives it a per-frame step while it takes the player's input:
// releasing P, Escape or the pad's "Joystick Pause" button, while pausing is allowed, resumes a paused
// game and pauses a running one.
namespace tolvar {

class InputManager {
 public:
  void Update();
};

// Installs the input manager as the service start-up makes (Scripts::Factories().inputManager), its
// per-frame step as the level's input step, and the level's pause as the pause on a focus change.
// The game calls it once when it registers its types.
void InstallFlowServices();

}  // namespace tolvar
