#pragma once
// Where a shot or an aim landed. Aiming owners keep one and update it; each ray-cast hit makes a new one.
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

struct HitData {
  bool result = false;                          // something was hit
  eng::Handle<eng::GameObject> gameObject;      // the object of the collider hit
  eng::Vector3 direction = eng::Vector3::Up();  // surface normal of a ray-cast hit; aiming leaves it
  eng::Vector3 position;                        // the hit point
  float distance = 0;                           // ray length for ray-cast hits; from the muzzle for the player's aim
};

}  // namespace tolvar
