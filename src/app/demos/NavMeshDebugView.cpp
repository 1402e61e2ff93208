/*
 * Turns the navigation mesh into a coloured triangle mesh and hands it to a MeshRenderer on the
 * same object. Start builds it once; Update compares the system's mesh pointer with shown_ and
 * calls Rebuild when they differ. shown_ is a borrowed pointer, while mesh_ is shared with the
 * renderer.
 */
#include "app/demos/NavMeshDebugView.h"

#include <cstdint>
#include <vector>

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

namespace tolvar {
namespace {

// A shade between 0.75 and 1.05 per polygon, scattered so that neighbours differ.
float Shade(int polygon) {
  // The multiplication wraps in 32 bits and the shift mixes high bits into the low byte, so
  // consecutive polygon numbers get unrelated shades.
  uint32_t h = static_cast<uint32_t>(polygon) * 2654435761u;
  h ^= h >> 15;
  // The low byte sets the shade: 0 gives 0.75 and 255 gives 1.05.
  return 0.75f + 0.3f * static_cast<float>(h & 0xFFu) / 255.0f;
}

}  // namespace

void NavMeshDebugView::Register(eng::TypeRegistry& registry) {
  registry.RegisterComponent<NavMeshDebugView>("NavMeshDebugView", [](eng::ClassBuilder<NavMeshDebugView>& b) {
    b.Field("color", &NavMeshDebugView::color).Field("lift", &NavMeshDebugView::lift);
  });
}

void NavMeshDebugView::Start() { Rebuild(); }

void NavMeshDebugView::Update() {
  auto* nav = engine().GetSystem<eng::NavigationSystem>();
  if (nav && nav->mesh() != shown_) Rebuild();
}

int NavMeshDebugView::triangleCount() const { return mesh_ ? static_cast<int>(mesh_->triangles().size() / 3) : 0; }

bool NavMeshDebugView::Rebuild() {
  auto* nav = engine().GetSystem<eng::NavigationSystem>();
  shown_ = nav ? nav->mesh() : nullptr;
  auto* renderer = gameObject().GetComponent<eng::MeshRenderer>();
  if (!renderer) renderer = &gameObject().AddComponent<eng::MeshRenderer>();
  if (!shown_) {
    // Without a navigation mesh the old drawing is taken off the renderer too, so no stale surface
    // stays visible.
    renderer->SetMesh(nullptr);
    mesh_.reset();
    return false;
  }

  std::vector<int> polygons;
  std::vector<eng::Vector3> corners = shown_->DebugTriangles(&polygons);
  std::vector<eng::Color> colors(corners.size());
  std::vector<eng::Vector3> normals(corners.size(), eng::Vector3{0, 1, 0});
  std::vector<uint32_t> indices(corners.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    corners[i].y += lift;
    // Corners come in threes and polygons holds one entry per triangle, so corners 3, 4 and 5 all
    // read entry 1.
    const float s = Shade(polygons[i / 3]);
    colors[i] = {s, s, s, 1.0f};
    // No corners are shared between triangles; each keeps its own polygon's shade, so the indices
    // simply count up.
    indices[i] = static_cast<uint32_t>(i);
  }
  mesh_ = std::make_shared<eng::Mesh>();
  mesh_->SetName("NavMeshDebugView");
  mesh_->SetVertices(std::move(corners));
  mesh_->SetNormals(std::move(normals));
  mesh_->SetColors(std::move(colors));
  mesh_->SetTriangles(std::move(indices));
  mesh_->RecalculateBounds();

  eng::Material material(color);
  material.name = "NavMeshDebugView";
  material.blend = eng::BlendMode::Transparent;
  material.unlit = true;
  renderer->SetMaterial(material);
  renderer->SetMesh(mesh_);
  renderer->SetInterpolate(false);
  return true;
}

}  // namespace tolvar
