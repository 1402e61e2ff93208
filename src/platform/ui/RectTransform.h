#pragma once
// The rectangle of an interface element, relative to its parent's rectangle: anchors (fractions of the
// parent's rectangle, min and max), a pivot (fraction of its own rectangle), an anchored position
// (where the pivot sits relative to the anchors) and a size delta (size minus the anchors' span).
// Rotation and scale are the object's transform's local rotation (about z) and scale.
//
// The anchored position is stored as the transform's local position (x, y), so moving the transform,
// instantiating at a local position and re-parenting with local values all move the element the
// same way. Layout (Canvas::UpdateLayout) fills the computed rectangle and the map to screen pixels.
#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiMesh.h"

namespace eng {

class TypeRegistry;
void RegisterInterfaceTypes(TypeRegistry& registry);

class RectTransform : public Component {
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v) { pivot_ = v; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  // Sets the size along one axis (0 x, 1 y) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // Results of the last layout. The rectangle is in the element's own space (the pivot at the
  // origin); the map takes that space to screen pixels (origin bottom-left, y up).
  Rect rect() const { return rect_; }
  const Affine2& localToScreen() const { return toScreen_; }
  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void GetScreenCorners(Vector2 out[4]) const;
  // The screen point in the element's own space; false when the element is squashed to nothing.
  bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screen) const;
  // Layout frame (a count that grows with every layout of its canvas); 0 before the first.
  uint64_t layoutStamp() const { return layoutStamp_; }

  // Layout of this element inside a parent rectangle (in the parent's space) under the parent's map.
  void ApplyLayout(const Rect& parentRect, const Affine2& parentToScreen, uint64_t stamp);
  // For a canvas root: the given rectangle and map.
  void SetLayout(const Rect& rect, const Affine2& toScreen, uint64_t stamp);

 private:
  friend void RegisterInterfaceTypes(TypeRegistry&);
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  Rect rect_{};
  Affine2 toScreen_{};
  uint64_t layoutStamp_ = 0;
};

}  // namespace eng
