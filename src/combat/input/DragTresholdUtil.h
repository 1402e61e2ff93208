#pragma once
// Scales the interface's drag threshold to the screen's density on its first frame, so a drag on a
// dense phone screen needs the same finger travel as on a 160 dpi one. It never lowers the threshold.
#include "platform/scene/Component.h"

namespace tolvar {

class DragTresholdUtil : public eng::Component {
 public:
  // max(threshold, dpi × threshold / 160), rounded down.
  static int ScaledThreshold(int threshold, float dpi);

 protected:
  void Start() override;
};

}  // namespace tolvar
