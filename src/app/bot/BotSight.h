#pragma once
// What the bot sees of the game each frame, read from the game's own state and never changed: the
// hero, the enemies alive, the things the mission counts (figures, vehicles, props, rubies), the
// pick-ups lying about and the spawners that still have something to release. Positions are of this
// frame; the objects are not kept from one frame to the next.
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"

namespace eng {
class Engine;
}

namespace tolvar {

class Tolvar;

struct BotThing {
  enum class Kind { Enemy, Vehicle, Prop, PickUp, Spawner };
  Kind kind = Kind::Enemy;
  eng::GameObject* object = nullptr;
  std::string type;        // figure type, vehicle key, prop kind, pick-up kind or spawner's subType
  eng::Vector3 position;   // on the ground
  eng::Vector3 aimPoint;   // where a shot should go
  bool target = false;     // counts for the mission
  bool explosive = false;  // blows up when broken: shoot it from afar
  float range = 0;         // a spawner's reach (it releases while the hero is within it)
  float health = 0;        // an enemy's
};

class BotSight {
 public:
  // The mission's target: a type name or one of the groups Enemy, Traffic, Unit and Treasures.
  void Look(const eng::Engine& engine, const std::string& missionTarget);

  // Whether a thing of that kind and type counts for the mission's target.
  static bool CountsFor(const std::string& missionTarget, BotThing::Kind kind, const std::string& type);

  Tolvar* hero = nullptr;  // none while he is dead (or not yet built)
  eng::Vector3 heroPosition;
  std::vector<BotThing> enemies;   // every live enemy, targets or not
  std::vector<BotThing> targets;   // what the mission counts, still to be destroyed or collected
  std::vector<BotThing> pickUps;   // every pick-up lying about
  std::vector<BotThing> spawners;  // spawners with something left to release
};

}  // namespace tolvar
