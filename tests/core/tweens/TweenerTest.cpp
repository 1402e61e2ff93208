// The tween clock: start delay, real time with its per-frame cap, time scale, the end of a pass in
// each play style, zero durations and the play operations. Frames of 0.125 s keep the sums exact.
#include <gtest/gtest.h>

#include "core/tweens/TweenTestSupport.h"
#include "core/tweens/XTweenGraphic.h"
#include "platform/base/KeyframeCurve.h"

namespace tolvar {
namespace {

// Drives an alpha tween on one image by fixed frames and checks the alpha it shows, its timer and
// whether it stays switched on. A typical test takes the tween from AlphaTween(), sets further
// fields while the object is still inactive, then switches the object on, which starts the pass.
// From there Frames() moves the clock: 0.125 s on a tween of 1 s adds 0.125 to the alpha.
// AlphaTween() also sets the object and image that Alpha() and the tests read, so it has to come
// first.
class TweenerTest : public testing::TweenTest {
 protected:
  // An alpha tween from 0 to 1 over `duration` on an image whose alpha starts at 0.7; not yet on.
  XTweenAlpha& AlphaTween(float duration, XTweener::Style style = XTweener::Style::Once) {
    object = &Inactive("Fader");
    // The starting alpha of 0.7 is neither end of the tween, so a 0 or 1 seen later was written by
    // the tween.
    image = &Image(*object, {1, 1, 1, 0.7f});
    XTweenAlpha& tween = object->AddComponent<XTweenAlpha>();
    tween.from = 0;
    tween.to = 1;
    tween.duration = duration;
    tween.playStyle = style;
    return tween;
  }
  float Alpha() const { return image->color().a; }

