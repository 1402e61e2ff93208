#pragma once
// Triangle meshes kept on the CPU: positions, normals, texture coordinates, vertex colours and
// indices. Every change bumps version(); the drawing side uploads a mesh again when it sees a newer
// version. Meshes are shared through std::shared_ptr; the primitives are built once per process.
// Triangles wind clockwise seen from their front (left-handed world).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace eng {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

class Mesh {
 public:
  Mesh();

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<uint32_t>& triangles() const { return indices_; }

  // Setting the vertices keeps the other arrays only when their length still matches.
  void SetVertices(std::vector<Vector3> vertices);
  void SetNormals(std::vector<Vector3> normals);
  void SetUVs(std::vector<Vector2> uv);
  void SetColors(std::vector<Color> colors);
  // Three indices per triangle; throws std::invalid_argument when an index is out of range.
  void SetTriangles(std::vector<uint32_t> indices);
  void Clear();
  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  void RecalculateBounds();
  // For code that edits arrays through the setters above in several steps and wants one upload.
  void MarkChanged() { ++version_; }

  const Bounds& bounds() const { return bounds_; }
  uint64_t version() const { return version_; }
  uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // The shared primitive of that type: unit size, centred on the origin (the plane is 10 × 10 on XZ,
  // the quad 1 × 1 on XY facing -Z, the capsule 1 wide and 2 tall, the cylinder 1 wide and 2 tall).
  static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
  // "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"; nullptr for any other name.
  static std::shared_ptr<Mesh> PrimitiveByName(std::string_view name);
  static bool ParsePrimitive(std::string_view name, PrimitiveType& out);

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<uint32_t> indices_;
  Bounds bounds_;
  uint64_t version_ = 1;
  uint64_t id_;
  std::string name_;
};

}  // namespace eng
