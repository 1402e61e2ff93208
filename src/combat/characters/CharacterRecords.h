#pragma once
// Smaller records figures carry: the player's vehicle reach and the mission getters' data.
#include <string>

#include "core/utilities/GameLayers.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

// The player's view of vehicles in reach.
struct CharacterVehicleData {
  bool isInVehicle = false;
  bool canEnterVehicle = false;
  float canEnterRange = 2.5f;
  eng::Handle<eng::GameObject> vehicle;  // entered, or in reach
  std::string name;
  std::string type;
  eng::Ray ray;  // scratch ray of the reach test
  eng::RaycastHit rayCastHit;
  int layerMask = static_cast<int>(kVehicleReachLayerMask);
};

// Carried by mission-getter objects. The class-wide values tell the interface which cut scene, if
// any, the mission getter or the first entrance asked for.
struct CharacterMissionData {
  int missionNumber = 1;
  bool isMissionAvalivable = false;
  bool isCutScene = false;

  inline static std::string cutSceneName;
  inline static bool cutSceneAvalivable = false;
  static constexpr const char* missionGetterTag = "MissionGetter";

  static void ResetCutSceneData() {
    cutSceneAvalivable = false;
    cutSceneName.clear();
  }
};

}  // namespace tolvar
