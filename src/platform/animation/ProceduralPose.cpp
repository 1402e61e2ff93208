#include "platform/animation/ProceduralPose.h"

#include <cctype>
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

float Ease(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

void ProceduralPose::Rebind() { FindLimbs(); }

void ProceduralPose::FindLimbs() {
  found_ = true;
  const std::string* names[kLimbCount] = {&leftLeg,   &rightLeg,  &leftKnee, &rightKnee, &leftFoot,
                                          &rightFoot, &leftArm,   &rightArm, &leftElbow, &rightElbow,
                                          &leftHand,  &rightHand, &body,     &head,      &hips};
  for (int i = 0; i < kLimbCount; ++i) {
    limbs_[i] = Limb{};
    if (names[i]->empty()) continue;
    if (Transform* t = FindBelow(transform(), *names[i])) {
      limbs_[i].object = Handle<GameObject>(&t->gameObject());
      limbs_[i].restPosition = t->localPosition();
      limbs_[i].restRotation = t->localRotation();
      limbs_[i].topLevel = t->parent() == &transform();
    }
  }
  // A landing bends the knees just enough for the hips to sink by the dip with the feet kept in place.
  legLength_ = 0.0f;
  if (limbs_[kLeftKnee].object.get() && limbs_[kLeftFoot].object.get()) {
    legLength_ = limbs_[kLeftKnee].restPosition.Magnitude() + limbs_[kLeftFoot].restPosition.Magnitude();
  }
}

bool ProceduralPose::HasPrefix(const std::vector<std::string>& prefixes, const std::string& state) {
  for (const std::string& prefix : prefixes) {
    if (!prefix.empty() && state.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

int ProceduralPose::NumberOf(const std::string& state) {
  size_t i = state.size();
  while (i > 0 && std::isdigit(static_cast<unsigned char>(state[i - 1]))) --i;
  if (i == state.size() || state.size() - i > 6) return 0;
  return std::stoi(state.substr(i));
}

bool ProceduralPose::IsDeathState(const std::string& state) const { return HasPrefix(deathStates, state); }

bool ProceduralPose::IsFireState(const std::string& state) const {
  return !fireState.empty() && state.size() >= fireState.size() &&
         state.compare(state.size() - fireState.size(), fireState.size(), fireState) == 0;
}

ProceduralPose::Hold ProceduralPose::HoldOf(const std::string& state) const {
  if (state.empty()) return Hold::None;
  if (HasPrefix(pistolStates, state)) return Hold::Pistol;
  if (HasPrefix(rifleStates, state)) return Hold::Rifle;
  if (HasPrefix(shoulderStates, state)) return Hold::Shoulder;
  if (IsFireState(state)) return Hold::Aim;
  return Hold::None;
}

ProceduralPose::Pose ProceduralPose::Mix(const Pose& a, const Pose& b, float t) {
  Pose out;
  for (int i = 0; i < kLimbCount; ++i) out.angles[i] = Vector3::LerpUnclamped(a.angles[i], b.angles[i], t);
  out.hipsShift = Vector3::LerpUnclamped(a.hipsShift, b.hipsShift, t);
  return out;
}

ProceduralPose::Pose ProceduralPose::Locomotion(float h, float v) const {
  Pose p;
  // The stride runs along the direction of travel: pitching for forwards and backwards, rolling the
  // legs out and in for sideways steps. Negative pitch about the right axis moves a hanging limb forwards.
  float length = std::sqrt(h * h + v * v);
  float forward = length > 1e-4f ? v / length : 1.0f;
  float side = length > 1e-4f ? h / length : 0.0f;
  float arms = std::abs(forward) > 0.4f ? forward : 0.4f;  // the arms keep a little swing when strafing
  float cosPhase = static_cast<float>(std::cos(phase_));
  float legPitch = -legSwing * swing_ * forward;
  float legRoll = 0.6f * legSwing * swing_ * side;
  p.angles[kLeftLeg] = {legPitch, 0.0f, legRoll};
  p.angles[kRightLeg] = {-legPitch, 0.0f, -legRoll};
  // A knee folds while its leg swings through under the body; sideways steps lift the feet only a little.
  float knee = kneeBend * stride_ * (0.15f + 0.85f * std::abs(forward));
  p.angles[kLeftKnee].x = knee * std::max(0.0f, cosPhase);
  p.angles[kRightKnee].x = knee * std::max(0.0f, -cosPhase);
  p.angles[kLeftArm].x = armSwing * swing_ * arms;
  p.angles[kRightArm].x = -armSwing * swing_ * arms;
  p.angles[kLeftElbow].x = -30.0f * stride_;
  p.angles[kRightElbow].x = -30.0f * stride_;
  p.angles[kBody].x = runLean * stride_ * forward;
  // Breathing, fading out as the stride widens.
  float breath = static_cast<float>(std::sin(2.0 * std::numbers::pi * breath_)) * (1.0f - stride_);
  p.angles[kBody].x += idleSway * breath;
  p.angles[kHead].x -= 0.5f * idleSway * breath;
  p.angles[kLeftArm].z -= 0.5f * idleSway * (breath + 1.0f) * (1.0f - stride_);
  p.angles[kRightArm].z += 0.5f * idleSway * (breath + 1.0f) * (1.0f - stride_);
  p.hipsShift.y = -0.03f * stride_ * std::abs(cosPhase);
  return p;
}

ProceduralPose::Pose ProceduralPose::LooseLimbs(float spread, int fallSide) {
  // Never into the ground: arms go up off a back or face landing, and the arm on the side the figure
  // falls towards stays along the body.
  Pose p;
  int side = (std::max(fallSide, 1) - 1) % 4;
  float lift = side == 1 ? 1.0f : -1.0f;
  float leftOut = side == 2 ? 0.1f : 1.0f, rightOut = side == 3 ? 0.1f : 1.0f;
  p.angles[kLeftArm] = {0.3f * lift * spread, 0.0f, -leftOut * spread};
  p.angles[kRightArm] = {0.5f * lift * spread, 0.0f, rightOut * spread};
  p.angles[kLeftElbow].x = -0.5f * spread;
  p.angles[kRightElbow].x = -0.3f * spread;
  p.angles[kLeftLeg].z = -spread / 3.0f;
  p.angles[kRightLeg] = {-spread / 3.0f, 0.0f, spread / 4.0f};
  p.angles[kRightKnee].x = 0.8f * spread;
  return p;
}

void ProceduralPose::GoLimp() {
  if (!found_) FindLimbs();
  // Standing as the body's physics will topple it: no fall of the pose's own, the limbs loose.
  fall_ = 0.0f;
  fallSide_ = 1;
  Pose pose = LooseLimbs(deathSpread, 1);
  for (int i = 0; i < kLimbCount; ++i) {
    float pivot = (i == kLeftLeg || i == kRightLeg) ? legPivot : (i == kLeftArm || i == kRightArm) ? armPivot : 0.0f;
    Write(i, pose.angles[i], pivot, Quaternion::Identity(), Vector3::Zero());
  }
  SetEnabled(false);
}

ProceduralPose::Pose ProceduralPose::BasePose(const AnimatorStateInfo& state, const Pose& locomotion) const {
  const std::string& name = state.name;
  float t =
      state.loop ? static_cast<float>(std::fmod(state.normalizedTime, 1.0f)) : mathf::Clamp01(state.normalizedTime);
  Pose p;
  if (name.empty()) return p;
  // The topple is applied on top; the limbs go loose and fling out as the figure goes down.
  if (IsDeathState(name)) return LooseLimbs(deathSpread * fall_, fallSide_);
  if (HasPrefix(jumpStates, name)) {
    // Knees up, arms out for balance.
    p.angles[kLeftLeg] = {-55.0f, 0.0f, -4.0f};
    p.angles[kRightLeg] = {-40.0f, 0.0f, 4.0f};
    p.angles[kLeftKnee].x = 85.0f;
    p.angles[kRightKnee].x = 70.0f;
    p.angles[kLeftArm] = {-25.0f, 0.0f, -30.0f};
    p.angles[kRightArm] = {-25.0f, 0.0f, 30.0f};
    p.angles[kBody].x = 8.0f;
    return p;
  }
  if (HasPrefix(fallStates, name)) {
    // Legs reaching down for the ground, arms spread.
    p.angles[kLeftLeg] = {-30.0f, 0.0f, -8.0f};
    p.angles[kRightLeg] = {-15.0f, 0.0f, 8.0f};
    p.angles[kLeftKnee].x = 45.0f;
    p.angles[kRightKnee].x = 35.0f;
    p.angles[kLeftArm] = {-30.0f, 0.0f, -55.0f};
    p.angles[kRightArm] = {-30.0f, 0.0f, 55.0f};
    p.angles[kLeftElbow].x = -25.0f;
    p.angles[kRightElbow].x = -25.0f;
    return p;
  }
  p = locomotion;
  if (HasPrefix(landStates, name)) {
    // Down fast, up slowly.
    float w = t < 0.25f ? Ease(t / 0.25f) : 1.0f - Ease((t - 0.25f) / 0.75f);
    float drop = landDip * w;
    float bend = 0.0f;
    if (legLength_ > drop && legLength_ > 0.0f)
      bend = std::acos(1.0f - drop / legLength_) * 180.0f / std::numbers::pi_v<float>;
    for (int leg : {kLeftLeg, kRightLeg}) p.angles[leg].x -= bend;
    for (int knee : {kLeftKnee, kRightKnee}) p.angles[knee].x += 2.0f * bend;
    p.angles[kBody].x += 12.0f * w;
    p.angles[kLeftArm].x -= 15.0f * w;
    p.angles[kRightArm].x -= 15.0f * w;
    p.hipsShift.y -= drop;
  } else if (HasPrefix(hitStates, name)) {
    // A short flinch away from the side the hit came from.
    float w = std::sin(std::numbers::pi_v<float> * t);
    Vector3 lean;   // body pitch, yaw, roll
    Vector3 shift;  // hips
    switch ((std::max(NumberOf(name), 1) - 1) % 4) {
      case 0: lean = {-18.0f, 0.0f, 0.0f}, shift = {0.0f, 0.0f, -0.05f}; break;  // from the front: back
      case 1: lean = {18.0f, 0.0f, 0.0f}, shift = {0.0f, 0.0f, 0.05f}; break;    // from behind: forwards
      case 2: lean = {0.0f, 12.0f, -16.0f}, shift = {0.05f, 0.0f, 0.0f}; break;  // from the left: to the right
      default: lean = {0.0f, -12.0f, 16.0f}, shift = {-0.05f, 0.0f, 0.0f}; break;
    }
    p.angles[kBody] += lean * w;
    p.angles[kHead] += lean * (0.6f * w);
    p.hipsShift += shift * w;
  }
  return p;
}

ProceduralPose::Pose ProceduralPose::UpperPose(const AnimatorStateInfo& state, const Pose& base, float& weight) const {
  Pose p = base;
  weight = 0.0f;
  Hold hold = HoldOf(state.name);
  if (hold == Hold::None) return p;
  weight = 1.0f;
  float kick = IsFireState(state.name) ? recoil * (1.0f - mathf::Clamp01(state.normalizedTime)) : 0.0f;
  // Right arm angles first (pitch, yaw, roll), the left mirrored in yaw and roll; an elbow bends the
  // forearm up, and the hand is turned level so what it holds points forwards.
  Vector3 right, left;
  float rightElbow = 0.0f, leftElbow = 0.0f;
  float rightKick = 0.0f, leftKick = 0.0f;  // raise the arm after the hand is levelled, so the gun tips up
  switch (hold) {
    case Hold::Aim:
      right = left = {-aimPitch - kick, 0.0f, 0.0f};
      p.angles[kBody].x += -0.3f * kick;
      break;
    case Hold::Pistol:  // one arm straight out
      right = {-88.0f, -4.0f, 0.0f};
      rightKick = kick;
      left = {-12.0f, 0.0f, 0.0f};
      leftElbow = -20.0f;
      p.angles[kBody].x += -0.15f * kick;
      break;
    case Hold::Rifle:  // grip hand at the shoulder, the other hand out under the barrel
      right = {-30.0f, -15.0f, 0.0f};
      rightElbow = -120.0f;
      left = {-85.0f, 45.0f, 0.0f};
      rightKick = leftKick = 0.3f * kick;
      leftElbow = -5.0f;
      p.angles[kBody].x += -0.4f * kick;
      break;
    case Hold::Shoulder:  // the tube on the right shoulder, steadied by the left hand
      right = {-10.0f, -5.0f, 0.0f};
      rightElbow = -150.0f;
      left = {-70.0f, 30.0f, 0.0f};
      rightKick = leftKick = 0.2f * kick;
      leftElbow = -40.0f;
      p.angles[kBody].x += -0.6f * kick;
      break;
    case Hold::None: break;
  }
  // The hand's pitch makes the arm's pitches add up to straight ahead, and its roll (about the
  // forearm's forward, which is up once level) undoes the arm's yaw, so the hand faces forwards.
  if (hold != Hold::Aim) {
    p.angles[kRightHand] = {-90.0f - right.x - rightElbow, 0.0f, -right.y};
    p.angles[kLeftHand] = {-90.0f - left.x - leftElbow, 0.0f, -left.y};
  }
  p.angles[kRightArm] = right - Vector3(rightKick, 0.0f, 0.0f);
  p.angles[kLeftArm] = left - Vector3(leftKick, 0.0f, 0.0f);
  p.angles[kRightElbow] = {rightElbow, 0.0f, 0.0f};
  p.angles[kLeftElbow] = {leftElbow, 0.0f, 0.0f};
  return p;
}

void ProceduralPose::Write(int limb, Vector3 angles, float pivot, const Quaternion& fall, Vector3 shift) {
  GameObject* go = limbs_[limb].object.get();
  if (!go) return;
  const Limb& l = limbs_[limb];
  // Turn about the joint at the limb's top end, then topple the whole figure about its feet.
  Quaternion turn = Quaternion::Euler(angles);
  Vector3 joint = l.restPosition + (l.restRotation * Vector3::Up()) * pivot;
  Vector3 position = joint + turn * (l.restPosition - joint) + shift;
  Quaternion rotation = turn * l.restRotation;
  if (l.topLevel) {
    float lift = (fallSide_ - 1) % 4 >= 2 ? lyingSideHeight : lyingHeight;
    position = fallPivot + fall * (position - fallPivot) + Vector3::Up() * (lift * fall_ * fall_);
    rotation = fall * rotation;
  }
  go->transform().SetLocalPositionAndRotation(position, rotation);
}

void ProceduralPose::Apply(const Animator& animator, float dt) {
  if (!found_) FindLimbs();
  float h = animator.HasParameter(horizontalParameter) ? animator.GetFloat(horizontalParameter) : 0.0f;
  float v = animator.HasParameter(verticalParameter) ? animator.GetFloat(verticalParameter) : 0.0f;
  float speed = fullSpeed > 0.0f ? mathf::Clamp01(std::sqrt(h * h + v * v) / fullSpeed) : 0.0f;

  AnimatorStateInfo current, next;
  float progress = 0.0f;
  if (animator.layerCount() > 0) {
    current = animator.GetCurrentStateInfo(0);
    next = animator.GetNextStateInfo(0);
    progress = animator.GetTransitionProgress(0);
  }
  bool dying = IsDeathState(current.name) || IsDeathState(next.name);
  if (dying) {
    speed = 0.0f;
    int n = NumberOf(IsDeathState(next.name) ? next.name : current.name);
    if (fall_ == 0.0f) fallSide_ = n;  // the side is chosen as the fall begins
  }
  fall_ = dying ? (fallTime > 0.0f ? mathf::Clamp01(fall_ + dt / fallTime) : 1.0f) : 0.0f;

  // The stride widens and narrows smoothly so a stop does not snap the legs straight.
  stride_ += (speed - stride_) * mathf::Clamp01(dt * 8.0f);
  const AnimatorStateInfo& striding = HasPrefix(strideStates, next.name) ? next : current;
  if (striding.loop && HasPrefix(strideStates, striding.name)) {
    phase_ = 2.0 * std::numbers::pi * std::fmod(static_cast<double>(striding.normalizedTime), 1.0);
  } else {
    phase_ = std::fmod(phase_ + static_cast<double>(dt) * strideFrequency * 2.0 * std::numbers::pi * stride_,
                       2.0 * std::numbers::pi);
  }
  swing_ = static_cast<float>(std::sin(phase_)) * stride_;
  if (breathTime > 0.0f) breath_ = std::fmod(breath_ + static_cast<double>(dt) / breathTime, 1.0);

  Pose locomotion = Locomotion(h, v);
  Pose pose = BasePose(current, locomotion);
  if (!next.name.empty()) pose = Mix(pose, BasePose(next, locomotion), progress);

  if (upperBodyLayer >= 0 && upperBodyLayer < animator.layerCount()) {
    float layerWeight = animator.GetLayerWeight(upperBodyLayer);
    AnimatorStateInfo upper = animator.GetCurrentStateInfo(upperBodyLayer);
    AnimatorStateInfo upperNext = animator.GetNextStateInfo(upperBodyLayer);
    // A figure without holding states aims while its fire parameter is set, as if its fire state played.
    if (HoldOf(upper.name) == Hold::None && !fireParameter.empty() && animator.HasParameter(fireParameter) &&
        animator.GetBool(fireParameter)) {
      upper.name = fireState;
      upper.normalizedTime = 1.0f;
    }
    float weight = 0.0f;
    Pose held = UpperPose(upper, pose, weight);
    if (!upperNext.name.empty()) {
      float t = animator.GetTransitionProgress(upperBodyLayer);
      float nextWeight = 0.0f;
      Pose heldNext = UpperPose(upperNext, pose, nextWeight);
      if (weight > 0.0f && nextWeight > 0.0f) {
        held = Mix(held, heldNext, t);
      } else if (nextWeight > 0.0f) {
        held = heldNext;
      }
      weight = mathf::LerpUnclamped(weight, nextWeight, t);
    }
    // The dying let go of their aim: the arms drop from the gun into the fall as the figure goes down.
    if (dying) weight *= 1.0f - fall_;
    pose = Mix(pose, held, weight * layerWeight);
  }

  // Feet stay level with the ground whatever the legs do.
  pose.angles[kLeftFoot] = -(pose.angles[kLeftLeg] + pose.angles[kLeftKnee]);
  pose.angles[kRightFoot] = -(pose.angles[kRightLeg] + pose.angles[kRightKnee]);
  pose.angles[kLeftFoot].y = pose.angles[kRightFoot].y = 0.0f;

  // Toppling: slowly, then dropping, towards the side the death names.
  float fallEase = fall_ * fall_;
  Quaternion fall = Quaternion::Identity();
  switch ((std::max(fallSide_, 1) - 1) % 4) {
    case 0: fall = Quaternion::AngleAxis(-90.0f * fallEase, Vector3::Right()); break;     // onto the back
    case 1: fall = Quaternion::AngleAxis(90.0f * fallEase, Vector3::Right()); break;      // onto the face
    case 2: fall = Quaternion::AngleAxis(90.0f * fallEase, Vector3::Forward()); break;    // to the left
    default: fall = Quaternion::AngleAxis(-90.0f * fallEase, Vector3::Forward()); break;  // to the right
  }
  for (int i = 0; i < kLimbCount; ++i) {
    float pivot = (i == kLeftLeg || i == kRightLeg) ? legPivot : (i == kLeftArm || i == kRightArm) ? armPivot : 0.0f;
    Write(i, pose.angles[i], pivot, fall, i == kHips ? pose.hipsShift : Vector3::Zero());
  }
}

}  // namespace eng
