#pragma once
// The command fields a walking figure reads every frame. The concrete input source (the player's
// controls or a computer behaviour) fills them; the figure turns them into movement, shots and
// actions. Disabling the component is how a figure's input is frozen.
#include "combat/projectiles/HitData.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace tolvar {

class CharacterInputController : public eng::Component {
 public:
  CharacterInputController() = default;

  float verAxis = 0;  // forward/backward, -1..1
  float horAxis = 0;  // sideways, -1..1
  bool primaryFire = false;
  bool secondaryFire = false;  // throw the explosive
  bool powerOn = false;
  bool use = false;  // enter or leave a vehicle
  bool jump = false;
  bool dive = false;
  bool bulletTime = false;
  bool isAiming = false;
  bool nextPrimary = false;
  bool previousPrimary = false;
  // What the aim points at; the concrete input fills it. A fresh record from Initialize on.
  HitData hitData;
  bool targetInSight = true;  // nothing clears it; enemies leave their attack when it is false
  bool verticallyInRange = false;
  int selectedVehicle = -1;  // vehicle chosen for building, -1 for none
  bool buildVehicle = false;

  void Initialize() {
    hitData = HitData{};
    InitializeSpecific();
  }
  virtual void InitializeSpecific() {}
  // The direction a shot fired from position should take; zero here.
  virtual eng::Vector3 GetBulletDirection(eng::Vector3 position) {
    (void)position;
    return {};
  }
  // Clears the commands; nothing to clear here.
  virtual void Reset() {}
};

}  // namespace tolvar
