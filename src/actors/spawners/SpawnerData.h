#pragma once
// One spawner's tuning and state, filled by field name from the shared "Spawners" entry it names; the
// constructor's values are the defaults.
#include <string>

#include "platform/base/Math.h"

namespace tolvar {

// What a spawner releases.
enum class SpawnerType : int { Enemy = 0, Vehicle = 1, PickUp = 2, Civilian = 3 };
// How the released thing is turned, and (for SpawnerObject) how it is placed.
enum class SpawnerRotation : int { None = 0, Random = 1, SpawnerObject = 2, Offset = 3, InverseOffset = 4 };

struct SpawnerData {
  std::string entry = "None";  // its key in "Spawners"
  SpawnerType type = SpawnerType::Enemy;
  std::string subType = "EnemySuit";  // the kind handed to the character, vehicle or pick-up manager
  float interval = 1;                 // seconds between spawns
  float intervalTimer = 1;            // time left to the next spawn; runs only while the player is in range
  int amount = 1;                     // spawns left
  bool unlimitedAmount = false;       // amount is never decreased
  bool inRange = false;               // the player was within range in the last frame
  float range = 30;                   // activation distance to the player
  eng::Vector2 minMaxOffset;          // placement spread, read by rotation
  SpawnerRotation rotation = SpawnerRotation::SpawnerObject;
};

}  // namespace tolvar
