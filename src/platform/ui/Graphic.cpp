/*
 * Builds a graphic's mesh and fades its tint. BuildMesh lets PopulateMesh fill the rectangle, runs
 * the object's mesh modifiers in component order, then applies the tint, which is computed from
 * the clock on demand.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace eng {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    // No early exit: the last match on the way up is the topmost canvas.
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  }
  return found;
}

void Graphic::CrossFadeColor(Color target, float duration) {
  // Read before the other fields change, so a fade that interrupts another starts from the colour
  // showing now.
  tintFrom_ = tint();
  tintTo_ = target;
  tintStart_ = engine().time().realtimeSinceStartup();
  tintDuration_ = duration;
}

Color Graphic::tint() const {
  // Also avoids dividing by zero. A 0.2 s fade is a quarter mixed after 0.05 s.
  if (tintDuration_ <= 0) return tintTo_;
  double t = (engine().time().realtimeSinceStartup() - tintStart_) / tintDuration_;
  if (t >= 1.0) return tintTo_;
  return Color::Lerp(tintFrom_, tintTo_, static_cast<float>(t));
}

void Graphic::BuildMesh(UiMesh& mesh, float pixelScale) {
  mesh.Clear();
  RectTransform* rt = rectTransform();
  Rect rect = rt ? rt->rect() : Rect{-50, -50, 100, 100};
  PopulateMesh(mesh, rect, pixelScale);
  for (auto& c : gameObject().components()) {
    if (c->destroyed() || !c->enabled()) continue;
    if (auto* m = dynamic_cast<MeshModifier*>(c.get())) m->ModifyMesh(mesh);
  }
  // The tint multiplies everything, recoloured vertices included.
  Color t = tint();
  if (!(t == Color::White())) {
    for (UiVertex& v : mesh.vertices) v.color = v.color * t;
  }
}

void Graphic::PopulateMesh(UiMesh& mesh, const Rect& rect, float) {
  mesh.AddQuad({rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height}, {0, 1}, {1, 0}, color_);
}

}  // namespace eng
