/*
 * Feeds scripted keys, mouse, pad, axes and on-screen buttons to the engine's input system and
 * reads the resulting commands from a CharacterUserInput on a hero object. The steps run in a
 * fixed order: change a device, run one frame, then read the fields, since commands and turning
 * change only when a frame runs. A release needs a frame of its own too, because one-shot commands
 * and vehicle choices depend on the change between frames. Pause, platform, sensitivity,
 * permission to jump and the shop hook are shared state outside the component, which tests set
 * before the frame that should see them.
 */
#include "combat/input/CharacterUserInput.h"

#include <functional>
#include <string_view>
#include <vector>

#include "PlayerInputFixture.h"
#include "platform/scene/Transform.h"

namespace tolvar {
namespace {

using eng::KeyCode;
using eng::PadAxis;
using eng::PadButton;

class UserInput : public testing::PlayerInputFixture {
 protected:
  UserInput() {
    // A sensitivity of 1 keeps the expected angles in the turning tests plain multiples of the
    // look axis.
    GameData::mobileSensitivity = 1.0f;
    user = &engine.CreateObject("Hero").AddComponent<CharacterUserInput>();
    user->Initialize();
    // One frame passes before any test touches a device, so each test starts from a component that
    // has already updated once with nothing pressed.
    Frame();
  }

