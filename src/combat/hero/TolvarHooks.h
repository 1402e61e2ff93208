#pragma once
// What the hero asks of parts of the game that are built elsewhere: the enemies (auto-aim), the
// vehicles, the gadgets (the pigeon), the mission manager, the mission getters, the interface hub and
// the HUD. Each entry is empty until its owner installs it; an empty entry reads as "nothing there"
// (no enemy, no vehicle, no pigeon) and says so once in the log.
#include <string>
#include <string_view>

#include "core/utilities/Seam.h"
#include "platform/base/Math.h"

namespace eng {
class GameObject;
}

namespace tolvar {

struct TolvarHooks {
  // CharacterManager.AutoAimEnemy(camera, 50, 2): the enemy in the camera's sights, or nullptr.
  Seam<eng::GameObject*(eng::GameObject& camera, float maxDistance, float maxAngle)> autoAimEnemy{
      "CharacterManager.AutoAimEnemy"};
  // VehicleManager.GetClosestVehicle(position): the nearest vehicle, or nullptr.
  Seam<eng::GameObject*(eng::Vector3 position)> closestVehicle{"VehicleManager.GetClosestVehicle"};
  // The class name of the vehicle's component ("Car", "Tank"...).
  Seam<std::string(eng::GameObject& vehicle)> vehicleType{"Vehicle.type"};
  // The vehicle component's EnterVehicle(1, driver): true when the hero got in.
  Seam<bool(eng::GameObject& vehicle, eng::GameObject& driver)> enterVehicle{"Vehicle.EnterVehicle"};
  // GadgetManager.GadgetOwned(name).
  Seam<bool(std::string_view gadget)> gadgetOwned{"GadgetManager.GadgetOwned"};
  // MissionManager.FailMission(): the hero died.
  Seam<void()> failMission{"MissionManager.FailMission"};
  // InterfaceScript.Fade(name) ("FadeWhiteFlash").
  Seam<void(std::string_view fade)> fade{"InterfaceScript.Fade"};
  // InterfaceScript.OnButton(name): the use key presses the HUD's button of that name.
  Seam<void(const std::string& button)> pressButton{"InterfaceScript.OnButton"};
  // The mission getter's SetMissionData() on the object whose volume the hero entered.
  Seam<void(eng::GameObject& missionGetter)> setMissionData{"MissionGetter.SetMissionData"};
  // GamePanel.UpdateMissionGetter(shown) and GamePanel.UpdateDynamitePlaceButton(enabled).
  Seam<void(bool shown)> updateMissionGetter{"GamePanel.UpdateMissionGetter"};
  Seam<void(bool enabled)> updateDynamitePlaceButton{"GamePanel.UpdateDynamitePlaceButton"};

  static TolvarHooks& Get() {
    static TolvarHooks hooks;
    return hooks;
  }
};

}  // namespace tolvar
