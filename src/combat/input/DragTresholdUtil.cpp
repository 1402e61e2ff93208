/*
 * Reads the event system's drag threshold once at start and writes it back multiplied by dpi /
 * 160, with the unscaled value as the floor.
 */
#include "combat/input/DragTresholdUtil.h"

#include <algorithm>

#include "combat/input/PlayerInputHooks.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"

namespace tolvar {

int DragTresholdUtil::ScaledThreshold(int threshold, float dpi) {
  const int scaled = static_cast<int>(dpi * static_cast<float>(threshold) / 160.0f);
  // A dpi of 0 scales to 0 and leaves the threshold unchanged; 10 at 320 dpi becomes 20.
  return std::max(threshold, scaled);
}

void DragTresholdUtil::Start() {
  eng::EventSystem* events = eng::EventSystem::current();
  if (!events) return;
  const float dpi = PlayerInputHooks::Get().screenDpi();
  events->SetPixelDragThreshold(ScaledThreshold(events->pixelDragThreshold(), dpi));
}

}  // namespace tolvar
