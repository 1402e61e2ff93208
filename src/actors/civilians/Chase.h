#pragma once
// Runs an object round a loop of points, for chasing riders: every physics step it turns towards the
// point it heads for and moves up to speed × step towards it, heading for the next one (the first
// after the last) once it is closer than remainingDistance. No points: it stays put.
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace tolvar {

class Chase : public eng::Component {
 public:
  std::vector<eng::Vector3> waypoints;
  int waypointsCounter = 0;
  float speed = 7;
  float remainingDistance = 2;
  eng::Quaternion targetRotation;

 protected:
  void PhysicsStep() override;
};

}  // namespace tolvar