  eng::GameObject* object = nullptr;
  eng::UiImage* image = nullptr;
};

TEST_F(TweenerTest, ShowsTheStartValueAtOnceAndMovesAfterTheDelay) {
  XTweenAlpha& tween = AlphaTween(1.0f);
  tween.startDelay = 0.5f;
  object->SetActive(true);
  EXPECT_EQ(Alpha(), 0.0f);
  // The delay is held as negative time: four frames bring -0.5 to exactly 0, still the start
  // value, and the fifth gives 0.125.
  EXPECT_EQ(tween.tweenTimer, -0.5f);

  Frames(4, 0.125);
  EXPECT_EQ(Alpha(), 0.0f) << "still waiting";
  Frames(1, 0.125);
  EXPECT_FLOAT_EQ(Alpha(), 0.125f);
}

TEST_F(TweenerTest, ANegativeDelayCountsAsPositive) {
  XTweenAlpha& tween = AlphaTween(1.0f);
  tween.startDelay = -0.25f;
  object->SetActive(true);
  Frames(2, 0.125);
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_EQ(tween.startDelay, 0.25f);
  Frames(1, 0.125);
  EXPECT_FLOAT_EQ(Alpha(), 0.125f);
}

TEST_F(TweenerTest, ALongFrameAdvancesAtMostAFifthOfASecond) {
  XTweenAlpha& tween = AlphaTween(1.0f);
  object->SetActive(true);
  Frames(1, 1.0);
  EXPECT_FLOAT_EQ(tween.tweenTimer, 0.2f);
  EXPECT_FLOAT_EQ(Alpha(), 0.2f);
}

TEST_F(TweenerTest, TimeScaleStopsOnlyTweensThatHeedIt) {
  struct Case {
    bool ignoreTimescale;
    float timeScale;
    float expectedAlpha;  // after four frames of 0.125 s
  };
  // A scale of 0.1 gives 0 and not 0.05, so slow motion holds such a tween still just as a full
  // stop does. The last case leaves the scale at 1, which the tween after the loop needs for its
  // first two frames.
  const Case cases[] = {
      {true, 0.0f, 0.5f},  {true, 0.1f, 0.5f},  {true, 1.0f, 0.5f},
      {false, 0.0f, 0.0f}, {false, 0.1f, 0.0f}, {false, 1.0f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ignoreTimescale " << c.ignoreTimescale << ", time scale " << c.timeScale);
    XTweenAlpha& tween = AlphaTween(1.0f);
    tween.ignoreTimescale = c.ignoreTimescale;
    engine.time().SetTimeScale(c.timeScale);
    object->SetActive(true);
    Frames(4, 0.125);
    EXPECT_FLOAT_EQ(Alpha(), c.expectedAlpha);
    engine.Destroy(*object);
  }
  // A paused tween that heeds the time scale goes on where it stopped once the game runs again.
  XTweenAlpha& tween = AlphaTween(1.0f);
  tween.ignoreTimescale = false;
  object->SetActive(true);
  Frames(2, 0.125);
  engine.time().SetTimeScale(0);
  Frames(3, 0.125);
  EXPECT_FLOAT_EQ(Alpha(), 0.25f);
  engine.time().SetTimeScale(1);
  Frames(1, 0.125);
  EXPECT_FLOAT_EQ(Alpha(), 0.375f);
}

TEST_F(TweenerTest, OnceEndsOnTheEndValueAndSwitchesOff) {
  XTweenAlpha& tween = AlphaTween(0.5f);
  object->SetActive(true);
  Frames(3, 0.125);
  EXPECT_TRUE(tween.enabled());
  Frames(1, 0.125);
  EXPECT_EQ(Alpha(), 1.0f);
  EXPECT_FALSE(tween.playing);
  EXPECT_FALSE(tween.enabled());
  EXPECT_EQ(tween.tweenTimer, 0.5f);

  // Play() does not restart the pass: the timer stands at the end.
  image->SetColor({1, 1, 1, 0.3f});
  tween.Play();
  EXPECT_TRUE(tween.enabled());
  Frames(3, 0.125);
  EXPECT_EQ(Alpha(), 0.3f);

  // PlayForward() does, from where the tween stands towards its end, and ends again.
  tween.PlayForward();
  Frames(1, 0.125);
  EXPECT_EQ(Alpha(), 1.0f);
  // The timer began again at 0. The alpha is 1 at once because the pass starts from the tween's
  // own value; starting from the 0.3 painted on the image would give 0.475 here.
  EXPECT_EQ(tween.tweenTimer, 0.125f);
  Frames(3, 0.125);
  EXPECT_FALSE(tween.enabled());
}

TEST_F(TweenerTest, PlayReverseRunsBackToTheStartValue) {
  XTweenAlpha& tween = AlphaTween(0.5f);
  object->SetActive(true);
  Frames(4, 0.125);
  ASSERT_EQ(Alpha(), 1.0f);

  tween.PlayReverse();
  EXPECT_EQ(tween.reverse, -1);
  Frames(1, 0.125);
  // The way back starts with the timer at 0.49, so one frame leaves 0.365 and an alpha of 0.73.
  // The next three give 0.24, 0.115 and -0.01, and falling below 0 ends the pass.
  EXPECT_NEAR(Alpha(), (0.49f - 0.125f) / 0.5f, 1e-5f);
  Frames(3, 0.125);
  EXPECT_EQ(Alpha(), 0.0f) << "the curve holds its first key below the start";
  EXPECT_FALSE(tween.enabled());
}

TEST_F(TweenerTest, LoopJumpsBackToTheStartAfterEachPass) {
  XTweenAlpha& tween = AlphaTween(0.5f, XTweener::Style::Loop);
  object->SetActive(true);
  Frames(4, 0.125);
  EXPECT_EQ(Alpha(), 1.0f);
  // The frame that reaches the end shows the end value and also puts the timer back to 0, so the
  // jump is seen one frame later, at 0.125 / 0.5 = 0.25.
  EXPECT_EQ(tween.tweenTimer, 0.0f);
  Frames(1, 0.125);
  EXPECT_FLOAT_EQ(Alpha(), 0.25f);
  Frames(20, 0.125);
  EXPECT_TRUE(tween.enabled());
  EXPECT_TRUE(tween.playing);
}

TEST_F(TweenerTest, PingPongTurnsAtTheEndAndWaitsAtTheStart) {
  XTweenAlpha& tween = AlphaTween(0.5f, XTweener::Style::PingPong);
  object->SetActive(true);
  Frames(4, 0.125);
  EXPECT_EQ(Alpha(), 1.0f);
  EXPECT_EQ(tween.reverse, -1);
  EXPECT_FLOAT_EQ(tween.tweenTimer, 0.49f);

  Frames(1, 0.125);
  EXPECT_NEAR(Alpha(), 0.73f, 1e-5f);
  Frames(3, 0.125);  // the timer goes below 0
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_EQ(tween.reverse, 1);
  // The timer is now about -0.01. The next frame lifts it to 0.115 with the alpha still 0, and the
  // one after reaches 0.24 and moves.
  EXPECT_LT(tween.tweenTimer, 0.0f);

  Frames(1, 0.125);  // counts the timer back up without moving
  EXPECT_EQ(Alpha(), 0.0f);
  Frames(1, 0.125);
  EXPECT_GT(Alpha(), 0.0f);
  Frames(40, 0.125);
  EXPECT_TRUE(tween.enabled());
}

TEST_F(TweenerTest, ZeroDurationHoldsItsEndEveryFrameAndNeverEnds) {
  struct Case {
    int reverse;
    float held;
  };
  for (const Case c : {Case{0, 1.0f}, Case{-1, 0.0f}}) {
    SCOPED_TRACE(::testing::Message() << "reverse " << c.reverse);
    XTweenAlpha& tween = AlphaTween(0.0f);
    tween.reverse = c.reverse;
    object->SetActive(true);
    Frames(2, 0.125);
    EXPECT_EQ(Alpha(), c.held);
    // Painting another alpha tells a value written every frame from one written once: the next
    // frame must replace the 0.3.
    image->SetColor({1, 1, 1, 0.3f});
    Frames(1, 0.125);
    EXPECT_EQ(Alpha(), c.held);
    Frames(20, 0.125);
    EXPECT_TRUE(tween.enabled());
    EXPECT_TRUE(tween.playing);
    engine.Destroy(*object);
  }
}

TEST_F(TweenerTest, SwitchingOnAgainRestartsFromTheStart) {
  XTweenAlpha& tween = AlphaTween(0.5f);
  object->SetActive(true);
  Frames(4, 0.125);
  ASSERT_FALSE(tween.enabled());
  // Switching the tween on resets its timer, whereas Play() after a finished pass leaves it at the
  // end.
  tween.SetActive(true);
  EXPECT_EQ(Alpha(), 0.0f);
  Frames(2, 0.125);
  EXPECT_FLOAT_EQ(Alpha(), 0.5f);
}

TEST_F(TweenerTest, SampleStopsAndShowsTheBlend) {
  XTweenAlpha& tween = AlphaTween(1.0f);
  object->SetActive(true);
  tween.Sample(0.25f);
  EXPECT_EQ(Alpha(), 0.25f);
  // A tween still running would change the alpha during these frames.
  Frames(3, 0.125);
  EXPECT_EQ(Alpha(), 0.25f);
}

TEST_F(TweenerTest, SceneFilesSetTheCurveByName) {
  XTweenAlpha& tween = AlphaTween(1.0f);
  const eng::ClassInfo& info = tween.classInfo();
  // Four numbers make one key: time, value, incoming and outgoing tangent. These eight give the
  // keys (0, 0) and (1, 1) with level tangents.
  info.Set(tween, "animationCurve", eng::FieldValue{std::vector<float>{0, 0, 0, 0, 1, 1, 0, 0}});
  EXPECT_EQ(tween.animationCurve, eng::KeyframeCurve::EaseInOut());
  info.Set(tween, "playStyle", eng::FieldValue{std::string("PingPong")});
  EXPECT_EQ(tween.playStyle, XTweener::Style::PingPong);
  EXPECT_THROW(info.Set(tween, "animationCurve", eng::FieldValue{std::vector<float>{0, 1}}), eng::FieldError);
}

}  // namespace
}  // namespace tolvar
