// Scripted input driving an engine stepped headless.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "InputFixture.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

using namespace eng;
using inputtest::InputTest;

namespace {

std::string ErrorOf(const std::string& text) {
  try {
    InputScript::Parse(text, "replay.txt");
  } catch (const InputScriptError& e) {
    return e.what();
  }
  return "(no error)";
}

class Scripted : public InputTest {
 protected:
  void SetUp() override {
    input.SetBindings(inputtest::Bindings(R"({
      "axes": [{"name": "Horizontal", "negative": ["A"], "positive": ["D"], "gravity": 0, "sensitivity": 0},
               {"name": "Horizontal", "pad": "leftx", "deadZone": 0.2},
               {"name": "Mouse X", "mouse": "x", "sensitivity": 0.1}],
      "buttons": [{"name": "Use", "inputs": ["E", "Pad x"]}, {"name": "Fire1", "inputs": ["Mouse Left"]}]})"));
  }
};

}  // namespace

TEST_F(Scripted, DrivesAxesAndButtonsFrameByFrame) {
  // Frames of 0.1 s start at 0.0, 0.1, 0.2, ...: an event applies at the first frame starting at or after it.
  input.PlayScript(InputScript::Parse(R"(# a short replay
    0.0  press Jump
    0.05 release Jump        # same frame as nothing: applies at the frame starting at 0.1
    0.1  axis Mouse X 0.5
    0.2  key down e
    0.3  key up e
    0.3  pad axis leftx 0.1  # inside the dead zone
    0.4  pad axis leftx -1
    0.4  mouse down left
    0.5  mouse up 0
    0.5  axis Mouse X 0
    0.6  quit
  )",
                                      "replay.txt"));

  struct Row {
    bool jumpDown, jumpHeld, useDown, useUp, fire;
    float mouseX, horizontal;
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> rows;
  probe->onUpdate = [&] {
    rows.push_back({Input::GetButtonDown("Jump"), Input::GetButton("Jump"), Input::GetButtonDown("Use"),
                    Input::GetButtonUp("Use"), Input::GetButton("Fire1"), Input::GetAxis("Mouse X"),
                    Input::GetAxis("Horizontal")});
  };
  HeadlessBackend backend(0.1);
  engine.Run(backend, 20);

  const std::vector<Row> want{
      {true, true, false, false, false, 0.0f, 0.0f},     // 0.0
      {false, false, false, false, false, 0.5f, 0.0f},   // 0.1
      {false, false, true, false, false, 0.5f, 0.0f},    // 0.2
      {false, false, false, true, false, 0.5f, 0.0f},    // 0.3
      {false, false, false, false, true, 0.5f, -1.0f},   // 0.4
      {false, false, false, false, false, 0.0f, -1.0f},  // 0.5
      {false, false, false, false, false, 0.0f, -1.0f},  // 0.6: quit after this frame
  };
  ASSERT_EQ(rows.size(), want.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    const Row& w = want[i];
    EXPECT_EQ(r.jumpDown, w.jumpDown) << "frame " << i;
    EXPECT_EQ(r.jumpHeld, w.jumpHeld) << "frame " << i;
    EXPECT_EQ(r.useDown, w.useDown) << "frame " << i;
    EXPECT_EQ(r.useUp, w.useUp) << "frame " << i;
    EXPECT_EQ(r.fire, w.fire) << "frame " << i;
    EXPECT_FLOAT_EQ(r.mouseX, w.mouseX) << "frame " << i;
    EXPECT_FLOAT_EQ(r.horizontal, w.horizontal) << "frame " << i;
  }
  EXPECT_FALSE(input.scriptPlaying());
  EXPECT_EQ(input.GetJoystickNames(), std::vector<std::string>{"Scripted pad"});
}

TEST_F(Scripted, TimesCountFromTheFirstFrameThatPlaysAndSixtyFramesPerSecondHitHalfASecond) {
  for (int i = 0; i < 7; ++i) engine.RunFrame(1.0 / 60.0);  // the game ran a while before the replay
  input.PlayScript(InputScript::Parse("0.5 press Fire1\n", "r.txt"));
  int pressedAt = -1;
  for (int frame = 0; frame < 40; ++frame) {
    engine.RunFrame(1.0 / 60.0);
    if (input.GetButtonDown("Fire1")) pressedAt = frame;
  }
  EXPECT_EQ(pressedAt, 30);
}

