#pragma once
// Frame time as game code sees it. Scaled time stops when the time scale is 0 (pause) and slows with
// it (bullet time); unscaled and real time do not. Inside physics-step callbacks deltaTime() is the
// physics step.
#include <cstdint>

#include "platform/scene/Routine.h"

namespace eng {

class Time {
 public:
  float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // The scaled frame time averaged over the last frames (each frame weighs a fifth), so one long or
  // short frame barely moves it; the first frame's time at the start.
  float smoothDeltaTime() const { return smoothDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  // The physics step in scaled seconds (0.02 normally).
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float step);
  // Scaled seconds since start (the physics clock inside physics-step callbacks).
  double time() const { return inPhysicsStep_ ? fixedTime_ : time_; }
  double fixedTime() const { return fixedTime_; }
  double unscaledTime() const { return unscaledTime_; }
  // Real seconds since the engine started, whatever the frame time says.
  double realtimeSinceStartup() const;
  uint64_t frameCount() const { return frameCount_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }

  // A frame longer than this (in real seconds) counts as this long: a stall does not make the world jump.
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }
  // Physics steps run per frame at most; the surplus time is dropped.
  int maxStepsPerFrame() const { return maxStepsPerFrame_; }
  void SetMaxStepsPerFrame(int steps) { maxStepsPerFrame_ = steps < 1 ? 1 : steps; }
  // Desired frames per second for the desktop loop; -1 means the platform's default.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  // How far the drawn picture lies between the last two physics steps, in [0, 1].
  float interpolationAlpha() const { return alpha_; }

 private:
  friend class Engine;
  friend void detail::SetWait(RoutineEntry*, std::coroutine_handle<>, WaitKind, double, std::function<bool()>);
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float smoothDeltaTime_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = 0.02f;
  double time_ = 0;
  double fixedTime_ = 0;
  double unscaledTime_ = 0;
  double accumulator_ = 0;
  uint64_t frameCount_ = 0;
  bool inPhysicsStep_ = false;
  float maximumDeltaTime_ = 0.1f;
  int maxStepsPerFrame_ = 8;
  int targetFrameRate_ = -1;
  float alpha_ = 0;
  double startSteady_ = 0;
};

}  // namespace eng
