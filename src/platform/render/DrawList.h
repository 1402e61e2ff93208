#pragma once
// What one camera draws this frame, gathered by the renderers before any drawing call: instanced
// batches (one per mesh and material), transparent batches sorted back to front, and dynamic
// geometry built on the CPU (particles, trails). Culling happens while gathering.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace eng {

struct InstanceData {
  float model[16];
  float color[4];
};

struct DrawBatch {
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  std::vector<InstanceData> instances;
  float distance = 0;  // transparent batches: from the camera, for sorting
};

struct DynamicVertex {
  Vector3 position;
  Vector2 uv;
  Color color;
};

struct DynamicDraw {
  std::vector<DynamicVertex> vertices;
  std::vector<uint32_t> indices;
  std::shared_ptr<Material> material;
  float distance = 0;
  bool softDisc = false;  // round soft sprites when the material has no texture
};

struct CameraView {
  Vector3 position, forward, right, up;
  Matrix4x4 view, projection, viewProjection;
  float planes[6][4] = {};
  float farClip = 1000;        // the far clip plane, capped by the quality level's draw distance
  float projectionFar = 1000;  // the far plane of the projection (the frustum's own limit)
  uint32_t cullingMask = 0xFFFFFFFFu;
  const float* layerDistances = nullptr;  // 32 entries, 0 = the far clip plane
  bool sphericalCulling = true;
};

class DrawList {
 public:
  void Begin(const CameraView& view);
  const CameraView& view() const { return view_; }

  // Whether an object on `layer` with this bounding sphere passes the culling mask, its layer's
  // distance and the view frustum.
  bool LayerVisible(int layer) const { return layer >= 0 && layer < 32 && (view_.cullingMask >> layer) & 1u; }
  bool Visible(int layer, Vector3 center, float radius) const;
  bool InFrustum(Vector3 center, float radius) const;
  float MaxDistance(int layer) const;

  // The opaque batch of this mesh and material (transparent materials get a batch of their own).
  DrawBatch& Batch(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material, Vector3 where);
  static void Fill(InstanceData& d, const Matrix4x4& model, Color color);
  DynamicDraw& Dynamic(const std::shared_ptr<Material>& material, float distance);

  std::vector<DrawBatch>& opaque() { return opaque_; }
  std::vector<DrawBatch>& transparent() { return transparent_; }
  std::vector<DynamicDraw>& dynamic() { return dynamic_; }
  int culled = 0;
  int particles = 0;

 private:
  CameraView view_;
  std::vector<DrawBatch> opaque_;
  std::vector<DrawBatch> transparent_;
  std::vector<DynamicDraw> dynamic_;
  struct KeyHash {
    size_t operator()(const std::pair<const void*, const void*>& k) const {
      return std::hash<const void*>()(k.first) * 31u ^ std::hash<const void*>()(k.second);
    }
  };
  std::unordered_map<std::pair<const void*, const void*>, size_t, KeyHash> index_;
};

}  // namespace eng
