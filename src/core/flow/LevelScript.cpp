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
  eng::Log::Info("[LevelScript] Game paused");
  FlowHooks& hooks = FlowHooks::Get();
  hooks.setCursor(true);
  eng::Time& time = engine().time();
  pTimeScale = time.timeScale();
  time.SetTimeScale(0.0f);
  if (EffectsFollowPause()) flow_audio::MuteSFX(true);
  flow_audio::SetAllMusicVolume(MiscVolume("MusicPauseVolume"));
  hooks.interfacePause();
  Data::pause = true;
}

void LevelScript::UnPauseGame() {
  if (!Data::pause) return;
  FlowHooks& hooks = FlowHooks::Get();
  hooks.setCursor(false);
  engine().time().SetTimeScale(pTimeScale);
  if (EffectsFollowPause()) flow_audio::MuteSFX(false);
  flow_audio::SetAllMusicVolume(MiscVolume("MusicVolume"));
  hooks.interfaceUnPause();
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
