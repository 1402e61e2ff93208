/*
 * Generates the built-in shapes and keeps mesh arrays ready for drawing. A Builder collects the
 * vertices and indices of one shape, turns its triangles to face outward and hands the arrays to a
 * new Mesh through the public setters; Mesh::Primitive caches the result per type. The setters
 * replace whole arrays and raise version_. SetTriangles checks indices against the vertices
 * present, so vertices must go in first.
 */
#include "platform/render/Mesh.h"

#include <atomic>
#include <cmath>
#include <stdexcept>

namespace eng {

namespace {
// Starts at 1, so no mesh gets id 0; atomic, so threads never share one.
std::atomic<uint64_t> gNextMeshId{1};

struct Builder {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> idx;

  uint32_t Add(Vector3 p, Vector3 normal, Vector2 t) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(t);
    return static_cast<uint32_t>(v.size() - 1);
  }
  // Keeps the clockwise-from-the-front rule whatever order the generator produced.
  void Tri(uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
    // In a left-handed world the cross product of a clockwise triangle points at the viewer, so a
    // negative dot with outward means reversed winding, which swapping two corners mends.
    Vector3 cr = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
    if (Vector3::Dot(cr, outward) < 0) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
  }
  // A rectangle seen from the side its normal points to; `right` and `up` are half extents.
  void Quad(Vector3 c, Vector3 right, Vector3 up, Vector3 normal) {
    uint32_t tl = Add(c - right + up, normal, {0, 1});
    uint32_t tr = Add(c + right + up, normal, {1, 1});
    uint32_t br = Add(c + right - up, normal, {1, 0});
    uint32_t bl = Add(c - right - up, normal, {0, 0});
    Tri(tl, tr, br, normal);
    Tri(tl, br, bl, normal);
  }
  void Face(Vector3 normal, float half) {
    // Up must not be parallel to the normal, or the cross product would be zero, so top and bottom
    // use Z. Normal (0, 1, 0) gives up (0, 0, 1) and right (1, 0, 0).
    Vector3 up = std::fabs(normal.y) > 0.5f ? Vector3(0, 0, normal.y > 0 ? 1.0f : -1.0f) : Vector3::Up();
    Vector3 right = Vector3::Cross(up, -normal);
    Quad(normal * half, right * half, up * half, normal);
  }
  // Rows of latitude from theta0 down to theta1 (0 is the top pole), shifted up by `shift`.
  void LatLong(int rings, int segments, float radius, float theta0, float theta1, float shift) {
    // Offsets the new indices past earlier parts, so the capsule can call this twice on one
    // builder.
    uint32_t base = static_cast<uint32_t>(v.size());
    for (int r = 0; r <= rings; ++r) {
      float th = theta0 + (theta1 - theta0) * static_cast<float>(r) / static_cast<float>(rings);
      // The last column repeats the first position with u = 1 instead of 0, so the texture closes
      // at the seam. With 16 rings and 24 segments that makes 17 × 25 = 425 vertices.
      for (int s = 0; s <= segments; ++s) {
        float ph = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        Vector3 dir(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
        Add(dir * radius + Vector3(0, shift, 0), dir, {static_cast<float>(s) / segments, 1.0f - th / kPi});
      }
    }
    uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
      for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
        Vector3 out = (n[a] + n[b] + n[c] + n[d]) * 0.25f;
        // Tests against a small limit, not zero, because sin(kPi) in floats leaves the bottom
        // pole's points slightly apart.
        if ((v[a] - v[b]).SqrMagnitude() > 1e-12f) Tri(a, b, d, out);  // no slivers at the poles
        if ((v[c] - v[d]).SqrMagnitude() > 1e-12f) Tri(a, d, c, out);
      }
    }
  }
  // The open side of a cylinder of radius 0.5 from y = -halfHeight to +halfHeight, with the texture's
  // v running from vBottom to vTop.
  void Band(float halfHeight, float vBottom, float vTop, int segments) {
    for (int s = 0; s < segments; ++s) {
      float a0 = 2.0f * kPi * s / segments, a1 = 2.0f * kPi * (s + 1) / segments;
      float u0 = static_cast<float>(s) / segments, u1 = static_cast<float>(s + 1) / segments;
      Vector3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
      // Neighbouring segments repeat the vertices of their shared edge with equal radial normals,
      // so the side still shades smoothly.
      uint32_t i0 = Add(n0 * 0.5f + Vector3(0, halfHeight, 0), n0, {u0, vTop});
      uint32_t i1 = Add(n1 * 0.5f + Vector3(0, halfHeight, 0), n1, {u1, vTop});
      uint32_t i2 = Add(n1 * 0.5f - Vector3(0, halfHeight, 0), n1, {u1, vBottom});
      uint32_t i3 = Add(n0 * 0.5f - Vector3(0, halfHeight, 0), n0, {u0, vBottom});
      Vector3 out = (n0 + n1) * 0.5f;
      Tri(i0, i1, i2, out);
      Tri(i0, i2, i3, out);
    }
  }

