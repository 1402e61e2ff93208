/*
 * Gathers what one camera will draw, testing objects against that camera's view and grouping the
 * survivors. Begin has to come first for each camera, because the culling tests and the batch
 * distances read the view it stores. Batch and Dynamic then hand out entries for the caller to
 * fill.
 */
#include "platform/render/DrawList.h"

#include <cstring>

namespace eng {

void DrawList::Begin(const CameraView& view) {
  view_ = view;
  opaque_.clear();
  transparent_.clear();
  dynamic_.clear();
  index_.clear();
  culled = 0;
  particles = 0;
}

float DrawList::MaxDistance(int layer) const {
  float d = view_.farClip;
  // A layer distance can shorten the far clip but not extend it: with a far clip of 1000, 150
  // gives 150 and 0 leaves 1000.
  if (view_.layerDistances && layer >= 0 && layer < 32 && view_.layerDistances[layer] > 0) {
    d = std::min(d, view_.layerDistances[layer]);
  }
  return d;
}

bool DrawList::InFrustum(Vector3 c, float r) const {
  for (const auto& p : view_.planes) {
    // The sum is the signed distance to the plane, so plane normals must have unit length and
    // point inwards. A sphere is rejected only when it lies wholly behind one plane.
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
  }
  return true;
}

bool DrawList::Visible(int layer, Vector3 center, float radius) const {
  if (!LayerVisible(layer)) return false;
  float limit = MaxDistance(layer);
  if (limit < view_.projectionFar) {  // a layer distance or a draw-distance cap; else the frustum decides
    if (view_.sphericalCulling) {
      // Spherical: drawn while its centre lies within the layer's distance of the camera.
      if ((center - view_.position).SqrMagnitude() > limit * limit) return false;
    } else if (Vector3::Dot(center - view_.position, view_.forward) - radius > limit) {
      return false;
    }
  }
  return InFrustum(center, radius);
}

void DrawList::Fill(InstanceData& d, const Matrix4x4& model, Color color) {
  std::memcpy(d.model, model.Data(), sizeof d.model);
  d.color[0] = color.r;
  d.color[1] = color.g;
  d.color[2] = color.b;
  d.color[3] = color.a;
}

// The reference returned points into a vector, so the next call may invalidate it. Fill the batch
// before asking for another.
DrawBatch& DrawList::Batch(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                           Vector3 where) {
  if (material->transparent()) {
    transparent_.push_back({mesh, material, {}, (where - view_.position).Magnitude()});
    return transparent_.back();
  }
  auto key = std::make_pair(static_cast<const void*>(mesh.get()), static_cast<const void*>(material.get()));
  auto it = index_.find(key);
  if (it != index_.end()) return opaque_[it->second];
  // The index stores a position rather than a pointer, because opaque_ may move its elements as it
  // grows.
  index_.emplace(key, opaque_.size());
  opaque_.push_back({mesh, material, {}, 0});
  return opaque_.back();
}

DynamicDraw& DrawList::Dynamic(const std::shared_ptr<Material>& material, float distance) {
  dynamic_.push_back({});
  dynamic_.back().material = material;
  dynamic_.back().distance = distance;
  return dynamic_.back();
}

}  // namespace eng
