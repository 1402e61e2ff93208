#pragma once
// Geometry of interface graphics: vertices in the element's own rectangle space (pivot at the origin,
// reference units, y up), a colour and a texture coordinate each, and triangles by index. Graphics
// fill a mesh; components that implement MeshModifier on the same object may then change it.
#include <cstdint>
#include <vector>

#include "platform/base/Math.h"

namespace eng {

struct UiVertex {
  Vector2 position;
  Color color = Color::White();
  Vector2 uv;
};

struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  // A quad from the corners (min, max) with texture coordinates (uvMin, uvMax).
  void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color);
  // Index of the next vertex added.
  uint32_t size() const { return static_cast<uint32_t>(vertices.size()); }
};

// Implemented by components that change the vertices of the graphic on their object (gradients,
// shadows). They run in component order after the graphic built its mesh.
class MeshModifier {
 public:
  virtual ~MeshModifier() = default;
  virtual void ModifyMesh(UiMesh& mesh) = 0;
};

// A 2D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const {  // this after o
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float Determinant() const { return a * d - b * c; }
  // False when the map squashes everything onto a line or point (scale 0).
  bool Invert(Affine2& out) const;
  // The average length a unit becomes (for text sharpness).
  float UniformScale() const;
};

}  // namespace eng
