#pragma once
// Takes its object away a while after it appeared: `time` seconds of game time after its first frame
// (2 when left at 0). For short-lived leftovers such as sound objects and spent pieces.
#include "platform/scene/Component.h"

namespace tolvar {

class AutoDestruct : public eng::Component {
 public:
  static constexpr float kDefaultTime = 2;
  float time = 0;

 protected:
  void Start() override;
};

}  // namespace tolvar
