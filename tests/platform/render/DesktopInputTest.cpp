// Synthetic SDL events fed through the desktop's input source, as the desktop back end pumps them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/Input.h"
#include "platform/input/InputFixture.h"
#include "platform/render/DesktopBackend.h"
#include "platform/render/DesktopInput.h"
#include "platform/render/SdlEvents.h"

using namespace eng;
using inputtest::InputTest;
using sdltest::WindowEvent;

namespace {

// Sets the scancode and leaves the layout-dependent keysym.sym alone, so the tests address keys by
// their physical position.
SDL_Event Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Position and movement are separate fields in SDL and are not checked against each other here; a
// caller has to keep them consistent, as in (100, 50) to (110, 45) with a movement of (10, -5).
SDL_Event Motion(int x, int y, int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

// The whole and the precise amount are both filled, so the result is the same whichever of them is
// read.
SDL_Event Wheel(int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = notches;
  e.wheel.preciseY = static_cast<float>(notches);
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return e;
}

// Stick values run from -32768 to 32767, triggers from 0 to 32767. The pad is an instance id and
// need not belong to an opened device.
SDL_Event PadAxisEvent(int pad, SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

SDL_Event PadButtonEvent(Uint32 type, int pad, SDL_GameControllerButton button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

// Feeds hand-made events to a DesktopInput that writes into the base fixture's input. The usual
// order is Send, then Frame, then the checks, since presses and releases are reported for the
// frame that follows the events. The axis and button names, dead zones and sensitivities the tests
// expect come from the bindings file loaded in SetUp, so a change there can alter the expected
// numbers.
class Devices : public InputTest {
 protected:
  void SetUp() override { input.LoadBindingsFile(std::string(TOLVAR_TEST_ASSETS) + "/Settings/Input.json"); }
  void Send(const SDL_Event& e) { desktop.HandleEvent(e); }
  DesktopInput desktop{input};
};

}  // namespace

TEST_F(Devices, KeyAxisIsSmoothedWhileRawJumps) {
  // 0.1 s frames, sensitivity and gravity 3: the smoothed value moves 0.3 a frame, timed by the frame
  // over which the key was held (none before the first frame).
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
  std::vector<float> smooth, raw;
  for (int i = 0; i < 5; ++i) {
    Frame();
    smooth.push_back(input.GetAxis("Horizontal"));
    raw.push_back(input.GetAxisRaw("Horizontal"));
  }
  Send(Key(SDL_KEYUP, SDL_SCANCODE_D));
  Frame();
  smooth.push_back(input.GetAxis("Horizontal"));
  raw.push_back(input.GetAxisRaw("Horizontal"));
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT));  // reversing snaps through 0
  Frame();
  smooth.push_back(input.GetAxis("Horizontal"));
  raw.push_back(input.GetAxisRaw("Horizontal"));

  // The fifth value is held at 1, not 0.9 + 0.3 = 1.2. Releasing takes 0.3 off and gives 0.7; the
  // opposite key then drops the rest to 0 and moves 0.3 the other way, to -0.3.
  const std::vector<float> wantSmooth{0.0f, 0.3f, 0.6f, 0.9f, 1.0f, 0.7f, -0.3f};
  const std::vector<float> wantRaw{1, 1, 1, 1, 1, 0, -1};
  ASSERT_EQ(smooth.size(), wantSmooth.size());
  for (size_t i = 0; i < smooth.size(); ++i) {
    EXPECT_NEAR(smooth[i], wantSmooth[i], 1e-5) << "frame " << i;
    EXPECT_EQ(raw[i], wantRaw[i]) << "frame " << i;
  }
}

TEST_F(Devices, OpposingKeysCancelAndAxisKeysHoldTheAxisButton) {
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
  Frame();
  // A pulls to -1 and Right to +1, so the sum is 0. The button state looks at the keys and not at
  // the sum, so it stays held.
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_TRUE(input.GetButton("Horizontal"));  // vehicles read the axis keys as a held button
  EXPECT_TRUE(input.GetButtonDown("Horizontal"));
  EXPECT_FALSE(input.GetButton("Vertical"));
}

TEST_F(Devices, KeysByCodeAndNameWithFrameEdges) {
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_P));
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_P, /*repeat=*/true));
  Frame();
  EXPECT_TRUE(input.GetKeyDown(KeyCode::P));
  // Key names ignore case: "p" here and "P" below mean the same key.
  EXPECT_TRUE(input.GetKey(std::string_view("p")));
  EXPECT_TRUE(input.anyKey());
  EXPECT_TRUE(input.anyKeyDown());
  Frame();  // an auto-repeat is not a new press
  EXPECT_FALSE(input.GetKeyDown(KeyCode::P));
  EXPECT_TRUE(input.GetKey(KeyCode::P));
  Send(Key(SDL_KEYUP, SDL_SCANCODE_P));
  Send(Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE));  // a release without a press is ignored
  Frame();
  EXPECT_TRUE(input.GetKeyUp(std::string_view("P")));
  EXPECT_FALSE(input.GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(input.GetKey(KeyCode::P));
  EXPECT_FALSE(input.anyKey());
}

