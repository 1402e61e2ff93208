#pragma once
// Many static boxes declared by one component (a city's buildings): centres, sizes and rotations as
// lists in the object's local space. Each box is a static body of its own, built once; the set is
// never simulated, so thousands of them cost the step nothing. Ray hits report the box index as
// RaycastHit::subIndex. The set ignores isTrigger and center.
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

  float Volume() const override;
  ColliderShape Describe() const override;

 private:
  friend void RegisterPhysicsTypes(TypeRegistry&);
  std::vector<Vector3> centers_;
  std::vector<Vector3> sizes_;
  std::vector<Vector3> rotations_;
};

}  // namespace eng
