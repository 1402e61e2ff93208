/*
 * Collects the triangles, area volumes and area borders that a mesh build reads. Each triangle
 * brings three vertices of its own, so nothing is welded and the indices simply count up. Ground
 * quads and boxes are split into triangles through the same call, which keeps the index and
 * walkable lists in step. Area numbers are checked on entry, before anything is stored.
 */
#include "platform/navigation/NavGeometry.h"

namespace eng {

int NavGeometry::AddVertex(Vector3 v) {
  vertices_.push_back(v.x);
  vertices_.push_back(v.y);
  vertices_.push_back(v.z);
  return static_cast<int>(vertices_.size() / 3) - 1;
}

void NavGeometry::AddTriangle(Vector3 a, Vector3 b, Vector3 c, bool walkable) {
  indices_.push_back(AddVertex(a));
  indices_.push_back(AddVertex(b));
  indices_.push_back(AddVertex(c));
  walkable_.push_back(walkable ? 1 : 0);
}

void NavGeometry::AddGround(float x0, float z0, float x1, float z1, float y) {
  Vector3 p00{x0, y, z0}, p01{x0, y, z1}, p10{x1, y, z0}, p11{x1, y, z1};
  // Both halves run clockwise from above: on the unit square the first has edges (0, 0, 1) and (1,
  // 0, 1), whose cross product is (0, 1, 0), up.
  AddTriangle(p00, p01, p11);
  AddTriangle(p00, p11, p10);
}

void NavGeometry::AddBox(const Bounds& box, bool walkableTop) {
  const Vector3 lo = box.Min(), hi = box.Max();
  // Bit 0 of the number picks x, bit 1 y and bit 2 z: corner 5 is (hi.x, lo.y, hi.z).
  auto corner = [&](int i) { return Vector3{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}; };
  // Each face as four corners around it; the winding is fixed afterwards so the normal points out.
  struct Face {
    int c[4];
    Vector3 out;
  };
  static const Face faces[6] = {
      {{0, 1, 5, 4}, {0, -1, 0}}, {{2, 3, 7, 6}, {0, 1, 0}},  {{0, 2, 6, 4}, {-1, 0, 0}},
      {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 1, 3, 2}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},
  };
  for (const Face& f : faces) {
    Vector3 a = corner(f.c[0]), b = corner(f.c[1]), c = corner(f.c[2]), d = corner(f.c[3]);
    const bool walkable = walkableTop && f.out.y > 0.0f;
    // Swapping b and d reverses the loop but keeps a-c as the diagonal, so both triangles turn
    // together: the top, 2 3 7 6, becomes 2 6 7 3.
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), f.out) < 0.0f) std::swap(b, d);
    AddTriangle(a, b, c, walkable);
    AddTriangle(a, c, d, walkable);
  }
}

bool NavGeometry::AddAreaVolume(const NavAreaVolume& volume) {
  if (volume.area < kNavAreaDefault || volume.area > kNavAreaLast) return false;
  areaVolumes_.push_back(volume);
  return true;
}

bool NavGeometry::AddAreaBorder(const NavAreaBorder& border) {
  const auto real = [](int area) { return area > kNavAreaDefault && area <= kNavAreaLast; };
  // The negated comparison also refuses a NaN width.
  if (!real(border.area) || !real(border.borderArea) || !(border.width > 0.0f)) return false;
  areaBorders_.push_back(border);
  return true;
}

Bounds NavGeometry::GetBounds() const {
  if (vertices_.empty()) return {};
  Vector3 lo{vertices_[0], vertices_[1], vertices_[2]}, hi = lo;
  for (size_t i = 0; i < vertices_.size(); i += 3) {
    Vector3 p{vertices_[i], vertices_[i + 1], vertices_[i + 2]};
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  return Bounds::FromMinMax(lo, hi);
}

}  // namespace eng
