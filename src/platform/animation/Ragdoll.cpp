/*
 * Switches a figure between animated and limp by enabling or disabling its Animator and
 * ProceduralPose components, then passing the same state to the engine's RagdollSwitch, for the
 * whole object or limb by limb. Start and the message handler both go through SetRagdoll, which
 * sets the state rather than toggling it.
 */
#include "platform/animation/Ragdoll.h"

#include <atomic>

#include "platform/animation/Animator.h"
#include "platform/animation/ProceduralPose.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace eng {

namespace {
// Searches each child's whole subtree before its next sibling, so with duplicate names a deep
// match under an earlier child wins over a shallower one further on.
Transform* FindPart(Transform& t, const std::string& name) {
  for (Transform* child : t.children()) {
    if (child->gameObject().name() == name) return child;
    if (Transform* found = FindPart(*child, name)) return found;
  }
  return nullptr;
}
}  // namespace

void Ragdoll::Start() { SetRagdoll(limp); }

void Ragdoll::SetRagdoll(bool state) {
  limp = state;
  for (Animator* a : gameObject().GetComponents<Animator>()) a->SetEnabled(!state);
  for (ProceduralPose* p : gameObject().GetComponents<ProceduralPose>()) p->SetEnabled(!state);

  auto* physics = engine().GetSystem<RagdollSwitch>();
  if (!physics) {
    static std::atomic<bool> told{false};
    // The exchange lets the warning through once per process, however many figures switch.
    if (!told.exchange(true))
      Log::Warning("Ragdoll: no physics ragdoll switch in the engine; only the animation switches");
    return;
  }
  if (limbs.empty()) {
    physics->SetLimp(gameObject(), state);
    return;
  }
  for (const std::string& limb : limbs) {
    if (Transform* part = FindPart(transform(), limb)) {
      physics->SetLimp(part->gameObject(), state);
    } else {
      Log::Warning("Ragdoll on '" + name() + "': no limb named '" + limb + "'");
    }
  }
}

void Ragdoll::SetRagdollMessage(const MessageArg& arg) {
  if (auto* b = std::get_if<bool>(&arg))
    SetRagdoll(*b);
  else if (auto* i = std::get_if<int>(&arg))
    SetRagdoll(*i != 0);
  else
    SetRagdoll(true);
}

}  // namespace eng
