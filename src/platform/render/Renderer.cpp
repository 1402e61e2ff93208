/*
 * Turns renderer components into instances of a frame's draw list. Enabling a component registers
 * it with the render system, which then calls Gather for each camera; Gather tests layer and
 * bounding sphere, finds the batch for its mesh and material, adds instances and stamps the
 * renderer visible. Materials and meshes named by text are loaded on first use and remembered by
 * the name they came from. A mesh renderer can also blend between its last two physics samples,
 * while a box set keeps its computed instances between frames.
 */
#include "platform/render/Renderer.h"

#include "platform/base/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace eng {

// ---- Renderer -------------------------------------------------------------------------------------

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  // The path is recorded before loading, so a path that gives no material is not tried again on
  // each call. An own copy is left alone, and no material at all falls back to the default one.
  if (!ownsMaterial_ && loadedPath_ != materialPath_) {
    loadedPath_ = materialPath_;
    material_.reset();
    if (!materialPath_.empty()) {
      RenderSystem* rs = system_ ? system_ : engine().GetSystem<RenderSystem>();
      if (rs) material_ = rs->materials().LoadMaterial(materialPath_);
    }
  }
  return material_ ? material_ : Material::Default();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  ownsMaterial_ = false;
  loadedPath_ = materialPath_;  // code's choice wins over the path until the path changes
}

Material& Renderer::material() {
  if (!ownsMaterial_) {
    // Copies what is shown now, so that changes through the returned reference do not reach other
    // renderers sharing the material.
    material_ = std::make_shared<Material>(*sharedMaterial());
    ownsMaterial_ = true;
  }
  return *material_;
}

void Renderer::SetMaterial(const Material& material) {
  material_ = std::make_shared<Material>(material);
  ownsMaterial_ = true;
}

void Renderer::SetMaterialPath(std::string path) {
  materialPath_ = std::move(path);
  ownsMaterial_ = false;
}

// True when the stamp belongs to the frame drawn last, by whichever camera saw it; 0 means it has
// not been seen yet.
bool Renderer::isVisible() const { return system_ && visibleFrame_ != 0 && visibleFrame_ == system_->renderedFrames(); }

void Renderer::MarkVisible() {
  if (system_) visibleFrame_ = system_->renderedFrames();
}

void Renderer::OnEnable() {
  if (auto* rs = engine().GetSystem<RenderSystem>()) rs->Add(*this);
}

void Renderer::OnDisable() {
  if (system_) system_->Remove(*this);
}

void Renderer::OnDestroy() {
  // Does nothing after OnDisable, because Remove has cleared system_.
  if (system_) system_->Remove(*this);
}

void Renderer::OnCloned(const Component& original) {
  auto& o = static_cast<const Renderer&>(original);
  // A clone shares what the original shows; its own copy is made when it asks for one.
  material_ = o.material_;
  loadedPath_ = o.loadedPath_;
  ownsMaterial_ = false;
  // The original's own copy did not come from a path. Marking the clone's path as loaded keeps
  // sharedMaterial() from replacing that copy with the path's material.
  if (o.ownsMaterial_) loadedPath_ = materialPath_;
}

// ---- MeshRenderer ---------------------------------------------------------------------------------

std::shared_ptr<Mesh> MeshRenderer::mesh() const {
  if (loadedMesh_ != meshName_) {
    // Recorded even when the name is unknown, so the error is logged once per name and not on
    // every frame.
    loadedMesh_ = meshName_;
    if (!meshName_.empty()) {
      mesh_ = Mesh::PrimitiveByName(meshName_);
      if (!mesh_) Log::Error("MeshRenderer on '" + name() + "': unknown mesh '" + meshName_ + "'");
    }
  }
  return mesh_;
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  // Both names become empty and so match, which keeps mesh() from replacing the mesh given by
  // code.
  meshName_.clear();
  loadedMesh_.clear();
}

void MeshRenderer::OnCloned(const Component& original) {
  Renderer::OnCloned(original);
  auto& o = static_cast<const MeshRenderer&>(original);
  mesh_ = o.mesh_;
  loadedMesh_ = o.loadedMesh_;
}

void MeshRenderer::SetMeshPlacement(Vector3 center, Vector3 rotation, Vector3 scale) {
  meshCenter_ = center;
  meshRotation_ = rotation;
  meshScale_ = scale;
}

Matrix4x4 MeshRenderer::MeshPlacement() const {
  return Matrix4x4::TRS(meshCenter_, Quaternion::Euler(meshRotation_), meshScale_);
}