TEST_F(Devices, DefaultKeysDriveTheGameButtons) {
  // Escape appears twice because it drives both Pause and Cancel, and Pause can be reached by two
  // keys. W shows that an axis key also counts as a button.
  const std::pair<SDL_Scancode, const char*> cases[] = {
      {SDL_SCANCODE_SPACE, "Jump"},        {SDL_SCANCODE_E, "Use"},
      {SDL_SCANCODE_ESCAPE, "Pause"},      {SDL_SCANCODE_P, "Pause"},
      {SDL_SCANCODE_LSHIFT, "TolvarTime"}, {SDL_SCANCODE_RETURN, "Submit"},
      {SDL_SCANCODE_ESCAPE, "Cancel"},     {SDL_SCANCODE_W, "Vertical"},
  };
  for (auto [code, name] : cases) {
    Send(Key(SDL_KEYDOWN, code));
    Frame();
    EXPECT_TRUE(input.GetButtonDown(name)) << name;
    // The key is released and a frame run before the next row, otherwise a button shared by two
    // rows would still be held and report no new press.
    Send(Key(SDL_KEYUP, code));
    Frame();
    EXPECT_TRUE(input.GetButtonUp(name)) << name;
  }
}

TEST_F(Devices, MouseButtonsMotionAndWheel) {
  // The height is needed to flip y: SDL counts from the top and mousePosition from the bottom, so
  // 45 becomes 600 - 45 = 555. pointerPosition keeps the value from the top.
  input.SetScreenSize(800, 600);
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50));
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 50));
  Send(Motion(110, 45, 10, -5));
  Send(Motion(130, 45, 20, 0));
  Send(Wheel(-1));
  Frame();
  EXPECT_TRUE(input.GetButtonDown("Fire1"));
  EXPECT_TRUE(input.GetButton("Fire2"));
  EXPECT_TRUE(input.GetMouseButton(0));
  // Button 1 is the right one and 2 the middle one, whereas SDL numbers the middle 2 and the right
  // 3.
  EXPECT_TRUE(input.GetMouseButtonDown(1));
  EXPECT_FALSE(input.GetMouseButton(2));
  // Movements within a frame add up: 10 + 20 = 30. For y it is -5 + 0, which turns into +0.5 after
  // scaling and the change of sign.
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);  // 30 px × 0.1
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 0.5f);  // moving up is positive
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), -0.1f);
  EXPECT_EQ(input.pointerPosition(), Vector2(130, 45));
  EXPECT_EQ(input.mousePosition(), Vector3(130, 555, 0));

  Send(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 130, 45));
  Frame();  // no motion this frame: the mouse axes rest
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.0f);
  EXPECT_TRUE(input.GetButtonUp("Fire1"));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
}

