/*
 * Keeps tyre marks as a ring of sections addressed by an ever-growing index, wrapped by modulo
 * maxMarks. A caller passes the index it got from AddSkidMark back in to continue a strip, or -1
 * to start one. Adding a section raises a flag, and LateUpdate then refills the one mesh that the
 * renderer was handed in OnCreate.
 */
#include "vehicles/cars/Skidmarks.h"

#include <algorithm>

#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace tolvar {

using eng::Vector3;

void Skidmarks::OnCreate() {
  skidmarks.assign(static_cast<size_t>(std::max(1, maxMarks)), MarkSection{});
  mesh_ = std::make_shared<eng::Mesh>();
  mesh_->SetName("Skidmarks");
  if (auto* renderer = GetComponent<eng::MeshRenderer>()) renderer->SetMesh(mesh_);
}

int Skidmarks::AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex) {
  intensity = std::min(intensity, 1.0f);
  if (intensity < 0) return -1;
  // maxMarks may have been changed since OnCreate, and the modulo needs a ring of exactly that
  // size.
  if (skidmarks.size() != static_cast<size_t>(maxMarks)) skidmarks.resize(static_cast<size_t>(maxMarks));
  if (lastIndex != -1 && (pos + normal * groundOffset - Section(lastIndex).pos).Magnitude() < kMinSpacing) {
    return lastIndex;
  }

  MarkSection& section = SectionAt(numMarks);
  section.pos = pos + normal * groundOffset;
  section.normal = normal;
  section.intensity = intensity;
  section.lastIndex = lastIndex;
  if (lastIndex != -1) {
    MarkSection& prev = SectionAt(lastIndex);
    // Driving along +z on level ground gives x = (-1, 0, 0), so with a width of 0.5 the left edge
    // lies 0.25 towards -x and the right edge 0.25 towards +x.
    const Vector3 x = Vector3::Cross(section.pos - prev.pos, normal).Normalized();
    const Vector3 half = x * (markWidth * 0.5f);
    section.posl = section.pos + half;
    section.posr = section.pos - half;
    section.tangent = {x.x, x.y, x.z, 1};
    if (prev.lastIndex == -1) {
      // The strip's first section takes the direction of the second, at its own place, so that the
      // strip's first quad is as wide as the rest.
      prev.tangent = section.tangent;
      prev.posl = prev.pos + half;
      prev.posr = prev.pos - half;
    }
  }
  updated = true;
  return numMarks++;
}

void Skidmarks::BuildMesh(eng::Mesh& mesh) const {
  const int stored = std::min(numMarks, maxMarks);
  std::vector<Vector3> vertices, normals;
  std::vector<eng::Vector2> uv;
  std::vector<eng::Color> colors;
  std::vector<uint32_t> triangles;
  for (int i = 0; i < stored; ++i) {
    const MarkSection& section = skidmarks[static_cast<size_t>(i)];
    // A strip's first section has nothing to join. An index that has left the ring would wrap to a
    // newer section: with 1030 written and room for 1024, index 5 shares its slot with 1029, and
    // the quad would stretch across the level.
    if (section.lastIndex == -1 || section.lastIndex <= numMarks - maxMarks) continue;
    const MarkSection& prev = Section(section.lastIndex);
    const auto first = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {prev.posl, prev.posr, section.posl, section.posr});
    normals.insert(normals.end(), {prev.normal, prev.normal, section.normal, section.normal});
    // Each end of the quad carries its own section's alpha, so the darkness blends along the
    // strip.
    colors.insert(colors.end(), {eng::Color(0, 0, 0, prev.intensity), eng::Color(0, 0, 0, prev.intensity),
                                 eng::Color(0, 0, 0, section.intensity), eng::Color(0, 0, 0, section.intensity)});
    uv.insert(uv.end(), {{0, 0}, {0.25f, 0}, {0, 1}, {0.25f, 1}});
    // Both triangles wind the same way and share the edge from the new left corner to the old
    // right one.
    triangles.insert(triangles.end(), {first, first + 2, first + 1, first + 2, first + 3, first + 1});
  }
  mesh.Clear();
  mesh.SetVertices(std::move(vertices));
  mesh.SetNormals(std::move(normals));
  mesh.SetUVs(std::move(uv));
  mesh.SetColors(std::move(colors));
  mesh.SetTriangles(std::move(triangles));
  mesh.RecalculateBounds();
}

void Skidmarks::LateUpdate() {
  // Without a mesh the flag stays up, so the pending sections are not forgotten.
  if (!updated || !mesh_) return;
  updated = false;
  BuildMesh(*mesh_);
}

}  // namespace tolvar
