/*
 * Captures the placement of two reference objects as plain values, then writes a blend of them to
 * this object for a given factor. SetValue has to run before ChangeValue, since it fills the from
 * and to fields and the rectangle flags that blending reads; a reference that moves later has no
 * effect until the next SetValue. The camera variant runs the base step first in both methods,
 * then treats the camera settings the same way.
 */
#include "core/tweens/XTweenTransform.h"

#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace tolvar {

namespace {
// The factor is not clamped: a curve that returns 1.2 carries a blend from 0 to 10 on to 12.
float Blend(float a, float b, float t) { return a + (b - a) * t; }
eng::Vector2 Blend(eng::Vector2 a, eng::Vector2 b, float t) { return {Blend(a.x, b.x, t), Blend(a.y, b.y, t)}; }
eng::Vector3 Blend(eng::Vector3 a, eng::Vector3 b, float t) {
  return {Blend(a.x, b.x, t), Blend(a.y, b.y, t), Blend(a.z, b.z, t)};
}
eng::Color Blend(eng::Color a, eng::Color b, float t) {
  return {Blend(a.r, b.r, t), Blend(a.g, b.g, t), Blend(a.b, b.b, t), Blend(a.a, b.a, t)};
}
}  // namespace

eng::GameObject& XTweenTransform::FromObject() const {
  eng::GameObject* go = from.get();
  return go ? *go : gameObject();
}

eng::GameObject& XTweenTransform::ToObject() const {
  eng::GameObject* go = to.get();
  return go ? *go : gameObject();
}

void XTweenTransform::SetValue() {
  targetIsRect_ = GetComponent<eng::RectTransform>() != nullptr;
  SetFromValues(FromObject());
  SetToValues(ToObject());
}

void XTweenTransform::SetFromValues(const eng::GameObject& obj) {
  const eng::Transform& t = obj.transform();
  auto* rt = obj.GetComponent<eng::RectTransform>();
  fromHasRect_ = rt != nullptr;
  fromPosition = t.position();
  // The 100 by 100 fallback gives the blend a second end when only one reference has a rectangle:
  // 100 to 300 wide is 200 at factor 0.5.
  fromSize = rt ? rt->sizeDelta() : eng::Vector2{100, 100};
  fromRotation = t.eulerAngles();
  fromScale = t.localScale();
}

void XTweenTransform::SetToValues(const eng::GameObject& obj) {
  const eng::Transform& t = obj.transform();
  auto* rt = obj.GetComponent<eng::RectTransform>();
  toHasRect_ = rt != nullptr;
  toPosition = t.position();
  toSize = rt ? rt->sizeDelta() : eng::Vector2{100, 100};
  toRotation = t.eulerAngles();
  toScale = t.localScale();
}

void XTweenTransform::ChangeValue(float factor) {
  eng::Transform& t = transform();
  t.SetPosition(Blend(fromPosition, toPosition, factor));
  t.SetEulerAngles(Blend(fromRotation, toRotation, factor));
  t.SetLocalScale(Blend(fromScale, toScale, factor));
  // With no rectangle on either reference both sizes are just the fallback, and writing them would
  // replace this object's own size.
  if (targetIsRect_ && (fromHasRect_ || toHasRect_)) {
    if (auto* rt = GetComponent<eng::RectTransform>()) rt->SetSizeDelta(Blend(fromSize, toSize, factor));
  }
}

void XTweenTransform::SetStartValue() { from = eng::Handle<eng::GameObject>(gameObject()); }

void XTweenTransform::SetEndValue() { to = eng::Handle<eng::GameObject>(gameObject()); }

// ---- with a camera ----

XTweenTransformCamera::Optics XTweenTransformCamera::ReadOptics(const eng::GameObject& reference,
                                                                const Optics& kept) const {
  if (auto* camera = reference.GetComponent<eng::Camera>()) {
    // The values follow the member order of Optics, far plane before near; both are floats, so a
    // swap would still compile.
    return {camera->backgroundColor(), camera->fieldOfView(), camera->farClipPlane(), camera->nearClipPlane()};
  }
  eng::Log::Error("Camera missing on " + reference.name());
  return kept;
}

void XTweenTransformCamera::SetValue() {
  XTweenTransform::SetValue();
  eng::Camera* driven = GetComponent<eng::Camera>();
  if (!driven) driven = FromObject().GetComponent<eng::Camera>();
  // Assigned before the null check, so a failed set-up also drops a camera found earlier and
  // ChangeValue then moves only the placement.
  valueCam = driven;
  if (!driven) {
    eng::Log::Error("Missing Camera on " + name());
    return;
  }
  // The current settings go in as the fallback, so copying the result back leaves an end without a
  // camera unchanged.
  const Optics a = ReadOptics(FromObject(), {fromColor, fromFOV, fromFarClip, fromNearClip});
  const Optics b = ReadOptics(ToObject(), {toColor, toFOV, toFarClip, toNearClip});
  fromColor = a.color;
  fromFOV = a.fov;
  fromFarClip = a.farClip;
  fromNearClip = a.nearClip;
  toColor = b.color;
  toFOV = b.fov;
  toFarClip = b.farClip;
  toNearClip = b.nearClip;
}

void XTweenTransformCamera::ChangeValue(float factor) {
  XTweenTransform::ChangeValue(factor);
  eng::Camera* camera = valueCam.get();
  if (!camera) return;
  camera->SetBackgroundColor(Blend(fromColor, toColor, factor));
  camera->SetFieldOfView(Blend(fromFOV, toFOV, factor));
  camera->SetFarClipPlane(Blend(fromFarClip, toFarClip, factor));
  camera->SetNearClipPlane(Blend(fromNearClip, toNearClip, factor));
}

}  // namespace tolvar
