#pragma once
// The tuning and running state of one vehicle, filled by field name from its entry of the shared
// "Vehicles" section (the constructor's values are the defaults), and what the vehicle knows about
// the player driving it.
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

class VehicleDamageEffect;

// The kinds of vehicle ("Unkown" is the data's spelling) and of driver. The driver kinds' names
// ("Empty", "User", "AI") make the driver class names.
enum class VehicleType : int { Unkown = 0, Helicopter = 1, Plane = 2, Turret = 3, Tank = 4, Car = 5 };
enum class VehicleController : int { Empty = 0, User = 1, AI = 2 };

// "Empty", "User" or "AI".
const char* ControllerName(VehicleController controller);

struct VehicleData {
  VehicleType type = VehicleType::Unkown;
  std::string prefab = "None";            // the model's name: template, model child, driver class prefix
  std::string typeSetting = "None";       // entry of the kind's own settings section
  std::string cameraSetting = "Default";  // "Cameras" entry used while it is driven
  int score = 0;                          // reported to the mission when destroyed
  float health = 0;                       // destroyed at 0 or less
  bool destroyed = false;
  bool dynamic = false;  // false: parented to what it stands on
  int mass = 0;
  std::string impact;         // impact effect set of hits
  std::string explosion;      // explosion when destroyed
  float lifeTime = 0;         // seconds the wreck stays; 0 or less keeps it
  bool damageEffect = false;  // smoke has started
  eng::Handle<VehicleDamageEffect> vehicleDamageEffect;
  std::vector<std::string> spawners;  // started where it is destroyed
  std::vector<std::string> pickUps;   // dropped where it is destroyed
};

struct VehicleInUseData {
  bool inUse = false;
  eng::Handle<eng::GameObject> driver;  // the player's object while driving
  std::string previousCameraSetting;    // restored on leaving
};

}  // namespace tolvar
