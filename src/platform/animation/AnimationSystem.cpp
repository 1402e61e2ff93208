#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/scene/Engine.h"

namespace eng {

void AnimationSystem::Enlist(Animator& animator) { animators_.emplace_back(&animator); }

void AnimationSystem::AfterUpdate(Engine& engine) {
  bool holes = false;
  // By index: an event handler may enlist a new animator (its first update comes next frame anyway).
  for (size_t i = 0; i < animators_.size(); ++i) {
    Animator* a = animators_[i].get();
    if (!a) {
      holes = true;
      continue;
    }
    if (!a->isActiveAndEnabled()) continue;
    engine.Guarded(a, "Animator step", [a] { a->StepFromFrame(); });
  }
  if (holes) std::erase_if(animators_, [](const Handle<Animator>& h) { return !h; });
}

}  // namespace eng
