/*
 * Adds indexed quads to a mesh, and inverts and measures the affine maps that place elements.
 */
#include "platform/ui/UiMesh.h"

namespace eng {

void UiMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color) {
  uint32_t base = size();
  vertices.push_back({{min.x, min.y}, color, {uvMin.x, uvMin.y}});
  vertices.push_back({{min.x, max.y}, color, {uvMin.x, uvMax.y}});
  vertices.push_back({{max.x, max.y}, color, {uvMax.x, uvMax.y}});
  vertices.push_back({{max.x, min.y}, color, {uvMax.x, uvMin.y}});
  // Two triangles share the diagonal from min to max. The four vertices stay together, which the
  // renderer's text snapping counts on.
  indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
}

bool Affine2::Invert(Affine2& out) const {
  float det = Determinant();
  // On failure out is left untouched. It must not be this same map, whose fields are still read
  // while out is written.
  if (std::fabs(det) < 1e-12f) return false;
  float inv = 1.0f / det;
  out.a = d * inv;
  out.b = -b * inv;
  out.c = -c * inv;
  out.d = a * inv;
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

// The root of the area factor: scales of 4 and 1 give 2.
float Affine2::UniformScale() const { return std::sqrt(std::fabs(Determinant())); }

}  // namespace eng