TEST_F(Scripted, ASyncWaitsForItsSignalAndTheLinesAfterItCountFromTheFrameItCameIn) {
  // Frames of 0.1 s. The game signals in the frames starting at 0.7 and 0.8 s. The first sync takes
  // the first signal: the press 0.2 s after that sync comes in the frame starting at 0.9 s. The
  // second signal came before the second sync was reached and is kept for it: the press 0.3 s after
  // that sync comes 0.3 s after the signal, at 1.1 s.
  input.PlayScript(
      InputScript::Parse("0.1 press Jump\n0.2 sync Go\n0.4 press Fire1\n0.4 sync Go\n0.7 press Use\n", "r.txt"));
  int frame = 0, jumpAt = -1, fireAt = -1, useAt = -1;
  probe->onUpdate = [&] {
    if (Input::GetButtonDown("Jump")) jumpAt = frame;
    if (Input::GetButtonDown("Fire1")) fireAt = frame;
    if (Input::GetButtonDown("Use")) useAt = frame;
    if (frame == 7 || frame == 8) input.RaiseSignal("Go");
    ++frame;
  };
  HeadlessBackend backend(0.1);
  engine.Run(backend, 14);
  EXPECT_EQ(jumpAt, 1);
  EXPECT_EQ(fireAt, 9);
  EXPECT_EQ(useAt, 11);
}

// An engine of its own with the input system and a probe, for runs compared with each other.
struct Rig {
  Rig() {
    inputtest::RegisterProbe();
    probe = &engine.CreateObject("Probe").AddComponent<inputtest::Probe>();
    input.SetBindings(inputtest::Bindings(kBindings));
  }
  static constexpr const char* kBindings = R"({
      "axes": [{"name": "Horizontal", "pad": "leftx", "deadZone": 0.2}],
      "buttons": [{"name": "Use", "inputs": ["E", "Pad x"]}, {"name": "Fire1", "inputs": ["Mouse Left"]}]})";
  eng::Engine engine;
  eng::InputSystem& input = engine.AddSystem<eng::InputSystem>();
  inputtest::Probe* probe = nullptr;
};

TEST(InputRecording, HoldsWhatTheDevicesDidFrameByFrameAndReplaysToTheSameFrames) {
  const std::string path = ::testing::TempDir() + "/input_recording_test.txt";
  struct Seen {
    std::vector<int> fire, use;
    std::vector<float> horizontal, mouseX;
    int frames = 0;
  };
  auto watch = [](Rig& rig, Seen& seen) {
    rig.probe->onUpdate = [&rig, &seen] {
      if (Input::GetButtonDown("Fire1")) seen.fire.push_back(seen.frames);
      if (Input::GetButtonDown("Use")) seen.use.push_back(seen.frames);
      seen.horizontal.push_back(Input::GetAxis("Horizontal"));
      seen.mouseX.push_back(rig.input.mouseDelta().x);
      ++seen.frames;
    };
  };
  // The devices as a desktop reports them before frames 2, 3 and 5 of 0.1 s (the recording's zero is
  // its first frame): the mouse, a key, and a pad's button and stick.
  Seen live;
  {
    Rig rig;
    watch(rig, live);
    rig.input.StartRecording(path, {"seed 7", "frame-time 0.1"});
    for (int f = 0; f < 8; ++f) {
      if (f == 2) {
        rig.input.MouseButtonDown(0);
        rig.input.MoveMouse(3.5f, -1.25f);
      }
      if (f == 3) {
        rig.input.MouseButtonUp(0);
        rig.input.KeyDown(KeyCode::E);
      }
      if (f == 5) {
        rig.input.KeyUp(KeyCode::E);
        rig.input.PadButtonDown(12, PadButton::X);
        rig.input.SetPadAxis(12, PadAxis::LeftX, -0.75f);
      }
      rig.engine.RunFrame(0.1);
    }
    rig.input.StopRecording();
  }
  ASSERT_EQ(live.fire, std::vector<int>{2});
  ASSERT_EQ(live.use, (std::vector<int>{3, 5}));

  std::ifstream file(path);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("# seed 7\n# frame-time 0.1\n", 0), 0u) << text;
  const InputScript recorded = InputScript::Parse(text, path);
  ASSERT_FALSE(recorded.events().empty());
  EXPECT_NEAR(recorded.events().front().time, 0.2, 1e-6);
  EXPECT_EQ(recorded.events().back().kind, InputScriptEvent::Kind::Quit);
  EXPECT_NEAR(recorded.events().back().time, 0.7, 1e-6) << "the quit comes in the last frame";

  Seen replayed;
  {
    Rig rig;
    watch(rig, replayed);
    rig.input.PlayScript(recorded);
    HeadlessBackend backend(0.1);
    rig.engine.Run(backend, 20);
  }
  EXPECT_EQ(replayed.fire, live.fire);
  EXPECT_EQ(replayed.use, live.use);
  EXPECT_EQ(replayed.horizontal, live.horizontal);
  EXPECT_EQ(replayed.mouseX, live.mouseX);
  EXPECT_EQ(replayed.frames, live.frames) << "the replay ends after the recording's last frame";
}

