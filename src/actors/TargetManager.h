#pragma once
// Where the hero is, as seen from an asking object: computer-driven figures and spawners find him only
// through this. While he drives, the vehicle he sits in stands for him.
#include <limits>

#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

struct TargetData {
  bool target = false;                      // a hero exists
  eng::Handle<eng::GameObject> gameObject;  // the hero, or the vehicle he sits in
  eng::Vector3 position;                    // that object's position
  float distance = std::numeric_limits<float>::infinity();
  // The distance with the asking object lifted or lowered to the hero's height: the level distance.
  float distanceLeveled = std::numeric_limits<float>::infinity();
  // The asking object's height minus the hero's.
  float verticalOffset = std::numeric_limits<float>::infinity();
};

class TargetManager {
 public:
  static TargetData GetTargetData(const eng::GameObject& asking);
};

}  // namespace tolvar
