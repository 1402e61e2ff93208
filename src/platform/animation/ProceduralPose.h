#pragma once
// A pose for our primitive figures, written by the object's Animator after each of its steps: legs
// and arms swing with the figure's speed parameters, the arms come up and kick back while the
// upper-body layer plays its fire state, and the whole figure topples backwards while the base layer
// plays a death state. Limbs are found by name below the object; a missing limb is skipped. Every
// limb is written afresh each step from its rest pose, so code that turns a limb afterwards (in the
// late phase) does not accumulate.
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace eng {

class Animator;

class ProceduralPose : public Component {
 public:
  // ---- fields ----
  std::string horizontalParameter = "Horizontal";
  std::string verticalParameter = "Vertical";
  float fullSpeed = 1.0f;        // parameter speed at which the stride is widest
  float strideFrequency = 1.6f;  // steps (both legs) per second at full speed
  float legSwing = 35.0f;        // degrees either side at full speed
  float armSwing = 25.0f;
  float legPivot = 0.45f;  // from the leg's centre up to the hip, in the object's units
  float armPivot = 0.35f;  // from the arm's centre up to the shoulder
  std::string leftLeg = "LeftLeg";
  std::string rightLeg = "RightLeg";
  std::string leftArm = "LeftArm";
  std::string rightArm = "RightArm";
  std::string body = "Body";
  std::string head = "Head";  // only falls with the figure
  int upperBodyLayer = 1;
  std::string fireState = "Fire";       // state of the upper-body layer that aims and recoils
  std::string fireParameter = "Fire1";  // bool; while true the arms aim (when the controller has it)
  float aimPitch = 80.0f;
  float recoil = 20.0f;  // degrees of kick at the start of the fire state, easing out over it
  std::vector<std::string> deathStates = {"Death", "TolvarDeath"};  // name prefixes on the base layer
  float fallTime = 0.6f;
  Vector3 fallPivot;  // the feet, in the object's local space

  // The last pose written (for tests and debug views).
  float swing() const { return swing_; }
  float fall() const { return fall_; }

  // Writes the pose for the animator's state; `dt` is the animator time that passed.
  void Apply(const Animator& animator, float dt);
  // Finds the limbs again and takes their present placement as the rest pose (done by the first Apply).
  void Rebind();

 private:
  struct Limb {
    Handle<GameObject> object;
    Vector3 restPosition;
    Quaternion restRotation;
  };
  enum LimbIndex { kLeftLeg, kRightLeg, kLeftArm, kRightArm, kBody, kHead, kLimbCount };

  void FindLimbs();
  bool IsDeathState(const std::string& state) const;
  void Pose(int limb, float pitch, float pivot, const Quaternion& fall);

  Limb limbs_[kLimbCount];
  bool found_ = false;
  double phase_ = 0.0;
  float stride_ = 0.0f;  // eased stride width 0..1
  float swing_ = 0.0f;
  float fall_ = 0.0f;  // 0 standing .. 1 lying
};

}  // namespace eng
