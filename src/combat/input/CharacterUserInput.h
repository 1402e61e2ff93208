#pragma once
// The hero's input source: every frame it fills the command fields from the named virtual axes and
// buttons of the input layer (keyboard, mouse, pads, touch controls and interface buttons all drive
// them) and turns the figure by the horizontal look axis. The hero enables it only while it allows
// input.
#include "combat/characters/CharacterInputController.h"

namespace tolvar {

class CharacterUserInput : public CharacterInputController {
 public:
  bool dpadLeft = false;  // pushed left and not yet back at exactly 0
  bool dpadRight = false;
  bool continuesX = true;   // continuous turning; false eases towards a target yaw
  float storedY = 0;        // yaw kept while the look axis rests (eased turning)
  float maxAngle = 45;      // eased turning: degrees per unit of look input
  float lerpFactor = 0.7f;  // eased turning: share of the way covered each frame
  // The mission being played lets the hero jump; set when a mission is set up.
  inline static bool jumpAllowed = true;

  void InitializeSpecific() override;
  // Clears every command, the aim flag included, so a frozen figure does not keep aiming.
  void Reset() override;

 protected:
  void Update() override;

 private:
  void Turn(float look);
  void ReadVehicleKeys();
};

}  // namespace tolvar
