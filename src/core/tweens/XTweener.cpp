#include "core/tweens/XTweener.h"

#include <algorithm>

#include "platform/scene/Engine.h"

namespace tolvar {

namespace {
// Where a backward pass (or a loop running backwards) starts: just inside the end, never below 0.
float LastMoment(float duration) { return std::max(0.0f, duration - 0.01f); }
}  // namespace

void XTweener::SwitchOnForPlay() {
  if (enabled()) return;
  switchingOnForPlay_ = true;
  SetEnabled(true);
  switchingOnForPlay_ = false;
}

void XTweener::Play() {
  playing = true;
  SetStartValue();
  SwitchOnForPlay();
}

void XTweener::PlayForward() {
  playing = true;
  tweenTimer = 0;
  reverse = 0;
  SetStartValue();
  SwitchOnForPlay();
}

void XTweener::PlayReverse() {
  reverse = -1;
  playing = true;
  tweenTimer = LastMoment(duration);
  SetEndValue();
  SwitchOnForPlay();
}

void XTweener::PlayBack() {
  if (reverse != -1) {
    PlayReverse();
  } else {
    PlayForward();
  }
}

void XTweener::Sample(float factor) {
  playing = false;
  ChangeValue(factor);
}

void XTweener::OnEnable() {
  if (switchingOnForPlay_ || !resetAndPlayOnEnable) return;
  SetValue();
  playing = false;
  ChangeValue(0);  // show the start value at once, before any delay
  playing = true;
  tweenTimer = -startDelay;
}

void XTweener::Start() {
  SetValue();
  if (reverse != -1) {
    if (startDelay < 0) startDelay = -startDelay;
    tweenTimer = -startDelay;
  }
}

void XTweener::Update() {
  const eng::Time& time = engine().time();
  if (!ignoreTimescale && time.timeScale() < 1) return;
  Advance(time.unscaledDeltaTime());
}

void XTweener::Advance(float unscaledDelta) {
  if (!playing) return;
  const float dt = std::min(unscaledDelta, kMaxStep);
  if (tweenTimer < 0) {  // waiting out the delay
    tweenTimer += dt;
    return;
  }
  if (duration == 0) ChangeValue(reverse == -1 ? 0.0f : 1.0f);  // holds its end and never ends
  if (tweenTimer >= duration) return;

  tweenTimer += reverse == -1 ? -dt : dt;
  ChangeValue(animationCurve.Evaluate(tweenTimer / duration));
  if (tweenTimer >= 0 && tweenTimer < duration) return;

  switch (playStyle) {
    case Style::PingPong:
      reverse = reverse == -1 ? 1 : -1;
      // Below 0 the timer stays negative and counts back up like a delay before the next pass.
      if (tweenTimer >= duration) tweenTimer = LastMoment(duration);
      break;
    case Style::Loop: tweenTimer = reverse == -1 ? LastMoment(duration) : 0.0f; break;
    case Style::Once:
      tweenTimer = duration;
      playing = false;
      SetEnabled(false);
      break;
  }
}

}  // namespace tolvar