  // A fan around a centre vertex. The rim has its own vertices because its normals differ from the
  // band's.
  void Disc(float y, float radius, int segments, Vector3 normal) {
    uint32_t center = Add({0, y, 0}, normal, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(v.size());
    for (int s = 0; s <= segments; ++s) {
      float ph = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Add({std::cos(ph) * radius, y, std::sin(ph) * radius}, normal,
          {0.5f + 0.5f * std::cos(ph), 0.5f + 0.5f * std::sin(ph)});
    }
    for (int s = 0; s < segments; ++s) Tri(center, first + s, first + s + 1, normal);
  }
  std::shared_ptr<Mesh> Finish(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->SetName(name);
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUVs(std::move(uv));
    // Must follow SetVertices, or every index would be out of range and throw.
    m->SetTriangles(std::move(idx));
    return m;
  }
};

std::shared_ptr<Mesh> Build(PrimitiveType type) {
  Builder b;
  switch (type) {
    case PrimitiveType::Box:
      // Each face adds its own four vertices, 24 in all, because a corner needs a different normal
      // per face.
      for (Vector3 n :
           {Vector3::Right(), Vector3::Left(), Vector3::Up(), Vector3::Down(), Vector3::Forward(), Vector3::Back()}) {
        b.Face(n, 0.5f);
      }
      return b.Finish("Box");
    case PrimitiveType::Sphere: b.LatLong(16, 24, 0.5f, 0, kPi, 0); return b.Finish("Sphere");
    case PrimitiveType::Capsule:
      // Each half sphere of radius 0.5 moves 0.5 from the middle, so the capsule spans y = -1 to
      // 1.
      b.LatLong(8, 24, 0.5f, 0, kPi * 0.5f, 0.5f);
      b.LatLong(8, 24, 0.5f, kPi * 0.5f, kPi, -0.5f);
      b.Band(0.5f, 0.25f, 0.75f, 24);  // the straight middle part joins the two equator rows
      return b.Finish("Capsule");
    case PrimitiveType::Cylinder:
      b.Band(1.0f, 0.0f, 1.0f, 24);
      b.Disc(1, 0.5f, 24, Vector3::Up());
      b.Disc(-1, 0.5f, 24, Vector3::Down());
      return b.Finish("Cylinder");
    case PrimitiveType::Plane: b.Quad({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, Vector3::Up()); return b.Finish("Plane");
    case PrimitiveType::Quad: b.Quad({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, Vector3::Back()); return b.Finish("Quad");
  }
  return nullptr;
}
}  // namespace

Mesh::Mesh() : id_(gNextMeshId++) {}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  vertices_ = std::move(vertices);
  if (normals_.size() != vertices_.size()) normals_.clear();
  if (uv_.size() != vertices_.size()) uv_.clear();
  if (colors_.size() != vertices_.size()) colors_.clear();
  RecalculateBounds();
  ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  normals_ = std::move(normals);
  ++version_;
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  ++version_;
}

void Mesh::SetColors(std::vector<Color> colors) {
  colors_ = std::move(colors);
  ++version_;
}

void Mesh::SetTriangles(std::vector<uint32_t> indices) {
  // Both checks come before the assignment, so a throw leaves the old triangles and version in
  // place.
  if (indices.size() % 3 != 0) throw std::invalid_argument("mesh '" + name_ + "': index count is not a multiple of 3");
  for (uint32_t i : indices) {
    if (i >= vertices_.size()) {
      throw std::invalid_argument("mesh '" + name_ + "': index " + std::to_string(i) + " is beyond the " +
                                  std::to_string(vertices_.size()) + " vertices");
    }
  }
  indices_ = std::move(indices);
  ++version_;
}

// The id and name stay, and version_ rises instead of restarting, so the change is noticed.
void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  indices_.clear();
  bounds_ = {};
  ++version_;
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size());
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    // The cross product is twice the triangle's area long, so plain summing weights by area: legs
    // of 2 and 2 add length 4, legs of 1 and 1 add length 1.
    Vector3 f = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    n[a] += f;
    n[b] += f;
    n[c] += f;
  }
  for (auto& x : n) x = x.Normalized();
  normals_ = std::move(n);
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const auto& p : vertices_) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

bool Mesh::ParsePrimitive(std::string_view name, PrimitiveType& out) {
  // "Cube" is a second name for the box. Matching is case-sensitive, and out stays untouched when
  // nothing matches.
  static const std::pair<const char*, PrimitiveType> kNames[] = {
      {"Box", PrimitiveType::Box},         {"Cube", PrimitiveType::Box},          {"Sphere", PrimitiveType::Sphere},
      {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder}, {"Plane", PrimitiveType::Plane},
      {"Quad", PrimitiveType::Quad}};
  for (auto& [n, t] : kNames) {
    if (name == n) {
      out = t;
      return true;
    }
  }
  return false;
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
  // One slot per enumerator, indexed by its value, so a new PrimitiveType needs a larger array.
  // Callers share the mesh, so a change through one pointer shows for all.
  static std::shared_ptr<Mesh> cache[6];
  auto& slot = cache[static_cast<int>(type)];
  if (!slot) slot = Build(type);
  return slot;
}

std::shared_ptr<Mesh> Mesh::PrimitiveByName(std::string_view name) {
  PrimitiveType t;
  return ParsePrimitive(name, t) ? Primitive(t) : nullptr;
}

}  // namespace eng
