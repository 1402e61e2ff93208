/*
 * Presses and releases the pause inputs and checks that InputManager flips both Data::pause and
 * the engine's time scale, on the release and not on the press. The manager is a plain object that
 * the engine does not step, so the fixture calls its Update after each engine frame, once the
 * input system has taken in the change. The pause flags are static and shared with the level's
 * script.
 */
#include <gtest/gtest.h>

#include <functional>

#include "combat/input/InputManager.h"
#include "core/CoreTestSupport.h"
#include "core/data/TextLoader.h"
#include "core/flow/LevelScript.h"
#include "core/startup/Data.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"

namespace tolvar {
namespace {

// A level with its script (the start-up object present, so the script stays) and the player's input.
class PauseKey : public ::testing::Test {
 protected:
  PauseKey() {
    // The reset comes first, so the shared data loaded next is not lost to it.
    testing::FreshCoreState();
    TextLoader::LoadText(testing::ReadFile(testing::kAssets / "Data/Shared.txt"), Data::Shared);  // music volumes
    input.RegisterButton("Joystick Pause");
    engine.CreateObject("StartUp");
    engine.CreateObject("Level").AddComponent<LevelScript>();
    engine.RunFrame(1.0 / 60);
    // Set after the first frame, so each test begins unpaused and with pausing allowed, whatever
    // the level did to these flags while starting.
    Data::pausingAllowed = true;
    Data::pause = false;
  }
  ~PauseKey() override { testing::FreshCoreState(); }

  // Presses and releases in two frames, stepping the input manager after each, as the level does.
  void Tap(const std::function<void(bool down)>& device) {
    device(true);
    engine.RunFrame(1.0 / 60);
    manager.Update();
    // Compared with the remembered state and not with false, because a tap may also start from a
    // paused game.
    EXPECT_FALSE(Data::pause != wasPaused) << "the press alone must not toggle";
    device(false);
    engine.RunFrame(1.0 / 60);
    manager.Update();
    wasPaused = Data::pause;
  }

  eng::Engine engine;
  eng::InputSystem& input = engine.AddSystem<eng::InputSystem>();
  InputManager manager;
  bool wasPaused = false;
};

TEST_F(PauseKey, ReleasingPEscapeOrThePadPauseButtonTogglesPause) {
  struct Device {
    const char* name;
    std::function<void(eng::InputSystem&, bool)> press;
  } devices[] = {
      {"P", [](eng::InputSystem& in, bool down) { down ? in.KeyDown(eng::KeyCode::P) : in.KeyUp(eng::KeyCode::P); }},
      {"Escape", [](eng::InputSystem& in,
                    bool down) { down ? in.KeyDown(eng::KeyCode::Escape) : in.KeyUp(eng::KeyCode::Escape); }},
      {"Joystick Pause",
       [](eng::InputSystem& in, bool down) {
         down ? in.SetButtonDown("Joystick Pause") : in.SetButtonUp("Joystick Pause");
       }},
  };
  // Each device taps twice, once to pause and once to resume, which leaves the game running for
  // the next one. The second tap also shows that a release is still noticed while the time scale
  // is 0.
  for (const Device& d : devices) {
    Tap([&](bool down) { d.press(input, down); });
    EXPECT_TRUE(Data::pause) << d.name;
    EXPECT_EQ(engine.time().timeScale(), 0.0f) << d.name;
    Tap([&](bool down) { d.press(input, down); });
    EXPECT_FALSE(Data::pause) << d.name;
    EXPECT_EQ(engine.time().timeScale(), 1.0f) << d.name;
  }
}

TEST_F(PauseKey, NothingHappensWhilePausingIsNotAllowed) {
  Data::pausingAllowed = false;
  Tap([&](bool down) { down ? input.KeyDown(eng::KeyCode::P) : input.KeyUp(eng::KeyCode::P); });
  EXPECT_FALSE(Data::pause);
  EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

}  // namespace
}  // namespace tolvar
