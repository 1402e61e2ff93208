#pragma once
// One shot: the tuning of its kind (filled by field name from the shared "Projectiles" entry) and its
// launch and flight state.
#include <string>

#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

struct ProjectileData {
  std::string prefab;          // pool name and template name of the flying object
  eng::Vector3 startPosition;  // launch point
  eng::Vector3 endPosition;    // aim point; homing rockets steer to it
  eng::Vector3 position;       // current position
  float speed = 0;             // units per second (ballistic kinds: distance of the last frame)
  eng::Vector3 direction;      // unit flight direction
  float damage = 0;            // health taken from what it hits
  float strength = 1;          // push strength, falls with the remaining life
  float sourceStrength = 1;    // strength at launch
  float lifetime = 3;          // seconds left
  float sourceLifeTime = 3;    // seconds at launch
  float lifePercentage = 1;    // lifetime / sourceLifeTime
  std::string sound = "None";  // stopped when the projectile goes away
  std::string trail = "None";
  std::string explosion = "None";       // explosion kind of rockets
  std::string areaDamage = "None";      // area-damage set of rockets
  eng::Handle<eng::GameObject> target;  // the object aimed at
  eng::Handle<eng::GameObject> sender;  // the shooter, credited by area damage
};

}  // namespace tolvar
