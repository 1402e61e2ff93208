#include "platform/animation/ProceduralPose.h"

#include <cmath>
#include <numbers>

#include "platform/animation/Animator.h"
#include "platform/scene/Transform.h"

namespace eng {

namespace {
Transform* FindBelow(Transform& t, const std::string& name) {
  for (Transform* child : t.children()) {
    if (child->gameObject().name() == name) return child;
  }
  for (Transform* child : t.children()) {
    if (Transform* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}
}  // namespace

void ProceduralPose::Rebind() { FindLimbs(); }

void ProceduralPose::FindLimbs() {
  found_ = true;
  const std::string* names[kLimbCount] = {&leftLeg, &rightLeg, &leftArm, &rightArm, &body, &head};
  for (int i = 0; i < kLimbCount; ++i) {
    limbs_[i] = Limb{};
    if (names[i]->empty()) continue;
    if (Transform* t = FindBelow(transform(), *names[i])) {
      limbs_[i].object = Handle<GameObject>(&t->gameObject());
      limbs_[i].restPosition = t->localPosition();
      limbs_[i].restRotation = t->localRotation();
    }
  }
}

bool ProceduralPose::IsDeathState(const std::string& state) const {
  for (const std::string& prefix : deathStates) {
    if (!prefix.empty() && state.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

void ProceduralPose::Pose(int limb, float pitch, float pivot, const Quaternion& fall) {
  GameObject* go = limbs_[limb].object.get();
  if (!go) return;
  const Limb& l = limbs_[limb];
  // Swing about the joint at the limb's top end, then topple the whole figure about its feet.
  Quaternion swing = Quaternion::AngleAxis(pitch, Vector3::Right());
  Vector3 joint = l.restPosition + (l.restRotation * Vector3::Up()) * pivot;
  Vector3 position = joint + swing * (l.restPosition - joint);
  Quaternion rotation = swing * l.restRotation;
  position = fallPivot + fall * (position - fallPivot);
  rotation = fall * rotation;
  // Only direct children of the object share its local space; deeper limbs swing in their own parent's.
  go->transform().SetLocalPositionAndRotation(position, rotation);
}

void ProceduralPose::Apply(const Animator& animator, float dt) {
  if (!found_) FindLimbs();
  float h = animator.HasParameter(horizontalParameter) ? animator.GetFloat(horizontalParameter) : 0.0f;
  float v = animator.HasParameter(verticalParameter) ? animator.GetFloat(verticalParameter) : 0.0f;
  float speed = fullSpeed > 0.0f ? mathf::Clamp01(std::sqrt(h * h + v * v) / fullSpeed) : 0.0f;

  bool dying = false;
  if (animator.layerCount() > 0) {
    dying = IsDeathState(animator.GetCurrentStateInfo(0).name) || IsDeathState(animator.GetNextStateInfo(0).name);
  }
  if (dying) speed = 0.0f;
  fall_ = dying ? (fallTime > 0.0f ? mathf::Clamp01(fall_ + dt / fallTime) : 1.0f) : 0.0f;

  // The stride widens and narrows smoothly so a stop does not snap the legs straight.
  stride_ += (speed - stride_) * mathf::Clamp01(dt * 8.0f);
  phase_ = std::fmod(phase_ + static_cast<double>(dt) * strideFrequency * 2.0 * std::numbers::pi * stride_,
                     2.0 * std::numbers::pi);
  swing_ = static_cast<float>(std::sin(phase_)) * stride_;

  float aim = 0.0f;
  float kick = 0.0f;
  if (upperBodyLayer >= 0 && upperBodyLayer < animator.layerCount()) {
    float weight = animator.GetLayerWeight(upperBodyLayer);
    AnimatorStateInfo upper = animator.GetCurrentStateInfo(upperBodyLayer);
    if (!fireState.empty() && upper.IsName(fireState)) {
      aim = 1.0f;
      kick = recoil * (1.0f - mathf::Clamp01(upper.normalizedTime));
    }
    if (!fireParameter.empty() && animator.HasParameter(fireParameter) && animator.GetBool(fireParameter)) aim = 1.0f;
    aim *= weight;
    kick *= weight;
  }

  // Negative pitch about the right axis moves a hanging limb forwards.
  float fallEase = fall_ * fall_;  // topples slowly, then drops
  Quaternion fall = Quaternion::AngleAxis(-90.0f * fallEase, Vector3::Right());
  float legPitch = -legSwing * swing_;
  float armPitch = armSwing * swing_;
  float aimed = -aimPitch - kick;
  Pose(kLeftLeg, legPitch, legPivot, fall);
  Pose(kRightLeg, -legPitch, legPivot, fall);
  Pose(kLeftArm, mathf::LerpUnclamped(armPitch, aimed, aim), armPivot, fall);
  Pose(kRightArm, mathf::LerpUnclamped(-armPitch, aimed, aim), armPivot, fall);
  Pose(kBody, -0.3f * kick, 0.0f, fall);
  Pose(kHead, 0.0f, 0.0f, fall);
}

}  // namespace eng
