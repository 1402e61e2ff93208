#pragma once
// Base of everything an interface draws: a colour (with alpha), whether pointer rays stop on it, and
// the mesh it builds in its element's rectangle. Components on the same object that implement
// MeshModifier change that mesh afterwards (shadows, gradients). Selectables tint a graphic through
// CrossFadeColor, which multiplies the colour without changing it.
#include <memory>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiMesh.h"

namespace eng {

class Canvas;
class RectTransform;
class Texture;
class TypeRegistry;
void RegisterInterfaceTypes(TypeRegistry& registry);

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  RectTransform* rectTransform() const;
  // The root canvas above this graphic, or nullptr.
  Canvas* canvas() const;

  // Fades the tint towards `target` over `duration` seconds of real time (0: at once).
  void CrossFadeColor(Color target, float duration);
  // The tint now (white when never set).
  Color tint() const;

  // The texture the mesh samples; nullptr draws untextured (white).
  virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
  // Builds the mesh in the element's own space. `pixelScale` is screen pixels per reference unit
  // (text is rasterised at that size).
  void BuildMesh(UiMesh& mesh, float pixelScale);
  // Whether a pointer at this point of the element's own space hits it (the point is inside the
  // rectangle already).
  virtual bool IsRaycastLocationValid(Vector2 local) const {
    (void)local;
    return true;
  }

 protected:
  // Fills the mesh for the rectangle; the default is one quad of the colour.
  virtual void PopulateMesh(UiMesh& mesh, const Rect& rect, float pixelScale);

  Color color_ = Color::White();
  bool raycastTarget_ = true;

 private:
  friend void RegisterInterfaceTypes(TypeRegistry&);
  Color tintFrom_ = Color::White();
  Color tintTo_ = Color::White();
  double tintStart_ = 0;
  float tintDuration_ = 0;
};

}  // namespace eng
