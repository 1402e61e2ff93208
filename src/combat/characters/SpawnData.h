#pragma once
// Where a spawned figure or vehicle was placed: the spawner object, the spot, the random offset drawn
// for this spawn and the facing. Figures and vehicles keep it to be put back later.
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

struct SpawnData {
  eng::Handle<eng::GameObject> gameObject;  // the spawner object (or the parent of a placed thing)
  eng::Vector3 position;
  eng::Vector3 offset;
  eng::Quaternion rotation;
};

}  // namespace tolvar
