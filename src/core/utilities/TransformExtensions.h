#pragma once
// Attaching an object to a parent with a clean local placement.
namespace eng {
class Transform;
}

namespace tolvar {

class TransformExtensions {
 public:
  TransformExtensions() = delete;

  // Makes t a child of parent (a root when none) sitting exactly on it: local position zero, no
  // local rotation, local scale one.
  static void ResetToParent(eng::Transform& t, eng::Transform* parent);
};

}  // namespace tolvar
