#pragma once
// Colours the interface graphic on its object with a vertical gradient, from `bottomColor` at the
// lowest vertex to `topColor` at the highest, each time the graphic builds its mesh. An XTweenColor on
// the same object sets the top colour, an XTweenAlpha the alpha of both ends, so the gradient follows
// fades.
#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiMesh.h"

namespace tolvar {

class XGradient : public eng::Component, public eng::MeshModifier {
 public:
  eng::Color topColor = eng::Color::White();
  eng::Color bottomColor = eng::Color::Black();

  void ModifyMesh(eng::UiMesh& mesh) override;
};

}  // namespace tolvar
