#pragma once
// A small animation component: moves one property of its object from a start value to an end value
// over `duration` seconds of real time, shaped by `animationCurve`, once, in a loop or back and forth.
// Subclasses pick the property by overriding the five value hooks; this class only keeps the clock.
#include "platform/base/KeyframeCurve.h"
#include "platform/scene/Component.h"

namespace tolvar {

class XTweener : public eng::Component {
 public:
  enum class Style { Once = 0, Loop = 1, PingPong = 2 };

  // The longest step one frame may advance a tween, so a stall does not skip an animation.
  static constexpr float kMaxStep = 0.2f;

  Style playStyle = Style::Once;
  eng::KeyframeCurve animationCurve = eng::KeyframeCurve::Linear();
  float duration = 1;
  float startDelay = 0;
  // False: advances only while the game's time scale is at least 1 (frozen in pause and bullet time).
  bool ignoreTimescale = true;
  float tweenTimer = 0;  // negative while waiting
  int reverse = 0;       // 0 or 1 forward, -1 backward
  bool playing = true;
  bool resetAndPlayOnEnable = true;

  // The play operations also switch the component back on when a finished tween switched itself off;
  // that does not restart it from the start value the way enabling it by hand does.
  void Play();
  void PlayForward();
  void ResetToBegin() { PlayForward(); }
  void PlayReverse();
  void PlayBack();
  void Stop() { playing = false; }
  void Sample(float factor);
  void SetPlayStyle(Style style) { playStyle = style; }
  void SetActive(bool aBool) { SetEnabled(aBool); }

  // Reads the driven property into `value` and primes the working start and end from the settings.
  virtual void SetValue() {}
  // Sets `value` to the blend at `factor` (not clamped) and applies it.
  virtual void ChangeValue(float factor) { (void)factor; }
  // Applies `value` to the object.
  virtual void ApplyValue() {}
  // Play from the current value towards the end setting.
  virtual void SetStartValue() {}
  // Play from the start setting towards the current value.
  virtual void SetEndValue() {}

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  // One frame of the clock with `unscaledDelta` seconds of real time.
  void Advance(float unscaledDelta);
  void SwitchOnForPlay();
  bool switchingOnForPlay_ = false;
};

}  // namespace tolvar
