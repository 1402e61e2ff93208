#pragma once
// A screen-space interface root. Its elements (objects below it with a RectTransform) are laid out in
// reference units and drawn over the 3D picture in sibling order (depth first: a parent before its
// children, earlier siblings first). With ScaleWithScreenSize one reference unit becomes
// scaleFactor pixels, where the factor blends the width and height ratios of the screen to the
// reference resolution geometrically by matchWidthOrHeight (0: width only, 1: height only).
// Canvases draw in ascending sortingOrder.
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace eng {

class Engine;
class Graphic;
class TypeRegistry;
void RegisterInterfaceTypes(TypeRegistry& registry);

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
 public:
  // Enabled root canvases (not inside another canvas) on active objects of that engine, in drawing
  // order.
  static std::vector<Canvas*> RootCanvases(const Engine& engine);

  CanvasScaleMode scaleMode() const { return scaleMode_; }
  void SetScaleMode(CanvasScaleMode m) { scaleMode_ = m; }
  Vector2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 r) { referenceResolution_ = r; }
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  void SetMatchWidthOrHeight(float m) { matchWidthOrHeight_ = mathf::Clamp01(m); }
  // The fixed factor of ConstantPixelSize.
  float constantScaleFactor() const { return constantScaleFactor_; }
  void SetConstantScaleFactor(float f) { constantScaleFactor_ = f; }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Pixels per reference unit on a screen of this size.
  float ScaleFactorFor(int screenWidth, int screenHeight) const;
  // Factor and screen size of the last layout.
  float scaleFactor() const { return lastScale_; }

  // Lays out every active element below the canvas for a screen of this size, and lists the enabled
  // graphics in drawing order when `drawOrder` is given. Cheap enough to run for every query.
  void UpdateLayout(int screenWidth, int screenHeight, std::vector<Graphic*>* drawOrder = nullptr);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterInterfaceTypes(TypeRegistry&);
  CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution_{800, 600};
  float matchWidthOrHeight_ = 0.5f;
  float constantScaleFactor_ = 1.0f;
  int sortingOrder_ = 0;
  float lastScale_ = 1.0f;
  uint64_t layoutCount_ = 0;
  uint64_t order_ = 0;  // when it was enabled, for ties
};

}  // namespace eng
