#pragma once
// Many static boxes declared by one component (a city's buildings): centres, sizes and rotations as
// lists in the object's local space. The boxes are built once and never simulated. They go into the
// physics world in groups: the boxes of every set with the same layer, material and group size that
// stand (by their centres) in one square of groupSize() metres of the world's ground plan make one
// object, so a city of thousands of boxes is a few dozen objects. Queries and events see every box as
// it is: hits report the box's own set as the collider and the box index as RaycastHit::subIndex. The
// set ignores isTrigger and center.
#include <vector>

#include "platform/physics/Collider.h"

namespace eng {

class StaticBoxSet : public Collider {
 public:
  const std::vector<Vector3>& centers() const { return centers_; }
  const std::vector<Vector3>& sizes() const { return sizes_; }
  // Euler angles in degrees, one per box, or empty for no rotation.
  const std::vector<Vector3>& rotations() const { return rotations_; }
  void SetBoxes(std::vector<Vector3> centers, std::vector<Vector3> sizes, std::vector<Vector3> rotations = {});
  int boxCount() const { return static_cast<int>(centers_.size()); }
  // World bounds of one box.
  Bounds BoxBounds(int index) const;
  // Side of the squares the boxes are grouped by, in world metres; 0 or less makes every box an
  // object of its own (the same results, at a higher cost per physics step).
  float groupSize() const { return groupSize_; }
  void SetGroupSize(float size);
  static constexpr float kDefaultGroupSize = 128;

  float Volume() const override;
  ColliderShape Describe() const override;

 private:
  friend void RegisterPhysicsTypes(TypeRegistry&);
  std::vector<Vector3> centers_;
  std::vector<Vector3> sizes_;
  std::vector<Vector3> rotations_;
  float groupSize_ = kDefaultGroupSize;
};

}  // namespace eng
