/*
 * Steers an object round its waypoints by writing its transform directly, first choosing the
 * point, then turning and moving towards it.
 */
#include "actors/civilians/Chase.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace tolvar {

void Chase::PhysicsStep() {
  if (waypoints.empty()) return;
  const int count = static_cast<int>(waypoints.size());
  // A counter that no longer fits the list starts again at the first point.
  if (waypointsCounter < 0 || waypointsCounter >= count) waypointsCounter = 0;
  eng::Transform& t = transform();
  if (eng::Vector3::Distance(t.position(), waypoints[static_cast<size_t>(waypointsCounter)]) < remainingDistance) {
    waypointsCounter = (waypointsCounter + 1) % count;
  }
  const eng::Vector3 target = waypoints[static_cast<size_t>(waypointsCounter)];
  // Serves both as turn fraction and as distance: speed 7 over 0.02 s gives 0.14, so 14% of the
  // remaining turn and 0.14 units of travel.
  const float step = engine().time().deltaTime() * speed;
  const eng::Vector3 toward = target - t.position();
  // Looking along nothing keeps the rotation it has.
  if (toward.SqrMagnitude() > 0) targetRotation = eng::Quaternion::LookRotation(toward);
  t.SetRotation(eng::Quaternion::Slerp(t.rotation(), targetRotation, step));
  t.SetPosition(eng::Vector3::MoveTowards(t.position(), target, step));
}

}  // namespace tolvar