  // Not owned here: the component belongs to its game object in the engine.
  CharacterUserInput* user = nullptr;
};

TEST_F(UserInput, StartsWithContinuousTurningAndTheTargetInSight) {
  EXPECT_TRUE(user->continuesX);
  EXPECT_TRUE(user->targetInSight);
  EXPECT_FALSE(user->dive);
  EXPECT_FALSE(user->powerOn);
}

// Each binding, held over three frames and let go: held commands stay on while held, one-shot
// commands are on for the first frame only.
TEST_F(UserInput, KeysMouseAndPadFillTheCommands) {
  struct Case {
    const char* name;
    // One callable both presses and releases, so the loop below can treat keys, mouse buttons, pad
    // buttons and trigger axes alike.
    std::function<void(eng::InputSystem&, bool down)> device;
    // A pointer to the command field lets each row name what it expects. It applies to user
    // because the fields come from the CharacterInputController base.
    bool CharacterInputController::*field;
    bool oneShot;
  };
  auto key = [](KeyCode k) { return [k](eng::InputSystem& in, bool d) { d ? in.KeyDown(k) : in.KeyUp(k); }; };
  auto pad = [](PadButton b) {
    return [b](eng::InputSystem& in, bool d) { d ? in.PadButtonDown(0, b) : in.PadButtonUp(0, b); };
  };
  // Triggers are axes and not buttons: 1 stands for fully pulled and 0 for let go.
  auto trigger = [](PadAxis a) { return [a](eng::InputSystem& in, bool d) { in.SetPadAxis(0, a, d ? 1.0f : 0.0f); }; };
  auto mouse = [](int b) {
    return [b](eng::InputSystem& in, bool d) { d ? in.MouseButtonDown(b) : in.MouseButtonUp(b); };
  };
  using C = CharacterInputController;
  const Case cases[] = {
      {"mouse left", mouse(0), &C::primaryFire, false},
      {"left ctrl", key(KeyCode::LeftControl), &C::primaryFire, false},
      {"right trigger", trigger(PadAxis::RightTrigger), &C::primaryFire, false},
      {"mouse right", mouse(1), &C::secondaryFire, false},
      {"left trigger", trigger(PadAxis::LeftTrigger), &C::secondaryFire, false},
      {"left shift", key(KeyCode::LeftShift), &C::bulletTime, false},
      {"pad y", pad(PadButton::Y), &C::bulletTime, false},
      {"left stick click", pad(PadButton::LeftStick), &C::bulletTime, false},
      {"space", key(KeyCode::Space), &C::jump, true},
      {"pad a", pad(PadButton::A), &C::jump, true},
      {"E", key(KeyCode::E), &C::use, true},
      {"pad x", pad(PadButton::X), &C::use, true},
      {"tab", key(KeyCode::Tab), &C::nextPrimary, true},
      {"right shoulder", pad(PadButton::RightShoulder), &C::nextPrimary, true},
      {"Q", key(KeyCode::Q), &C::previousPrimary, true},
      {"left shoulder", pad(PadButton::LeftShoulder), &C::previousPrimary, true},
  };
  // The rows share one component and one input system. Each must release its device and run a
  // frame, or its command would still be on when the next row begins.
  for (const Case& c : cases) {
    c.device(input, true);
    Frame();
    EXPECT_TRUE(user->*c.field) << c.name << ": first frame";
    Frame();
    // A held command such as primaryFire is expected to be true here, a one-shot such as jump
    // false, although the device is still down in both cases.
    EXPECT_EQ(user->*c.field, !c.oneShot) << c.name << ": second frame held";
    c.device(input, false);
    Frame();
    EXPECT_FALSE(user->*c.field) << c.name << ": released";
  }
}

TEST_F(UserInput, TheJumpButtonsDoNothingInAMissionWithoutJumping) {
  // The flag is static and so shared by every CharacterUserInput, which is why the test turns it
  // back on before it ends.
  CharacterUserInput::jumpAllowed = false;
  input.KeyDown(KeyCode::Space);
  Frame();
  EXPECT_FALSE(user->jump);
  // The key goes up before the pad button goes down, so the second check tests the pad alone.
  input.KeyUp(KeyCode::Space);
  input.PadButtonDown(0, PadButton::A);
  Frame();
  EXPECT_FALSE(user->jump);
  input.PadButtonUp(0, PadButton::A);
  CharacterUserInput::jumpAllowed = true;
  // This frame takes in the pad's release, so the Space that follows is a fresh press. The jump it
  // causes shows that the flag was what held the earlier ones back.
  Frame();
  input.KeyDown(KeyCode::Space);
  Frame();
  EXPECT_TRUE(user->jump);
}

TEST_F(UserInput, MovementAxesFollowKeysAndPad) {
  // The d-pad gives the full value in its first frame, right as +1 and down as -1, unlike the keys
  // further down.
  input.PadButtonDown(0, PadButton::DpadRight);
  input.PadButtonDown(0, PadButton::DpadDown);
  Frame();
  EXPECT_FLOAT_EQ(user->horAxis, 1.0f);
  EXPECT_FLOAT_EQ(user->verAxis, -1.0f);
  input.PadButtonUp(0, PadButton::DpadRight);
  input.PadButtonUp(0, PadButton::DpadDown);

  // Keys ease in: the command grows over the frames the key is held and reaches full stick.
  input.KeyDown(KeyCode::W);
  Frame();
  const float first = user->verAxis;
  EXPECT_GT(first, 0.0f);
  EXPECT_LT(first, 1.0f);
  // Thirty more frames at 1/60 s make half a second, by which time the eased axis must have
  // arrived at exactly 1.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FLOAT_EQ(user->verAxis, 1.0f);
  EXPECT_FLOAT_EQ(user->horAxis, 0.0f);
}

TEST_F(UserInput, TheWheelCyclesWeaponsDownForNextUpForPrevious) {
  input.ScrollWheel(-1);
  Frame();
  EXPECT_TRUE(user->nextPrimary);
  EXPECT_FALSE(user->previousPrimary);
  // Nothing is released before this frame: a wheel has no key-up, so the command must go off by
  // itself.
  Frame();
  EXPECT_FALSE(user->nextPrimary) << "a wheel notch counts for its own frame only";
  input.ScrollWheel(1);
  Frame();
  EXPECT_TRUE(user->previousPrimary);
  EXPECT_FALSE(user->nextPrimary);
}

// The d-pad's horizontal axis, frame by frame: a push counts once and re-arms only at exactly 0.
TEST_F(UserInput, TheDpadReportsOnePushPerExcursion) {
  // A positive axis means previous and a negative one next. For example 1, 0.2, 1 gives a single
  // push, while 1, 0, 1 gives two, and after -1 a value of -0.5 does not re-arm it either.
  struct Step {
    float axis;
    bool next, previous;
  };
  const std::vector<Step> steps = {
      {1, false, true},     {1, false, false}, {1, false, false},     {1, false, false}, {1, false, false},
      {0.2f, false, false}, {1, false, false},  // not back at rest in between: no second push
      {0, false, false},    {1, false, true},   // re-armed
      {0, false, false},    {-1, true, false}, {-0.5f, false, false}, {0, false, false}, {-1, true, false},
  };
  input.RegisterAxis("D-Pad Horizontal");
  for (size_t i = 0; i < steps.size(); ++i) {
    input.SetAxis("D-Pad Horizontal", steps[i].axis);
    Frame();
    EXPECT_EQ(user->nextPrimary, steps[i].next) << "frame " << i;
    EXPECT_EQ(user->previousPrimary, steps[i].previous) << "frame " << i;
  }
  input.SetAxis("D-Pad Horizontal", 0);

  // The pad's own d-pad button, held for several frames, is one previous-weapon push.
  int pushes = 0;
  input.PadButtonDown(0, PadButton::DpadRight);
  // The pushes are added up over all five frames, so a repeat in a later frame would show as a
  // count above 1.
  for (int i = 0; i < 5; ++i) {
    Frame();
    pushes += user->previousPrimary ? 1 : 0;
  }
  EXPECT_EQ(pushes, 1);
}

TEST_F(UserInput, ContinuousTurningRotatesByTheLookAxisEveryFrame) {
  GameData::mobileSensitivity = 0.5f;
  input.RegisterAxis("Mouse X");
  input.SetAxis("Mouse X", 2.0f);  // 2 × 0.5 × 10 = 10 degrees a frame
  Frame();
  EXPECT_NEAR(user->transform().eulerAngles().y, 10.0f, 1e-3f);
  Frame();
  EXPECT_NEAR(user->transform().eulerAngles().y, 20.0f, 1e-3f);
  // -3 × 0.5 × 10 = -15 degrees, which takes the yaw from 20 back to 5.
  input.SetAxis("Mouse X", -3.0f);
  Frame();
  EXPECT_NEAR(user->transform().eulerAngles().y, 5.0f, 1e-3f);
}

TEST_F(UserInput, EasedTurningMovesTowardsTheStoredYawPlusTheLookAngle) {
  // First row: the target is 30 + 45 = 75, and 70 % of 45 is 31.5, giving 61.5. Of the 13.5 left,
  // 9.45 is covered next, giving 70.95. From 350 the target is 395, that is 35, so 381.5 reads as
  // 21.5. From 10 with look -1 the target is -35, and -21.5 reads as 338.5.
  struct Case {
    float startYaw;
    float look;
    float afterOne, afterTwo;
  };
  // target = start + look × sensitivity (1) × 45; each frame covers 70 % of what is left. The second
  // case crosses 360 and must take the short way round.
  const Case cases[] = {
      {30, 1, 61.5f, 70.95f},
      {350, 1, 21.5f, 30.95f},
      {10, -1, 338.5f, 329.05f},
  };
  input.RegisterAxis("Mouse X");
  // Turns off the per-frame rotation of the previous test and selects the eased mode.
  user->continuesX = false;
  for (const Case& c : cases) {
    user->transform().SetEulerAngles({0, c.startYaw, 0});
    // A frame with the axis at rest comes first, because that is when the current yaw is stored.
    // Without it the row would turn towards a target based on the previous row's yaw.
    input.SetAxis("Mouse X", 0);
    Frame();
    EXPECT_NEAR(user->storedY, c.startYaw, 1e-3f) << c.startYaw;
    input.SetAxis("Mouse X", c.look);
    Frame();
    EXPECT_NEAR(user->transform().eulerAngles().y, c.afterOne, 1e-3f) << c.startYaw;
    Frame();
    EXPECT_NEAR(user->transform().eulerAngles().y, c.afterTwo, 1e-3f) << c.startYaw;
    // If the stored yaw followed the figure, the target would move ahead of it each frame and the
    // turn would never settle.
    EXPECT_NEAR(user->storedY, c.startYaw, 1e-3f) << "the stored yaw holds while the axis moves";
  }
}

TEST_F(UserInput, NothingIsReadOrTurnedWhilePaused) {
  input.RegisterAxis("Mouse X");
  input.SetAxis("Mouse X", 1.0f);
  // The key goes down before the pause and is never let go. Once the pause ends, the held fire
  // must be picked up on the next frame without a new press.
  input.KeyDown(KeyCode::LeftControl);
  Data::pause = true;
  Frame();
  EXPECT_FALSE(user->primaryFire);
  // Unpaused, this axis would have turned the figure by 1 × 1 × 10 = 10 degrees in the frame.
  EXPECT_NEAR(user->transform().eulerAngles().y, 0.0f, 1e-3f);
  Data::pause = false;
  Frame();
  EXPECT_TRUE(user->primaryFire);
}

TEST_F(UserInput, AimingIsReadOnPhonesOnly) {
  // Pressed once and left down, so the platform flag is the only thing that changes between the
  // first two checks.
  input.SetButtonDown("Action2");
  Frame();
  EXPECT_FALSE(user->isAiming);
  GameData::mobile = true;
  Frame();
  EXPECT_TRUE(user->isAiming);
  input.SetButtonUp("Action2");
  Frame();
  EXPECT_FALSE(user->isAiming);
}

TEST_F(UserInput, ResetClearsEveryCommandTheAimIncluded) {
  using C = CharacterInputController;
  bool C::*flags[] = {&C::primaryFire, &C::secondaryFire, &C::powerOn,         &C::use,     &C::jump, &C::dive,
                      &C::bulletTime,  &C::nextPrimary,   &C::previousPrimary, &C::isAiming};
  // Every listed command is switched on first, as most are false anyway and a Reset that did
  // nothing would otherwise pass. A new command belongs in this list as well.
  for (auto f : flags) user->*f = true;
  user->verAxis = user->horAxis = 1;
  user->Reset();
  for (auto f : flags) EXPECT_FALSE(user->*f);
  EXPECT_EQ(user->verAxis, 0.0f);
  EXPECT_EQ(user->horAxis, 0.0f);
  // Reset leaves this one true, its starting value: it is no command to be cleared.
  EXPECT_TRUE(user->targetInSight);
}

TEST_F(UserInput, NumberKeysChooseAVehicleOnlyWhenVehicleBuildingIsOwned) {
  // A full tap takes two frames, one for the press and one for the release, because a vehicle is
  // chosen on the release.
  auto tap = [&](KeyCode k) {
    input.KeyDown(k);
    Frame();
    input.KeyUp(k);
    Frame();
  };
  // Not owned (and no shop at all): the fields stay as they were.
  user->selectedVehicle = 7;
  user->buildVehicle = true;
  tap(KeyCode::Alpha3);
  EXPECT_EQ(user->selectedVehicle, 7);
  EXPECT_TRUE(user->buildVehicle);
  // Owning some other item is not enough: the fields must still be untouched.
  PlayerInputHooks::Get().isBought = [](std::string_view item) { return item == "ShopItem6"; };
  tap(KeyCode::Alpha3);
  EXPECT_EQ(user->selectedVehicle, 7);

  PlayerInputHooks::Get().isBought = [](std::string_view item) { return item == "ShopItem5"; };
  struct Case {
    KeyCode key;
    int vehicle;
  };
  // The 0 key chooses vehicle 0, so 0 is a real choice and "none" has to be -1.
  const Case cases[] = {{KeyCode::Alpha3, 3}, {KeyCode::Alpha9, 9}, {KeyCode::Alpha1, 1}, {KeyCode::Alpha0, 0}};
  for (const Case& c : cases) {
    // Each key goes through three frames: press gives -1 and false, release gives the number and
    // true, and the idle frame after it gives -1 and false again.
    input.KeyDown(c.key);
    Frame();
    EXPECT_EQ(user->selectedVehicle, -1) << "a press alone chooses nothing";
    EXPECT_FALSE(user->buildVehicle);
    input.KeyUp(c.key);
    Frame();
    EXPECT_EQ(user->selectedVehicle, c.vehicle);
    EXPECT_TRUE(user->buildVehicle);
    Frame();
    EXPECT_EQ(user->selectedVehicle, -1) << "the choice lasts one frame";
    EXPECT_FALSE(user->buildVehicle);
  }
}

// The interface's on-screen buttons press before the game updates and let go at the end of the frame;
// the tap must still reach the figure, once.
TEST_F(UserInput, AnOnScreenTapWithinOneFrameCountsOnce) {
  for (const char* button : {"Use", "NextPrimaryWeapon", "Jump"}) {
    // Both calls come before the frame, so the button is already up when the figure reads it.
    // Looking only at whether it is held would miss the tap.
    input.SetButtonDown(button);
    input.SetButtonUp(button);
    Frame();
    const bool seen = std::string_view(button) == "Use"    ? user->use
                      : std::string_view(button) == "Jump" ? user->jump
                                                           : user->nextPrimary;
    EXPECT_TRUE(seen) << button;
    Frame();
    // All three commands are checked after each button, so a tap that also set off another command
    // a frame late would be noticed.
    EXPECT_FALSE(user->use || user->jump || user->nextPrimary) << button;
  }
}

TEST_F(UserInput, SceneFilesCreateItByNameWithTheCommandFields) {
  // Created by name, the component comes back as its base type. The cast confirms the class, and
  // typed then refers to the same object as made.
  eng::Component& made = engine.CreateObject("Other").AddComponent("CharacterUserInput");
  auto* typed = dynamic_cast<CharacterUserInput*>(&made);
  ASSERT_NE(typed, nullptr);
  const eng::ClassInfo* info = eng::TypeRegistry::Get().Find("CharacterUserInput");
  ASSERT_NE(info, nullptr);
  // The field is written through the type registry by its name and read back through the C++
  // member, so the two must refer to the same storage.
  info->Set(made, "maxAngle", eng::FieldValue{30.0f});
  info->Set(made, "buildVehicle", eng::FieldValue{true});  // a field of the input-source base
  EXPECT_EQ(typed->maxAngle, 30.0f);
  EXPECT_TRUE(typed->buildVehicle);
}

TEST_F(UserInput, ADisabledInputLeavesTheCommandsAlone) {
  user->SetEnabled(false);
  // Left Ctrl fires in the binding test above, so a false here comes from the component being
  // disabled.
  input.KeyDown(KeyCode::LeftControl);
  Frame();
  EXPECT_FALSE(user->primaryFire);
}

}  // namespace
}  // namespace tolvar
