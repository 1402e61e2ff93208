#pragma once
// The tuning of one kind of destructible object, filled by field name from the shared "Destructibles"
// entry of its kind; the constructor's values are the defaults.
#include <string>
#include <vector>

namespace tolvar {

struct DestructibleData {
  std::string type = "Default";       // data key; the mission target name
  bool destroyed = false;             // already destroyed
  float health = 100;                 // reduced by each hit's damage
  int score = 10;                     // reported with type when destroyed
  bool dynamic = false;               // data flag: no specific set-up
  int mass = 0;                       // data value
  std::string impact = "Default";     // impact effect shown where it is hit
  std::string explosion = "Default";  // explosion made when destroyed ("None" for none)
  std::string areaDamage = "Small";   // area-damage set made when destroyed ("None" for none)
  float lifetime = 3;                 // seconds the debris stays; negative: it stays
  std::vector<std::string> spawners;  // spawners started where it is destroyed
  std::vector<std::string> pickUps;   // pick-ups dropped where it is destroyed
  // Debris pieces it breaks into: the template "Props/" + debris + "_Prefab", debrisCount copies.
  // "None" (or no count): the object itself is flung as the debris.
  std::string debris = "None";
  int debrisCount = 0;
  bool reParent = false;  // set from the registration argument
};

}  // namespace tolvar