Bounds MeshRenderer::bounds() const {
  auto m = mesh();
  if (!m) return {transform().position(), {}};
  const Matrix4x4 w = transform().localToWorldMatrix() * MeshPlacement();
  Bounds local = m->bounds();
  Bounds out{w.MultiplyPoint3x4(local.center), {}};
  Vector3 e = local.extents;
  // The three bits of i choose the signs: i = 5 is +x, -y, +z. All eight corners are needed
  // because a turned box reaches its world limits at different ones.
  for (int i = 0; i < 8; ++i) {
    Vector3 corner = local.center + Vector3((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
    out.Encapsulate(w.MultiplyPoint3x4(corner));
  }
  return out;
}

MeshRenderer::Pose MeshRenderer::Current() const {
  const Transform& t = transform();
  return {t.position(), t.rotation(), t.lossyScale()};
}

void MeshRenderer::SamplePhysicsStep() {
  Pose now = Current();
  // The first sample fills both poses, so the object does not slide in from a default pose.
  if (sampledVersion_ == 0) {
    previous_ = current_ = now;
  } else {
    previous_ = current_;
    current_ = now;
  }
  sampledVersion_ = transform().version();
  if (RenderSystem* system = renderSystem()) sampledStep_ = system->physicsSteps();
}

Matrix4x4 MeshRenderer::DrawMatrix(float alpha) {
  if (!interpolate_) return transform().localToWorldMatrix();
  if (sampledVersion_ != transform().version()) {
    // Moved since the last physics step (game code, a teleport): show it where it is.
    previous_ = current_ = Current();
    sampledVersion_ = transform().version();
  } else if (RenderSystem* system = renderSystem(); system && sampledStep_ != system->physicsSteps()) {
    // The last step found it where the sample before put it: it has come to rest there.
    previous_ = current_;
    sampledStep_ = system->physicsSteps();
  }
  // With x at 1 in the previous sample and 2 in the current one, an alpha of 0.25 draws it at
  // 1.25.
  Vector3 p = Vector3::LerpUnclamped(previous_.position, current_.position, alpha);
  Quaternion q = Quaternion::Slerp(previous_.rotation, current_.rotation, alpha);
  Vector3 s = Vector3::LerpUnclamped(previous_.scale, current_.scale, alpha);
  return Matrix4x4::TRS(p, q, s);
}

void MeshRenderer::Gather(DrawList& list) {
  auto m = mesh();
  if (!m || m->triangles().empty()) return;
  int layer = gameObject().layer();
  // The layer mask is tested before any matrix work; a renderer left out here is not added to the
  // culled count.
  if (!list.LayerVisible(layer)) return;
  // The mesh's own placement applies first, inside the object's space, and the object's pose after
  // it.
  Matrix4x4 model = DrawMatrix(engine().time().interpolationAlpha()) * MeshPlacement();
  const Bounds& b = m->bounds();
  Vector3 center = model.MultiplyPoint3x4(b.center);
  // The largest stretch of the object's scale times that of the mesh's own: the mesh's turn may bring
  // any of its axes under any of the object's.
  auto largest = [](Vector3 v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); };
  float scale = largest(transform().lossyScale()) * largest(meshScale_);
  // Extents of 1, 2, 2 have length 3; with a largest scale of 2 the radius is 6.
  float radius = b.extents.Magnitude() * scale;
  if (!list.Visible(layer, center, radius)) {
    ++list.culled;
    return;
  }
  auto mat = sharedMaterial();
  DrawBatch& batch = list.Batch(m, mat, center);
  batch.instances.emplace_back();
  DrawList::Fill(batch.instances.back(), model, mat->color * color_);
  MarkVisible();
}

// ---- BoxSetRenderer -------------------------------------------------------------------------------

void BoxSetRenderer::Rebuild() {
  // An unknown name is logged and replaced by a box, so mesh_ is set and the same name is not
  // looked up again.
  if (loadedMesh_ != meshName_ || !mesh_) {
    loadedMesh_ = meshName_;
    mesh_ = Mesh::PrimitiveByName(meshName_);
    if (!mesh_) {
      Log::Error("BoxSetRenderer on '" + name() + "': unknown mesh '" + meshName_ + "'");
      mesh_ = Mesh::Primitive(PrimitiveType::Box);
    }
  }
  const Matrix4x4& world = transform().localToWorldMatrix();
  size_t n = centers_.size();
  instances_.resize(n);
  spheres_.resize(n);
  Color tint = sharedMaterial()->color * color_;
  Vector3 ls = transform().lossyScale();
  float scale = std::max(std::fabs(ls.x), std::max(std::fabs(ls.y), std::fabs(ls.z)));
  for (size_t i = 0; i < n; ++i) {
    // With three centers and two sizes, the third box takes the second size.
    Vector3 size = i < sizes_.size() ? sizes_[i] : (sizes_.empty() ? Vector3::One() : sizes_.back());
    Matrix4x4 model = world * Matrix4x4::TRS(centers_[i], Quaternion::Identity(), size);
    Color c = tint;
    if (!colors_.empty()) {
      Vector3 rgb = i < colors_.size() ? colors_[i] : colors_.back();
      c = c * Color(rgb.x, rgb.y, rgb.z, 1.0f);
    }
    DrawList::Fill(instances_[i], model, c);
    Vector3 center = world.MultiplyPoint3x4(centers_[i]);
    // Half the diagonal encloses a box at any turn: size 2, 2, 1 has a diagonal of 3, so the
    // radius is 1.5 before the object's scale.
    spheres_[i] = {center.x, center.y, center.z, size.Magnitude() * 0.5f * scale};
  }
  cachedVersion_ = transform().version();
  cachedCount_ = n;
}

void BoxSetRenderer::Gather(DrawList& list) {
  int layer = gameObject().layer();
  if (!list.LayerVisible(layer) || centers_.empty()) return;
  // A set that stands still reuses its instances and spheres; a moved transform or a changed
  // number of centers recomputes them.
  if (cachedVersion_ != transform().version() || cachedCount_ != centers_.size()) Rebuild();
  auto mat = sharedMaterial();
  DrawBatch* batch = nullptr;
  bool any = false;
  for (size_t i = 0; i < instances_.size(); ++i) {
    const Vector4& s = spheres_[i];
    if (!list.Visible(layer, {s.x, s.y, s.z}, s.w)) {
      ++list.culled;
      continue;
    }
    // The batch is asked for at the first visible box, so a fully culled set adds none. That box's
    // center stands for the whole set.
    if (!batch) batch = &list.Batch(mesh_, mat, {s.x, s.y, s.z});
    batch->instances.push_back(instances_[i]);
    any = true;
  }
  if (any) MarkVisible();
}

}  // namespace eng
