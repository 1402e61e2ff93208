#pragma once
// Operations on a scene object and its descendants. Unless said otherwise they reach the object and
// its active descendants (nothing when the object itself is inactive).
#include <vector>

#include "core/utilities/Seam.h"

namespace eng {
class Camera;
class GameObject;
}  // namespace eng

namespace tolvar {

class ObjectExtensions {
 public:
  ObjectExtensions() = delete;

  // The object and every descendant, active or not.
  static void SetLayerRecursively(eng::GameObject& object, int theLayer);
  // Walks the object, then its active descendants depth first, and detaches each one (with
  // onlyMeshes, only those carrying a mesh renderer) from its parent, keeping its world placement.
  // Returns them in that order.
  static std::vector<eng::GameObject*> UnparentChildren(eng::GameObject& object, bool onlyMeshes = false);

  // Particle systems: emission on or off, emit a burst now, start, stop emitting.
  static void SetEmissionInChildren(eng::GameObject& object, bool state);
  static void EmitInChildren(eng::GameObject& obj, int amount);
  static void PlayInChildren(eng::GameObject& obj);
  static void StopInChildren(eng::GameObject& obj);
  // Enables or disables every audio player.
  static void SetAudioSourcesInChildren(eng::GameObject& object, bool state);

  // Whether the object's position is in front of the active camera and inside the screen (edges
  // included) as that camera sees it; false while there is no active camera.
  static bool IsInView(const eng::GameObject& object);
  static bool IsInView(const eng::GameObject& object, const eng::Camera* camera);
  // The level's active camera; the camera manager installs it (unset, or answering nullptr: none).
  inline static Seam<eng::Camera*()> activeCamera{"ObjectExtensions.activeCamera"};
};

}  // namespace tolvar
