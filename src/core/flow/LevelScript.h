#pragma once
// The level component of the game scene: gives the audio, input and cheat managers their per-frame
// steps, pauses and resumes the game, and leaves the game scene (next level, retry, quit, loading the
// level again) through the loading scene.
//
// Pausing stops the clock (time scale 0, the scale before it kept in pTimeScale), frees the pointer,
// silences the effects unless the settings keep them off anyway, and turns the music down; resuming
// undoes each step. A pause or resume that fails part-way (a setting missing from the game data, a
// failing interface step) undoes what it did and passes the failure on, so the game stays running, or
// paused, exactly as before. Destroying the component (leaving the game scene) always leaves normal time
// behind: time scale 1 and the normal physics step, even when the level was left in bullet time.
#include <string_view>

#include "platform/scene/Component.h"

namespace tolvar {

class LevelScript : public eng::Component {
 public:
  // The physics step outside bullet time.
  static constexpr float kNormalPhysicsStep = 0.02f;

  bool acceptUserInput = false;
  float pTimeScale = 1.0f;

  // Sets up the current mission (GameData::mission) and starts taking the player's input.
  void StartLevel();
  // Both do nothing when the game already is in the state asked for: pausing twice would keep a time
  // scale of 0 to restore.
  void PauseGame();
  void UnPauseGame();
  void LevelComplete();

  // Leave the game scene through "Loading" (resuming first when paused).
  void NextLevel();
  void LevelLoading();
  void RetryGame();
  void QuitGame();

  // Stops all sound and loads the scene, replacing the current one.
  static void LoadApplicationLevel(std::string_view scene);

 protected:
  void OnCreate() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void LeaveLevel();
  bool guardPassed_ = false;
};

}  // namespace tolvar
