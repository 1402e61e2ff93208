/*
 * Finds the scene's cameras and converts points between world, viewport and screen. Conversions
 * run in a chain: TargetSize gives the pixels, pixelRect cuts out the camera's part, aspect
 * follows from that, and the projection and its inverse path build on it. Nothing is cached, so a
 * changed window, rectangle or transform counts at the next call. Cameras and lights register with
 * the render system while enabled.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace eng {

namespace {
// Uses the render system's own sorted list when there is one. Otherwise it gathers active cameras
// and sorts them by depth, the stable sort keeping equal depths in the order found.
std::vector<Camera*> CamerasOf(Engine* e) {
  if (!e) return {};
  if (auto* rs = e->GetSystem<RenderSystem>()) return rs->SortedCameras();
  std::vector<Camera*> out;
  for (Camera* c : e->FindObjectsOfType<Camera>()) {
    if (c->isActiveAndEnabled()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  return out;
}
}  // namespace

// The tag wins even if that camera draws into a texture. The fallback skips such cameras, so the
// result can be null while cameras exist. On equal depth the earlier one is kept.
Camera* Camera::main() {
  std::vector<Camera*> all = CamerasOf(Engine::Current());
  for (Camera* c : all) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
  }
  Camera* best = nullptr;
  for (Camera* c : all) {
    if (c->targetTexture()) continue;
    if (!best || c->depth() < best->depth()) best = c;
  }
  return best;
}

std::vector<Camera*> Camera::allCameras() { return CamerasOf(Engine::Current()); }

void Camera::SetLayerCullDistances(std::vector<float> distances) {
  // Shorter lists are padded with 0 and longer ones cut, so there is one entry for each of the 32
  // layers.
  distances.resize(32, 0.0f);
  layerCullDistances_ = std::move(distances);
}

void Camera::SetRect(Rect r) {
  rectPosition_ = {r.x, r.y};
  rectSize_ = {r.width, r.height};
}

void Camera::TargetSize(int& w, int& h) const {
  if (targetTexture_) {
    w = targetTexture_->width();
    h = targetTexture_->height();
    return;
  }
  if (auto* rs = engine().GetSystem<RenderSystem>()) {
    w = rs->display().width();
    h = rs->display().height();
    return;
  }
  // Without a picture or a render system, a fixed size keeps the aspect and conversions usable.
  w = 1280;
  h = 720;
}

Rect Camera::pixelRect() const {
  int w = 0, h = 0;
  TargetSize(w, h);
  Rect r = rect();
  float x0 = mathf::Clamp01(r.x) * w, y0 = mathf::Clamp01(r.y) * h;
  // Clamps the edges, not the size: x 0.5 with width 0.75 on 800 pixels runs from 400 to 800. The
  // minimum of 1 pixel protects the divisions in aspect and ScreenToViewportPoint.
  float x1 = mathf::Clamp01(r.x + r.width) * w, y1 = mathf::Clamp01(r.y + r.height) * h;
  return {x0, y0, std::max(1.0f, x1 - x0), std::max(1.0f, y1 - y0)};
}

float Camera::aspect() const {
  Rect p = pixelRect();
  return p.width / p.height;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // Uses unit scale so that a scaled object does not stretch the view.
  return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  float a = aspect();
  if (orthographic_) {
    float h = orthographicSize_, w = h * a;
    return Matrix4x4::Orthographic(-w, w, -h, h, nearClipPlane_, farClipPlane_);
  }
  return Matrix4x4::Perspective(fieldOfView_, a, nearClipPlane_, farClipPlane_);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Matrix4x4 view = worldToCameraMatrix();
  Vector3 local = view.MultiplyPoint3x4(world);
  Vector4 clip = projectionMatrix() * Vector4{local.x, local.y, local.z, 1.0f};
  // Keeps the division finite for points level with the camera, where w is close to 0.
  float w = std::fabs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  // Maps -1..1 to 0..1, so clip x 1 with w 2 gives 0.75. The z is the camera-space distance, not
  // the clip depth, which lets ViewportToWorldPoint undo the conversion.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  Rect p = pixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect p = pixelRect();
  return {(s.x - p.x) / p.width, (s.y - p.y) / p.height, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  // A point `v.z` in front of the camera, through the viewport point.
  float x = v.x * 2.0f - 1.0f, y = v.y * 2.0f - 1.0f;
  Vector3 local;
  if (orthographic_) {
    local = {x * orthographicSize_ * aspect(), y * orthographicSize_, v.z};
  } else {
    float t = std::tan(fieldOfView_ * kDeg2Rad * 0.5f);
    // The visible half height grows with distance: at 60 degrees and z 10 it is about 5.77.
    // Orthographic views above ignore z for x and y.
    local = {x * t * aspect() * v.z, y * t * v.z, v.z};
  }
  const Transform& tr = transform();
  return tr.position() + tr.rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

// Two points one unit of depth apart give the direction, which serves both projections:
// perspective rays spread out, orthographic ones stay parallel.
Ray Camera::ViewportPointToRay(Vector3 v) const {
  Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, nearClipPlane_});
  Vector3 farPoint = ViewportToWorldPoint({v.x, v.y, nearClipPlane_ + 1.0f});
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

void Camera::OnCreate() {
  // A picture that was already assigned is kept; both sizes must be positive to make one.
  if (!targetTexture_ && targetWidth_ > 0 && targetHeight_ > 0) {
    targetTexture_ = std::make_shared<RenderTexture>(targetWidth_, targetHeight_);
    targetTexture_->name = name();
  }
}

void Camera::OnEnable() {
  if (auto* rs = engine().GetSystem<RenderSystem>()) rs->Add(*this);
}

void Camera::OnDisable() {
  if (auto* rs = engine().GetSystem<RenderSystem>()) rs->Remove(*this);
}

// Removes the camera again at destruction so that the render system does not keep a pointer to it.
void Camera::OnDestroy() { OnDisable(); }

void Light::OnEnable() {
  if (auto* rs = engine().GetSystem<RenderSystem>()) rs->Add(*this);
}

void Light::OnDisable() {
  if (auto* rs = engine().GetSystem<RenderSystem>()) rs->Remove(*this);
}

}  // namespace eng
