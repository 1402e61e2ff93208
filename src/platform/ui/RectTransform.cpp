/*
 * Turns anchors, pivot, size delta and the transform's local values into a rectangle in the
 * element's own space and a map to screen pixels. A layout pass hands each element its parent's
 * rectangle and map; the corner and hit queries then only read the stored result, so they are as
 * fresh as the last layout.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/GameObject.h"

namespace eng {

Vector2 RectTransform::anchoredPosition() const { return transform().localPosition().XY(); }

void RectTransform::SetAnchoredPosition(Vector2 v) {
  Vector3 p = transform().localPosition();
  // An unchanged position does not touch the transform.
  if (p.x == v.x && p.y == v.y) return;
  transform().SetLocalPosition({v.x, v.y, p.z});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  // The parent's size is known only from the last layout: span = this rect's size - sizeDelta.
  float span = (axis == 0 ? rect_.width - sizeDelta_.x : rect_.height - sizeDelta_.y);
  if (axis == 0) {
    sizeDelta_.x = size - span;
  } else {
    sizeDelta_.y = size - span;
  }
}

void RectTransform::GetScreenCorners(Vector2 out[4]) const {
  out[0] = toScreen_.Apply({rect_.x, rect_.y});
  out[1] = toScreen_.Apply({rect_.x, rect_.y + rect_.height});
  out[2] = toScreen_.Apply({rect_.x + rect_.width, rect_.y + rect_.height});
  out[3] = toScreen_.Apply({rect_.x + rect_.width, rect_.y});
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
  Affine2 inverse;
  // A zero scale on an axis leaves the map without an inverse.
  if (!toScreen_.Invert(inverse)) return false;
  local = inverse.Apply(screen);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 p;
  if (!ScreenPointToLocal(screen, p)) return false;
  // Testing in local space keeps this right for turned elements; points on the edges count as
  // inside.
  return p.x >= rect_.x && p.x <= rect_.x + rect_.width && p.y >= rect_.y && p.y <= rect_.y + rect_.height;
}

void RectTransform::ApplyLayout(const Rect& parent, const Affine2& parentToScreen, uint64_t stamp) {
  // With parent x -400, width 800 and anchors 0.25 to 0.75, the span is -200 to 200; a size delta
  // of -20 makes the width 380.
  Vector2 amin{parent.x + anchorMin_.x * parent.width, parent.y + anchorMin_.y * parent.height};
  Vector2 amax{parent.x + anchorMax_.x * parent.width, parent.y + anchorMax_.y * parent.height};
  Vector2 size = (amax - amin) + sizeDelta_;
  Vector2 position = amin + Vector2{(amax.x - amin.x) * pivot_.x, (amax.y - amin.y) * pivot_.y} + anchoredPosition();
  rect_ = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};

  // Turn about z only: the images of the x and y axes, flattened onto the screen plane.
  Quaternion q = transform().localRotation();
  Vector3 s = transform().localScale();
  Vector3 ax = q * Vector3{s.x, 0, 0};
  Vector3 ay = q * Vector3{0, s.y, 0};
  Affine2 local{ax.x, ax.y, ay.x, ay.y, position.x, position.y};
  // The local map applies first, then the parent's.
  toScreen_ = parentToScreen * local;
  layoutStamp_ = stamp;
}

void RectTransform::SetLayout(const Rect& rect, const Affine2& toScreen, uint64_t stamp) {
  rect_ = rect;
  toScreen_ = toScreen;
  layoutStamp_ = stamp;
}

}  // namespace eng
