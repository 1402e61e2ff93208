/*
 * Turns raw axis and button readings into one frame's commands and rotates the figure at once.
 * Update overwrites the command fields on each unpaused frame, so held inputs stay true while
 * one-shot presses last a single pass. The d-pad latches and storedY carry state between frames.
 */
#include "combat/input/CharacterUserInput.h"

#include "combat/input/PlayerInputHooks.h"
#include "core/flow/FlowAudio.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "platform/input/Input.h"
#include "platform/scene/Transform.h"

namespace tolvar {

using eng::Input;

// Overrides any earlier value, so eased turning needs the flag cleared after set-up.
void CharacterUserInput::InitializeSpecific() { continuesX = true; }

// The d-pad latches are kept, so a direction held across a reset doesn't count as a new push.
void CharacterUserInput::Reset() {
  verAxis = 0;
  horAxis = 0;
  primaryFire = false;
  secondaryFire = false;
  powerOn = false;
  use = false;
  jump = false;
  dive = false;
  bulletTime = false;
  nextPrimary = false;
  previousPrimary = false;
  isAiming = false;
}

void CharacterUserInput::Update() {
  // Commands keep their last values during a pause.
  if (Data::pause) return;

  horAxis = Input::GetAxis("Horizontal");
  verAxis = Input::GetAxis("Vertical");
  Turn(Input::GetAxis("Mouse X"));

  primaryFire = Input::GetButton("Fire1") || Input::GetAxis("Fire1 Joystick Trigger") > 0;
  secondaryFire = Input::GetButton("Fire2") || Input::GetAxis("Fire2 Joystick Trigger") > 0;
  if (GameData::mobile) isAiming = Input::GetButton("Action2");

  // The d-pad reports one push per excursion: it must come back to rest before it counts again.
  const float dpad = Input::GetAxis("D-Pad Horizontal");
  bool pushedRight = false, pushedLeft = false;
  // Readings of 0, 1, 1, 0 give one push; swinging straight to the left leaves this latch set
  // until an exact 0.
  if (dpad > 0 && !dpadRight) {
    dpadRight = true;
    pushedRight = true;
  } else if (dpad == 0) {
    dpadRight = false;
  }
  if (dpad < 0 && !dpadLeft) {
    dpadLeft = true;
    pushedLeft = true;
  } else if (dpad == 0) {
    dpadLeft = false;
  }

  const float wheel = Input::GetAxis("Mouse ScrollWheel");
  nextPrimary = pushedLeft || wheel < 0 || Input::GetButtonDown("NextPrimaryWeapon");
  previousPrimary = pushedRight || wheel > 0 || Input::GetButtonDown("PreviousPrimaryWeapon");

  ReadVehicleKeys();

  use = Input::GetButtonDown("Use");
  jump = jumpAllowed && Input::GetButtonDown("Jump");
  bulletTime = Input::GetButton("TolvarTime") || Input::GetButton("LeftAnalogButton");
}

void CharacterUserInput::Turn(float look) {
  eng::Transform& t = transform();
  if (continuesX) {
    t.Rotate(eng::Vector3(0, 1, 0), look * (GameData::mobileSensitivity * 10.0f), eng::Space::World);
    return;
  }
  eng::Vector3 euler = t.eulerAngles();
  if (look != 0) {
    // The target is measured from the resting yaw, so a steady look doesn't run away: with storedY
    // 90, look 0.5, sensitivity 1 and maxAngle 45 it stays 112.5, and the first frame reaches
    // 105.75 at share 0.7.
    const float target = storedY + look * GameData::mobileSensitivity * maxAngle;
    const float share = eng::mathf::Clamp(lerpFactor, 0.0f, 1.0f);
    euler.y = euler.y + eng::mathf::DeltaAngle(euler.y, target) * share;
    t.SetEulerAngles(euler);
  } else {
    storedY = euler.y;
  }
}

void CharacterUserInput::ReadVehicleKeys() {
  if (!PlayerInputHooks::Get().isBought("ShopItem5")) return;
  selectedVehicle = -1;
  buildVehicle = false;
  // Alpha1..Alpha9 are consecutive codes, Alpha0 follows them.
  for (int n = 1; n <= 9; ++n) {
    const auto key = static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::Alpha1) + n - 1);
    if (Input::GetKeyUp(key)) selectedVehicle = n;
  }
  // Tested last, so 0 wins over other digits released in the same frame.
  if (Input::GetKeyUp(eng::KeyCode::Alpha0)) selectedVehicle = 0;
  if (selectedVehicle != -1) {
    buildVehicle = true;
    flow_audio::PlaySFX("Interface/Equip");
  }
}

}  // namespace tolvar
