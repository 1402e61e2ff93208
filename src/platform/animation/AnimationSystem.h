#pragma once
// Steps every animator after all per-frame updates of the frame (before the late phase), so that
// parameters set in this frame's updates take effect at once and late-phase code (a spine turned to
// the camera's pitch) works on the fresh pose. Added once at start-up:
// `engine.AddSystem<AnimationSystem>()`. Without it, each animator steps in its own per-frame update.
#include <cstddef>
#include <vector>

#include "platform/scene/EngineSystem.h"
#include "platform/scene/Object.h"

namespace eng {

class Animator;

class AnimationSystem : public EngineSystem {
 public:
  void AfterUpdate(Engine& engine) override;
  // Called by an animator at its first update; it is stepped here from then on, in enlisting order.
  void Enlist(Animator& animator);
  size_t animatorCount() const { return animators_.size(); }

 private:
  std::vector<Handle<Animator>> animators_;
};

}  // namespace eng
