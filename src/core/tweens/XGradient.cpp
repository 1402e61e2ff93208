#include "core/tweens/XGradient.h"

#include <algorithm>

#include "core/tweens/XTweenGraphic.h"
#include "platform/scene/GameObject.h"

namespace tolvar {

void XGradient::ModifyMesh(eng::UiMesh& mesh) {
  if (auto* tween = GetComponent<XTweenColor>()) topColor = tween->value;
  if (auto* tween = GetComponent<XTweenAlpha>()) {
    topColor.a = tween->value;
    bottomColor.a = tween->value;
  }
  if (!isActiveAndEnabled() || mesh.vertices.empty()) return;

  float lowest = mesh.vertices.front().position.y;
  float highest = lowest;
  for (const eng::UiVertex& v : mesh.vertices) {
    lowest = std::min(lowest, v.position.y);
    highest = std::max(highest, v.position.y);
  }
  const float height = highest - lowest;
  for (eng::UiVertex& v : mesh.vertices) {
    // A mesh squashed flat has no height to spread the blend over: it takes the bottom colour.
    const float t = height > 0 ? (v.position.y - lowest) / height : 0.0f;
    v.color = eng::Color::Lerp(bottomColor, topColor, t);
  }
}

}  // namespace tolvar
