#pragma once
// Left on a dead figure in place of its character component, so that the clip events of its death
// animation still find a receiver. Every handler does nothing.
#include "platform/scene/Component.h"

namespace tolvar {

class CharacterAnimationEventCatcher : public eng::Component {
 public:
  void SetAnimation(const eng::MessageArg&) {}
  void ResetAnimation(const eng::MessageArg&) {}
  void PlaySFX(const eng::MessageArg&) {}
};

}  // namespace tolvar