TEST_F(Devices, PadSticksHaveADeadZoneAndTheDpadRestsAtExactlyZero) {
  struct Case {
    SDL_GameControllerAxis axis;
    Sint16 value;
    const char* name;
    float want;
  };
  // The 0.506 of the fourth row comes from 19660 / 32767 ≈ 0.6, less the dead zone of 0.19,
  // divided by the remaining 0.81, so that the output starts at 0 at the zone's edge and still
  // reaches 1. The reading 3000 is about 0.09 and gives 0. The extra step of -32768 must not go
  // beyond -1.
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 3000, "Horizontal", 0.0f},  // inside the 0.19 dead zone
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, "Horizontal", -1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, 19660, "Horizontal", (0.6f - 0.19f) / 0.81f},  // rescaled past it
      {SDL_CONTROLLER_AXIS_LEFTY, -32767, "Vertical", 1.0f},                     // stick up is positive
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "Fire1 Joystick Trigger", 1.0f},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 2000, "Fire1 Joystick Trigger", 0.0f},
      {SDL_CONTROLLER_AXIS_RIGHTX, 32767, "Mouse X", 0.5f},
  };
  for (const Case& c : cases) {
    Send(PadAxisEvent(7, c.axis, c.value));
    Frame();
    EXPECT_NEAR(input.GetAxis(c.name), c.want, 1e-3) << c.name << " at " << c.value;
    // Centres the axis for the next row. No frame runs in between, so if the next row uses the
    // same axis, its value replaces this 0 before it is read.
    Send(PadAxisEvent(7, c.axis, 0));
  }

  // The d-pad: full at once, and exactly 0 again the frame it is let go.
  Send(PadButtonEvent(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  Frame();
  // Compared exactly and not with a tolerance: a smoothed axis would still be on its way up here,
  // and on its way down after the release.
  EXPECT_EQ(input.GetAxis("D-Pad Horizontal"), 1.0f);
  Frame();
  EXPECT_EQ(input.GetAxis("D-Pad Horizontal"), 1.0f);
  Send(PadButtonEvent(SDL_CONTROLLERBUTTONUP, 7, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  Frame();
  EXPECT_EQ(input.GetAxis("D-Pad Horizontal"), 0.0f);
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

// A button bound to the pads is held as long as one of them holds it, so the state must be kept
// per pad. One shared flag would be cleared by the first pad's release.
TEST_F(Devices, PadButtonsFromSeveralPadsAndUnplugging) {
  Send(PadButtonEvent(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_A));
  Send(PadButtonEvent(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_A));
  Send(PadAxisEvent(2, SDL_CONTROLLER_AXIS_LEFTX, 32767));
  Frame();
  EXPECT_TRUE(input.GetButtonDown("Jump"));
  Send(PadButtonEvent(SDL_CONTROLLERBUTTONUP, 1, SDL_CONTROLLER_BUTTON_A));
  Frame();
  EXPECT_TRUE(input.GetButton("Jump"));  // still held on the second pad
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // In a removal event this field is the instance id, the same number as in the button and axis
  // events, and not a device index as in an added event.
  removed.cdevice.which = 2;
  Send(removed);
  Frame();
  // Pad 2 never sent a button release or a centred stick; the removal alone has to undo both, and
  // the game still sees a normal release.
  EXPECT_TRUE(input.GetButtonUp("Jump"));
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST_F(Devices, FocusLossReleasesHeldKeys) {
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
  Frame();
  // No key-up event is sent, so the release has to come from the focus loss itself. Without it the
  // key would stay held after the window lost focus.
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Frame();
  EXPECT_FALSE(input.GetButton("Jump"));
  EXPECT_TRUE(input.GetButtonUp("Jump"));
}

// A real hot-plugged pad: SDL's virtual game controller, no hardware or display needed.
TEST_F(Devices, HotPluggedPadIsOpenedNamedAndRead) {
  // SDL's joystick support has to be running before a virtual pad can be attached, so this comes
  // first.
  ASSERT_TRUE(desktop.EnableGamepads());
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  // SDL_JoystickUpdate turns the pad's state into queued events and the loop hands them on until
  // the queue is empty. Attaching, changing and detaching the pad each need a pump before their
  // effect can be seen.
  auto pump = [&] {
    SDL_JoystickUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) desktop.HandleEvent(e);
  };
  pump();
  ASSERT_EQ(input.GetJoystickNames().size(), 1u);
  EXPECT_FALSE(input.GetJoystickNames()[0].empty());

  // SDL finds a joystick by instance id just when it has been opened, so a non-null result shows
  // that the first pump made DesktopInput open the pad.
  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(joystick, nullptr);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  pump();
  Frame();
  EXPECT_TRUE(input.GetButtonDown("Joystick Pause"));
  EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);

  SDL_JoystickDetachVirtual(index);
  pump();
  Frame();
  EXPECT_TRUE(input.GetJoystickNames().empty());
  // START was still down when the pad was detached; the removal reports it as released.
  EXPECT_TRUE(input.GetButtonUp("Joystick Pause"));
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

// Needs no window, engine or fixture, because ApplicationEventFor is called on the class with
// nothing but the event.
TEST(DesktopApplicationEvents, WindowAndApplicationEventsBecomeFocusAndPause) {
  using Kind = ApplicationEvent::Kind;
  auto app = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  };
  struct Case {
    const char* what;
    SDL_Event event;
    std::optional<ApplicationEvent> want;
  };
  // Minimising and going to the background both mean pause, while focus is reported separately.
  // Events that mean neither must give an empty result, so that they are not passed on as a
  // change.
  const Case cases[] = {
      {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), ApplicationEvent{Kind::Focus, true}},
      {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), ApplicationEvent{Kind::Focus, false}},
      {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), ApplicationEvent{Kind::Pause, true}},
      {"restored", WindowEvent(SDL_WINDOWEVENT_RESTORED), ApplicationEvent{Kind::Pause, false}},
      {"to the background", app(SDL_APP_WILLENTERBACKGROUND), ApplicationEvent{Kind::Pause, true}},
      {"back to the foreground", app(SDL_APP_DIDENTERFOREGROUND), ApplicationEvent{Kind::Pause, false}},
      {"pointer entered", WindowEvent(SDL_WINDOWEVENT_ENTER), std::nullopt},
      {"resized", WindowEvent(SDL_WINDOWEVENT_RESIZED), std::nullopt},
      {"key", Key(SDL_KEYDOWN, SDL_SCANCODE_A), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<ApplicationEvent> got = DesktopBackend::ApplicationEventFor(c.event);
    // Presence is compared first and stops the test on a mismatch, so the reads through got and
    // c.want below have a value on both sides.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
    if (!got) continue;
    EXPECT_EQ(got->kind, c.want->kind) << c.what;
    EXPECT_EQ(got->value, c.want->value) << c.what;
  }
}
