/*
 * Keeps a shared list of enabled canvases, picks out and sorts the roots of one engine, and lays
 * out the object tree below a canvas. UpdateLayout turns the screen size into a scale factor, a
 * centred rectangle and a map to pixels, then LayOut hands these down the hierarchy. The same walk
 * collects enabled graphics, parents first, so the resulting list runs from back to front.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace eng {

namespace {
std::vector<Canvas*>& Enabled() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
uint64_t gNextOrder = 1;

// An object's own rectangle and map must be settled before the recursion, because its children are
// placed relative to them.
void LayOut(GameObject& go, const Rect& parentRect, const Affine2& parentMap, uint64_t stamp,
            std::vector<Graphic*>* drawOrder) {
  Rect rect = parentRect;
  Affine2 map = parentMap;
  if (auto* rt = go.GetComponent<RectTransform>()) {
    rt->ApplyLayout(parentRect, parentMap, stamp);
    rect = rt->rect();
    map = rt->localToScreen();
  } else {
    // A plain grouping object: offset by its local position, same rectangle.
    Vector3 p = go.transform().localPosition();
    map = parentMap * Affine2{1, 0, 0, 1, p.x, p.y};
  }
  if (drawOrder) {
    for (Graphic* g : go.GetComponents<Graphic>()) {
      if (g->isActiveAndEnabled()) drawOrder->push_back(g);
    }
  }
  for (Transform* child : go.transform().children()) {
    GameObject& c = child->gameObject();
    if (c.activeInHierarchy() && !c.destroyed()) LayOut(c, rect, map, stamp, drawOrder);
  }
}
}  // namespace

std::vector<Canvas*> Canvas::RootCanvases(const Engine& engine) {
  std::vector<Canvas*> out;
  for (Canvas* c : Enabled()) {
    if (!c->isActiveAndEnabled() || &c->engine() != &engine) continue;
    Transform* parent = c->transform().parent();
    if (parent && parent->gameObject().GetComponentInParent<Canvas>()) continue;
    out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    // Equal sorting orders fall back to enabling order, so a canvas that is disabled and enabled
    // again moves behind its equals in the list and draws over them.
    if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
    return a->order_ < b->order_;
  });
  return out;
}

float Canvas::ScaleFactorFor(int w, int h) const {
  // The fallback to 1 keeps the divisions by the factor in UpdateLayout valid.
  if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor_ > 0 ? constantScaleFactor_ : 1.0f;
  if (w <= 0 || h <= 0 || referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1.0f;
  float logW = std::log2(static_cast<float>(w) / referenceResolution_.x);
  float logH = std::log2(static_cast<float>(h) / referenceResolution_.y);
  // Blending logarithms gives a geometric mean: 1600x600 against 800x600 has ratios 2 and 1, and a
  // match of 0.5 yields 2^0.5, about 1.41.
  return std::exp2(mathf::LerpUnclamped(logW, logH, matchWidthOrHeight_));
}

void Canvas::UpdateLayout(int w, int h, std::vector<Graphic*>* drawOrder) {
  float s = ScaleFactorFor(w, h);
  lastScale_ = s;
  ++layoutCount_;
  // The canvas rectangle covers the screen, its pivot at the centre.
  float cw = static_cast<float>(w) / s, ch = static_cast<float>(h) / s;
  // At 1600x1200 with factor 2 this is 800x600 units starting at (-400, -300), and the map below
  // sends the origin to pixel (800, 600).
  Rect rect{-cw * 0.5f, -ch * 0.5f, cw, ch};
  Affine2 map{s, 0, 0, s, static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f};
  GameObject& go = gameObject();
  if (auto* rt = go.GetComponent<RectTransform>()) rt->SetLayout(rect, map, layoutCount_);
  if (drawOrder) {
    for (Graphic* g : go.GetComponents<Graphic>()) {
      if (g->isActiveAndEnabled()) drawOrder->push_back(g);
    }
  }
  for (Transform* child : go.transform().children()) {
    GameObject& c = child->gameObject();
    if (c.activeInHierarchy() && !c.destroyed()) LayOut(c, rect, map, layoutCount_, drawOrder);
  }
}

void Canvas::OnEnable() {
  order_ = gNextOrder++;
  Enabled().push_back(this);
}

void Canvas::OnDisable() {
  auto& v = Enabled();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace eng
