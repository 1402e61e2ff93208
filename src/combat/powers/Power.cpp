/*
 * Builds powers by class name from a registry and runs their per-frame effect.
 * RegisterPowerClasses must fill the registry before Create can find anything; Initialize then
 * hands the power its hero, and Update gets the button state. The time powers multiply the
 * engine's time scale, while the super jump works on the hero's motor.
 */
#include "combat/powers/Power.h"

#include <algorithm>

#include "combat/hero/Tolvar.h"
#include "core/startup/Data.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace tolvar {

namespace {

// The time scale a power may rewrite, or nullptr while the game is paused (the pause owns the clock).
eng::Time* UnpausedTime() {
  if (Data::pause) return nullptr;
  eng::Engine* engine = eng::Engine::Current();
  return engine ? &engine->time() : nullptr;
}

}  // namespace

std::map<std::string, Power::Factory, std::less<>>& Power::Classes() {
  // Built on the first call, so registration works however early it runs.
  static std::map<std::string, Factory, std::less<>> classes;
  return classes;
}

std::unique_ptr<Power> Power::Create(std::string_view kind) {
  const std::string className = "Power" + std::string(kind);
  auto found = Classes().find(className);
  if (found == Classes().end()) return nullptr;
  std::unique_ptr<Power> power = found->second();
  if (power) power->type = className;
  return power;
}

void Power::RegisterClass(std::string className, Factory factory) {
  Classes()[std::move(className)] = std::move(factory);
}

void Power::Initialize(eng::GameObject& parent) { InitializeSpecific(parent); }

bool PowerFastMo::Update(bool powerOn) {
  if (eng::Time* time = UnpausedTime()) {
    // Compounds per frame, not per second: from 1 the scale goes 1.1, 1.21 and meets the cap of 3
    // on the 12th held frame.
    const float scale = time->timeScale() * (powerOn ? 1.1f : 0.9f);
    time->SetTimeScale(std::clamp(scale, kMinScale, kMaxScale));
  }
  return powerOn;
}

bool PowerSlowMo::Update(bool powerOn) {
  if (eng::Time* time = UnpausedTime()) {
    const float scale = time->timeScale() * (powerOn ? 0.9f : 1.1f);
    time->SetTimeScale(std::clamp(scale, kMinScale, kMaxScale));
  }
  return powerOn;
}

void PowerSuperJump::InitializeSpecific(eng::GameObject& parent) { parentScript = parent.GetComponent<Tolvar>(); }

bool PowerSuperJump::Update(bool powerOn) {
  // The added 0.001 gets the boost off zero, where multiplying alone would leave it.
  jumpboost = powerOn ? jumpboost * 1.15f + 0.001f : jumpboost * 0.9f;
  jumpboost = std::clamp(jumpboost, kMinBoost, kMaxBoost);
  Tolvar* hero = parentScript.get();
  CharacterMotor* motor = hero ? hero->characterMotor.get() : nullptr;
  // Let go this frame: the hero jumps at the motor's next step.
  if (!powerOn && previousOn && motor) motor->inputJump = true;
  // Stored after the release test above, which needs the button state of the frame before.
  previousOn = powerOn;
  // Rebuilt from jumpHeight every frame, so boosts don't pile up. The release frame has already
  // decayed once: a boost of 2 jumps with 1.8.
  if (motor) motor->jumping.baseHeight = hero->characterData.jumpHeight + jumpboost;
  return powerOn;
}

void RegisterPowerClasses() {
  Power::RegisterClass("PowerNone", [] { return std::make_unique<PowerNone>(); });
  Power::RegisterClass("PowerFastMo", [] { return std::make_unique<PowerFastMo>(); });
  Power::RegisterClass("PowerSlowMo", [] { return std::make_unique<PowerSlowMo>(); });
  Power::RegisterClass("PowerSuperJump", [] { return std::make_unique<PowerSuperJump>(); });
}

}  // namespace tolvar
