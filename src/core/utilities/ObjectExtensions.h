#pragma once
// Operations on a scene object and its descendants. The particle-system and audio-player operations
// come with the effects and audio of the game.
#include <vector>

namespace eng {
class GameObject;
}

namespace tolvar {

class ObjectExtensions {
 public:
  ObjectExtensions() = delete;

  // The object and every descendant, active or not.
  static void SetLayerRecursively(eng::GameObject& aObject, int theLayer);
  // Walks the object, then its active descendants depth first, and detaches each one (with
  // onlyMeshes, only those carrying a mesh renderer) from its parent, keeping its world placement.
  // Returns them in that order.
  static std::vector<eng::GameObject*> UnparentChildren(eng::GameObject& aObject, bool onlyMeshes = false);
};

}  // namespace tolvar
