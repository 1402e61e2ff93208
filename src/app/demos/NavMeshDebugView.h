#pragma once
// Draws the navigation system's mesh: a translucent, unlit surface a little above the walkable
// polygons, each polygon in a slightly different shade so their edges show. Put it on an object at
// the origin; it adds its own MeshRenderer and follows the system when the mesh is replaced.
#include <memory>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace eng {
class Engine;
class Mesh;
class NavMesh;
class TypeRegistry;
}  // namespace eng

namespace tolvar {

class NavMeshDebugView : public eng::Component {
 public:
  eng::Color color{0.1f, 0.8f, 1.0f, 0.35f};
  float lift = 0.06f;  // metres above the polygons, so the surface never fights the ground for depth

  // Builds the drawing from the mesh now; false when the engine has no navigation mesh.
  bool Rebuild();
  int triangleCount() const;

  static void Register(eng::TypeRegistry& registry);

 protected:
  void Start() override;
  void Update() override;

 private:
  const eng::NavMesh* shown_ = nullptr;
  std::shared_ptr<eng::Mesh> mesh_;
};

}  // namespace tolvar
