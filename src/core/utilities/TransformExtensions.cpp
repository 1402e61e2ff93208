/*
 * Reparents a transform, then overwrites its local placement, so the world placement it had before
 * is not kept.
 */
#include "core/utilities/TransformExtensions.h"

#include "platform/scene/Transform.h"

namespace tolvar {

void TransformExtensions::ResetToParent(eng::Transform& t, eng::Transform* parent) {
  t.SetParent(parent, false);
  t.SetLocalPositionAndRotation(eng::Vector3::Zero(), eng::Quaternion::Identity());
  t.SetLocalScale(eng::Vector3::One());
}

}  // namespace tolvar
