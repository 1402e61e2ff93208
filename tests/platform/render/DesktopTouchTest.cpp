// Fingers from SDL touch events (and the mouse standing in for one), through the desktop's input
// source, become the frame's touches.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/InputFixture.h"
#include "platform/render/DesktopInput.h"
#include "platform/render/SdlEvents.h"

using namespace eng;
using inputtest::InputTest;

namespace {

// Only the fields set here are non-zero. The touchId is the same for every finger, so fingerId
// alone tells them apart. x and y are fractions of the window, not pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// SDL_Event is a union, so the type decides which member holds valid data: motion events fill
// e.motion, both button events fill e.button. Unlike finger positions, x and y are window pixels
// counted from the top.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

class Touches : public InputTest {
 protected:
  // Finger fractions are scaled by this size, so every expected position below follows from 800 by
  // 600.
  void SetUp() override { input.SetScreenSize(800, 600); }
  // Passing the event on is only half the work: the tests call Frame() before they read the
  // touches it caused.
  void Send(const SDL_Event& e) { desktop.HandleEvent(e); }
  DesktopInput desktop{input};
  std::vector<Touch> Now() const { return input.touch().touches(); }
};

}  // namespace

TEST_F(Touches, FingerEventsBecomeTouchesInScreenPixels) {
  // SDL reports 0..1 of the window with y down; touches are pixels with y up.
  Send(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  Touch t = input.GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  // 0.25 × 800 = 200 across; the height is flipped, so 600 - 0.25 × 600 = 450.
  EXPECT_FLOAT_EQ(t.position.x, 200.0f);
  EXPECT_FLOAT_EQ(t.position.y, 450.0f);
  EXPECT_FALSE(t.fromMouse);

  Send(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
  Frame();
  t = input.GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  // The finger goes from (200, 450) to (400, 300), so moving down the window gives a negative y
  // delta.
  EXPECT_FLOAT_EQ(t.deltaPosition.x, 200.0f);
  EXPECT_FLOAT_EQ(t.deltaPosition.y, -150.0f);

  // A frame without events keeps the finger down but must clear the delta of the frame before.
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2());

  Send(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
  Frame();
  // A lifted finger is still counted for the one frame that reports its end, and is dropped on the
  // next.
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began) << "out of range reads a default touch";
}

TEST_F(Touches, FingersKeepSmallIdsWhileDownAndFreeThemAfter) {
  Send(Finger(SDL_FINGERDOWN, 1000, 0.1f, 0.1f));
  Send(Finger(SDL_FINGERDOWN, 2000, 0.9f, 0.9f));
  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);

  // The first finger lifts; a new one arriving while its end is reported takes another id.
  Send(Finger(SDL_FINGERUP, 1000, 0.1f, 0.1f));
  // This frame reports the end of finger 1000, which still holds id 0 when finger 3000 goes down.
  // Finger 2000 holds id 1, so the newcomer gets 2.
  Frame();
  Send(Finger(SDL_FINGERDOWN, 3000, 0.5f, 0.5f));
  Frame();
  std::vector<Touch> now = Now();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0].fingerId, 1);
  EXPECT_EQ(now[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(now[1].fingerId, 2);
  EXPECT_EQ(now[1].phase, TouchPhase::Began);

  // Once every end is reported, the lowest id is free again.
  Send(Finger(SDL_FINGERUP, 2000, 0.9f, 0.9f));
  Send(Finger(SDL_FINGERUP, 3000, 0.5f, 0.5f));
  // The first frame reports both ends and the second drops the touches, which frees their ids for
  // finger 4000.
  Frame();
  Frame();
  Send(Finger(SDL_FINGERDOWN, 4000, 0.5f, 0.5f));
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
}

// Both events arrive before a single frame, yet the phases are spread over two, so code that polls
// once per frame still sees the tap begin.
TEST_F(Touches, TapBetweenTwoFramesBeginsThenEnds) {
  Send(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  Send(Finger(SDL_FINGERUP, 5, 0.5f, 0.5f));
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(Touches, FocusLossCancelsEveryFinger) {
  Send(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  Frame();
  // No finger-up event is sent: the window event alone has to end the touch, as Canceled and not
  // Ended.
  Send(sdltest::WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(Touches, MouseStandsInForOneFingerOnlyWhenAsked) {
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
  Frame();
  EXPECT_EQ(input.touchCount(), 0) << "emulation is off by default";
  // The button is released before emulation goes on, so the next press is a fresh one.
  Send(Mouse(SDL_MOUSEBUTTONUP, 100, 100));
  Frame();

  input.touch().SetMouseEmulation(true);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_TRUE(input.GetTouch(0).fromMouse);
  EXPECT_EQ(input.GetTouch(0).position, Vector2(100, 500));
  Send(Mouse(SDL_MOUSEMOTION, 130, 90));
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  // With y flipped, the pointer goes from (100, 500) to (130, 510).
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(30, 10));
  Send(Mouse(SDL_MOUSEBUTTONUP, 130, 90));
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(input.touchCount(), 0);

  // Mouse events SDL makes up from a real finger are not a second finger.
  Send(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
  // Emulation is still on here, so only the SDL_TOUCH_MOUSEID mark keeps this press from counting.
  // It lies at the finger's own spot, half of 800 by 600.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 400, 300, SDL_TOUCH_MOUSEID));
  Frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_FALSE(input.GetTouch(0).fromMouse);
}