TEST_F(Scripted, MouseMotionAndPointerAndLoadingFromAFile) {
  const std::string path = ::testing::TempDir() + "/input_script_test.txt";
  {
    std::ofstream out(path);
    out << "0 pointer 100 200\n0 mouse move 20 -10\n0 mouse wheel 2\n";
  }
  LoadInputScript(input, path);
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 2.0f);
  EXPECT_EQ(input.pointerPosition(), Vector2(120, 190));
  EXPECT_EQ(input.mouseScrollDelta(), Vector2(0, 2));
  Frame();
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

// The window losing the focus lets go of the keys and buttons held on the desk, never of those a
// script holds: a scripted run that someone watches keeps walking and firing while he clicks
// elsewhere, and lets go when the script says so.
TEST_F(Scripted, LosingTheFocusKeepsWhatTheScriptHolds) {
  input.PlayScript(
      InputScript::Parse("0.0 key down d\n0.0 mouse down left\n0.3 key up d\n0.3 mouse up left\n", "r.txt"));
  Frame();
  input.KeyDown(KeyCode::E);  // held on the keyboard
  Frame();
  ASSERT_TRUE(input.GetButton("Use"));
  input.ReleaseAllKeys();
  Frame();
  EXPECT_FALSE(input.GetButton("Use"));
  EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
  EXPECT_TRUE(input.GetButton("Fire1"));
  Frame();  // 0.3: the script lets go
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(input.GetButton("Fire1"));
  input.KeyDown(KeyCode::D);  // and a key the script let go of is the keyboard's again
  Frame();
  input.ReleaseAllKeys();
  Frame();
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST(InputScript, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"0.5 press Jump\n\n# note\n0.6 jump\n", "replay.txt:4: unknown command \"jump\""},
      {"abc press Jump", "replay.txt:1: time \"abc\" is not a number"},
      {"1.0 press Jump\n0.5 release Jump", "replay.txt:2: time 0.5 is earlier than the line before"},
      {"1 key down Lft", "replay.txt:1: unknown key name \"Lft\""},
      {"1 key press e", "replay.txt:1: expected \"key down\" or \"key up\""},
      {"1 axis Horizontal", "replay.txt:1: expected \"<seconds> axis <axis name> <value>\""},
      {"1 axis Horizontal fast", "replay.txt:1: axis value \"fast\" is not a number"},
      {"1 mouse down 9", "replay.txt:1: unknown mouse button \"9\""},
      {"1 pad down q", "replay.txt:1: unknown pad button \"q\""},
      {"-1 press Jump", "replay.txt:1: time cannot be negative"},
      {"1 press", "replay.txt:1: expected \"<seconds> press|release <button name>\""},
      // Times and values are finite: a NaN time would never come due and stall the playback.
      {"0.5 press Jump\nnan release Jump", "replay.txt:2: time \"nan\" is not a finite number"},
      {"inf press Jump", "replay.txt:1: time \"inf\" is not a finite number"},
      {"1e400 press Jump", "replay.txt:1: time \"1e400\" is outside the range of a number"},
      {"1 axis Horizontal -infinity", "replay.txt:1: axis value \"-infinity\" is not a finite number"},
      {"1 mouse move 1e39 0", "replay.txt:1: dx \"1e39\" is outside the range of a float"},
      {"1 pointer 0 NAN", "replay.txt:1: y \"NAN\" is not a finite number"},
      {"1 pad axis leftx nan", "replay.txt:1: pad axis value \"nan\" is not a finite number"},
      {"1 sync", "replay.txt:1: expected \"<seconds> sync <signal name>\""},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf(c.text);
    EXPECT_NE(error.find(c.want), std::string::npos) << "got: " << error << "\nwant: " << c.want;
  }
}

TEST(InputScript, NamesWithSpacesAndCaseInsensitiveCommands) {
  InputScript s = InputScript::Parse(
      "0 AXIS Mouse  ScrollWheel -0.1\n0.5 Press Joystick Pause\n1 key down Left Shift\r\n", "r.txt");
  ASSERT_EQ(s.events().size(), 3u);
  EXPECT_EQ(s.events()[0].name, "Mouse  ScrollWheel");
  EXPECT_FLOAT_EQ(s.events()[0].x, -0.1f);
  EXPECT_EQ(s.events()[1].name, "Joystick Pause");
  EXPECT_EQ(s.events()[2].code, static_cast<int>(KeyCode::LeftShift));
  EXPECT_EQ(s.events()[2].line, 3);
}
