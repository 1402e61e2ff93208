#pragma once
// Components that put something on screen. Renderer is the common part: the material (by resource
// path, shared, or this object's own copy) and a colour tint; MeshRenderer draws one mesh at its
// object's (interpolated) placement, optionally moved, turned and scaled within the object;
// BoxSetRenderer draws a list of boxes in its object's space as
// instances (whole city blocks in one component).
#include <memory>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace eng {

class RenderSystem;
class TypeRegistry;
void RegisterRenderTypes(TypeRegistry& registry);

class Renderer : public Component {
 public:
  // The material in use (shared with other renderers); the default grey when none is set.
  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This object's own material: copied from the shared one on first use, so changing it (colour,
  // texture offset) touches no other object.
  Material& material();
  void SetMaterial(const Material& material);  // copies
  const std::string& materialPath() const { return materialPath_; }
  void SetMaterialPath(std::string path);

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // Whether any camera drew it in the last rendered frame.
  bool isVisible() const;

  // Adds this renderer's draws for one camera (culling included).
  virtual void Gather(DrawList& list) = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnCloned(const Component& original) override;
  void MarkVisible();
  RenderSystem* renderSystem() const { return system_; }  // the one drawing it, while it is in one

  std::string materialPath_;
  Color color_ = Color::White();

 private:
  friend class RenderSystem;
  class TypeRegistry;
  void RegisterRenderTypes(TypeRegistry& registry);
  friend void RegisterRenderTypes(::eng::TypeRegistry&);
  mutable std::shared_ptr<Material> material_;
  mutable std::string loadedPath_;
  bool ownsMaterial_ = false;
  uint64_t visibleFrame_ = 0;
  RenderSystem* system_ = nullptr;
  // Its places in the render system's lists while it is in them, so that leaving takes no search.
  size_t systemIndex_ = 0;
  size_t meshIndex_ = 0;
};

class MeshRenderer : public Renderer {
 public:
  // The mesh drawn: a primitive by name ("Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad") or
  // one built in code with SetMesh (rebuilt by editing it: its version tells the drawing side).
  std::shared_ptr<Mesh> mesh() const;
  void SetMesh(std::shared_ptr<Mesh> mesh);
  const std::string& meshName() const { return meshName_; }
  // Where the mesh sits within its object (centre, Euler angles in degrees, scale): a body part can
  // draw a mesh of its own size while its object keeps a unit scale for the children under it, and a
  // wheel its cylinder on its side while its object's rotation is left for spinning and steering.
  void SetMeshPlacement(Vector3 center, Vector3 rotation, Vector3 scale);
  Vector3 meshCenter() const { return meshCenter_; }
  Vector3 meshRotation() const { return meshRotation_; }
  Vector3 meshScale() const { return meshScale_; }
  // World-space bounds of the mesh at the current placement.
  Bounds bounds() const;

  void Gather(DrawList& list) override;

  // Render-side copy of the placement, sampled after every physics step and drawn between the last
  // two samples by the engine's interpolation alpha. A move made outside the physics step shows at once.
  void SamplePhysicsStep();
  Matrix4x4 DrawMatrix(float alpha);
  bool interpolate() const { return interpolate_; }
  void SetInterpolate(bool on) { interpolate_ = on; }

 protected:
  void OnCloned(const Component& original) override;

 private:
  friend void RegisterRenderTypes(::eng::TypeRegistry&);
  std::string meshName_;
  bool interpolate_ = true;
  Vector3 meshCenter_;
  Vector3 meshRotation_;
  Vector3 meshScale_{1, 1, 1};
  // The mesh's placement in the object's space (the identity unless set).
  Matrix4x4 MeshPlacement() const;
  struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
  };
  Pose Current() const;
  mutable std::shared_ptr<Mesh> mesh_;
  mutable std::string loadedMesh_;
  Pose previous_, current_;
  uint64_t sampledVersion_ = 0;
  uint64_t sampledStep_ = 0;  // the render system's physics step that took current_
  float alpha_ = 1;
};

class BoxSetRenderer : public Renderer {
 public:
  // Box centres and sizes in the object's space; colours (r, g, b) per box, or one for all, or none
  // (the tint alone).
  std::vector<Vector3> centers_;
  std::vector<Vector3> sizes_;
  std::vector<Vector3> colors_;
  std::string meshName_ = "Box";

  // Call after changing the lists from code (scene files need nothing).
  void MarkChanged() { cachedVersion_ = 0; }
  size_t boxCount() const { return centers_.size(); }
  void Gather(DrawList& list) override;

 private:
  void Rebuild();
  std::vector<InstanceData> instances_;
  std::vector<Vector4> spheres_;  // world centre and radius per box
  uint64_t cachedVersion_ = 0;
  size_t cachedCount_ = 0;
  std::shared_ptr<Mesh> mesh_;
  std::string loadedMesh_;
};

}  // namespace eng
