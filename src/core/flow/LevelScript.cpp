#include "core/flow/LevelScript.h"

#include <string>

#include "core/flow/FlowAudio.h"
#include "core/flow/FlowHooks.h"
#include "core/flow/StartUpGuard.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace tolvar {

namespace {

float MiscVolume(std::string_view key) { return Data::Shared["Misc"].d()[key].f(); }

bool EffectsFollowPause() { return Data::sfx && !Data::muteAllSound; }

// One step of undoing a half-done pause or resume. Its own failure is logged, so that the other steps
// still run and the caller hears of the first failure.
template <class F>
void UndoQuietly(F&& undo) {
  try {
    undo();
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("[LevelScript] Could not undo a pause step: ") + e.what());
  }
}

}  // namespace

void LevelScript::OnCreate() {
  if (!EnsureStartUpRan(*this, "LevelScript")) return;
  guardPassed_ = true;
  eng::Log::Info("[LevelScript] Created on '" + gameObject().name() + "'.");
  Scripts::levelScript = this;
  FlowHooks& hooks = FlowHooks::Get();
  hooks.initializeCameras();
  hooks.menuLoaded();
}

void LevelScript::Update() {
  flow_audio::Step();
  FlowHooks& hooks = FlowHooks::Get();
  if (acceptUserInput) hooks.inputStep();
  hooks.cheatStep();
}

void LevelScript::StartLevel() {
  FlowHooks::Get().setupMission(GameData::mission);
  acceptUserInput = true;
}

void LevelScript::PauseGame() {
  if (Data::pause) return;
  // Game data is read before anything changes: a broken setting must not leave the clock stopped.
  const float pauseVolume = MiscVolume("MusicPauseVolume");
  eng::Log::Info("[LevelScript] Game paused");
  FlowHooks& hooks = FlowHooks::Get();
  eng::Time& time = engine().time();
  const float scaleBefore = time.timeScale();
  const float savedBefore = pTimeScale;
  const bool muteEffects = EffectsFollowPause();
  try {
    hooks.setCursor(true);
    pTimeScale = scaleBefore;
    time.SetTimeScale(0.0f);
    if (muteEffects) flow_audio::MuteSFX(true);
    flow_audio::SetAllMusicVolume(pauseVolume);
    hooks.interfacePause();
  } catch (...) {
    // Back to running as before; the failure itself goes on to the caller.
    pTimeScale = savedBefore;
    time.SetTimeScale(scaleBefore);
    UndoQuietly([&] { hooks.setCursor(false); });
    UndoQuietly([&] {
      if (muteEffects) flow_audio::MuteSFX(false);
    });
    UndoQuietly([] { flow_audio::SetAllMusicVolume(MiscVolume("MusicVolume")); });
    throw;
  }
  Data::pause = true;
}

void LevelScript::UnPauseGame() {
  if (!Data::pause) return;
  const float runVolume = MiscVolume("MusicVolume");
  FlowHooks& hooks = FlowHooks::Get();
  eng::Time& time = engine().time();
  const bool unmuteEffects = EffectsFollowPause();
  try {
    hooks.setCursor(false);
    time.SetTimeScale(pTimeScale);
    if (unmuteEffects) flow_audio::MuteSFX(false);
    flow_audio::SetAllMusicVolume(runVolume);
    hooks.interfaceUnPause();
  } catch (...) {
    // Still paused: the clock stays stopped and pTimeScale keeps the scale to go back to.
    time.SetTimeScale(0.0f);
    UndoQuietly([&] { hooks.setCursor(true); });
    UndoQuietly([&] {
      if (unmuteEffects) flow_audio::MuteSFX(true);
    });
    UndoQuietly([] { flow_audio::SetAllMusicVolume(MiscVolume("MusicPauseVolume")); });
    throw;
  }
  Data::pause = false;
}

void LevelScript::LevelComplete() { Data::pausingAllowed = false; }

void LevelScript::LeaveLevel() {
  if (Data::pause) UnPauseGame();
  LoadApplicationLevel("Loading");
}

void LevelScript::NextLevel() {
  eng::Log::Info("Attempt to go to next Level");
  LeaveLevel();
}

void LevelScript::LevelLoading() {
  Data::retried = false;
  LeaveLevel();
}

void LevelScript::RetryGame() {
  eng::Log::Info("Attempt to retry Level");
  Data::retried = true;
  LeaveLevel();
}

void LevelScript::QuitGame() {
  eng::Log::Info("Attempt to quit Level");
  Data::retried = false;
  LeaveLevel();
}

void LevelScript::LoadApplicationLevel(std::string_view scene) {
  flow_audio::StopAllAudio();
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) {
    eng::Log::Error("[LevelScript] LoadApplicationLevel. No engine is running to load: " + std::string(scene));
    return;
  }
  engine->scenes().LoadScene(scene);
}

void LevelScript::OnDestroy() {
  if (!guardPassed_) return;
  Data::pause = false;
  eng::Time& time = engine().time();
  time.SetTimeScale(1.0f);
  // Bullet time shortens the physics step; the next scene must not inherit it.
  time.SetFixedDeltaTime(kNormalPhysicsStep);
  if (Data::music) {
    if (auto* audio = engine().GetSystem<eng::AudioSystem>()) audio->SetMasterVolume(1.0f);
  }
  if (Scripts::levelScript.get() == this) Scripts::levelScript.reset();
}

}  // namespace tolvar
