#pragma once
// A pose for our primitive figures, written by the object's Animator after each of its steps.
//
// Base layer: legs and arms swing with the figure's speed parameters, the stride turning towards the
// direction of travel (forwards, backwards, sideways); a jump state tucks the knees up, a fall state
// spreads the arms and legs, a land state dips the hips and bends the knees, a hit state flinches the
// upper body away from the side named by its number (1 front, 2 back, 3 left, 4 right), and a death
// state topples the figure the same way (1 backwards, 2 forwards, 3 to the left, 4 to the right),
// its arms letting go of any weapon as it falls.
// Upper-body layer: a holding state per kind of weapon raises the arms (a pistol one arm straight out,
// a rifle two-handed at the shoulder, a launcher on the right shoulder), its firing state (the name
// ending in `fireState`) kicks the arms up and eases out over the clip; a figure without holding states
// aims both arms while its fire state plays or its fire parameter is set. States are recognised by
// name prefix from the configurable lists below; during a cross-fade both states' poses are blended.
//
// Limbs are found by name below the object; a missing limb is skipped. Limbs may be direct children
// of the object (each swinging about its own joint `legPivot`/`armPivot` above its centre) or bones of
// a hierarchy with their origin at the joint (pivots 0): knees, elbows, hands and feet then bend in
// their parent's space, and only the limbs that are direct children of the object (for a hierarchy:
// the hips) topple at death. Every limb is written afresh each step from its rest pose, so code that
// turns a limb afterwards (in the late phase, like aiming turning the spine) does not accumulate.
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace eng {

class Animator;
struct AnimatorStateInfo;

class ProceduralPose : public Component {
 public:
  // ---- fields ----
  std::string horizontalParameter = "Horizontal";
  std::string verticalParameter = "Vertical";
  float fullSpeed = 1.0f;        // parameter speed at which the stride is widest
  float strideFrequency = 1.6f;  // steps (both legs) per second at full speed
  float legSwing = 35.0f;        // degrees either side at full speed
  float armSwing = 25.0f;
  float kneeBend = 50.0f;   // degrees the knee folds as the leg swings through, at full speed
  float runLean = 6.0f;     // degrees the body leans into the run at full speed
  float idleSway = 0.0f;    // degrees the body sways with each breath while standing
  float breathTime = 3.2f;  // seconds per breath
  float legPivot = 0.45f;   // from the leg's centre up to the hip, in the object's units
  float armPivot = 0.35f;   // from the arm's centre up to the shoulder
  std::string leftLeg = "LeftLeg";
  std::string rightLeg = "RightLeg";
  std::string leftArm = "LeftArm";
  std::string rightArm = "RightArm";
  std::string body = "Body";
  std::string head = "Head";
  // Optional bones of a jointed figure (empty: not used).
  std::string hips;  // dips on landing, flinches with hits
  std::string leftKnee, rightKnee, leftFoot, rightFoot;
  std::string leftElbow, rightElbow, leftHand, rightHand;
  int upperBodyLayer = 1;
  std::string fireState = "Fire";       // upper-body states named so (or ending so) aim and recoil
  std::string fireParameter = "Fire1";  // bool; while true the arms aim (when the controller has it)
  float aimPitch = 80.0f;
  float recoil = 20.0f;  // degrees of kick at the start of the fire state, easing out over it
  // Base-layer state name prefixes.
  // Looping states whose clip time sets the stride (so the clip's footstep events fall as the feet
  // come down: a quarter of the clip for the left foot, three quarters for the right); outside them,
  // or when empty, the stride runs at `strideFrequency`.
  std::vector<std::string> strideStates;
  std::vector<std::string> jumpStates = {"Jump"};
  std::vector<std::string> fallStates = {"Fall"};
  std::vector<std::string> landStates = {"Land"};
  std::vector<std::string> hitStates = {"Hit"};
  std::vector<std::string> deathStates = {"Death", "TolvarDeath"};
  // Upper-body state name prefixes, one list per way of holding a weapon.
  std::vector<std::string> pistolStates = {"Pistol"};
  std::vector<std::string> rifleStates = {"Rifle"};
  std::vector<std::string> shoulderStates = {"Launcher"};
  float landDip = 0.15f;  // how far the hips sink at the bottom of a landing
  float fallTime = 0.6f;
  float lyingHeight = 0.0f;      // how far the fallen figure is lifted so it lies on the ground, not in it
  float lyingSideHeight = 0.0f;  // the same for a fall to the side, which lands on the shoulder
  float deathSpread = 0.0f;      // degrees the arms fling out (and a third of it the legs) as the figure falls
  Vector3 fallPivot;             // the feet, in the object's local space

  // The last pose written (for tests and debug views).
  float swing() const { return swing_; }
  float fall() const { return fall_; }

  // Writes the pose for the animator's state; `dt` is the animator time that passed.
  void Apply(const Animator& animator, float dt);
  // Finds the limbs again and takes their present placement as the rest pose (done by the first Apply).
  void Rebind();
  // For a figure thrown as one body: writes once the loose limbs of a death (arms flung out, legs
  // apart) without toppling the figure, whose physics turns it, and switches the pose off, so that no
  // later step of its animator stands the limbs up again.
  void GoLimp();

 private:
  enum LimbIndex {
    kLeftLeg,
    kRightLeg,
    kLeftKnee,
    kRightKnee,
    kLeftFoot,
    kRightFoot,
    kLeftArm,
    kRightArm,
    kLeftElbow,
    kRightElbow,
    kLeftHand,
    kRightHand,
    kBody,
    kHead,
    kHips,
    kLimbCount
  };
  struct Limb {
    Handle<GameObject> object;
    Vector3 restPosition;
    Quaternion restRotation;
    bool topLevel = false;  // a direct child of the object: topples with the figure
  };
  // Euler offsets in degrees per limb (x pitch, y yaw, z roll, in the parent's space) and a shift of
  // the hips; poses blend by mixing these.
  struct Pose {
    Vector3 angles[kLimbCount];
    Vector3 hipsShift;
  };
  enum class Hold { None, Aim, Pistol, Rifle, Shoulder };

  void FindLimbs();
  static bool HasPrefix(const std::vector<std::string>& prefixes, const std::string& state);
  static int NumberOf(const std::string& state);  // trailing number, 0 when none
  bool IsDeathState(const std::string& state) const;
  bool IsFireState(const std::string& state) const;
  Hold HoldOf(const std::string& state) const;
  Pose Locomotion(float h, float v) const;
  Pose BasePose(const AnimatorStateInfo& state, const Pose& locomotion) const;
  // The limbs of a falling figure, `spread` degrees out, for the fall of that death's number.
  static Pose LooseLimbs(float spread, int fallSide);
  // Arms (and body kick) of the upper-body state; `weight` is 0 when the state holds nothing.
  Pose UpperPose(const AnimatorStateInfo& state, const Pose& base, float& weight) const;
  static Pose Mix(const Pose& a, const Pose& b, float t);
  void Write(int limb, Vector3 angles, float pivot, const Quaternion& fall, Vector3 shift);

  Limb limbs_[kLimbCount];
  bool found_ = false;
  float legLength_ = 0.0f;  // hip to ankle of a jointed leg, 0 when the figure has no knees
  double phase_ = 0.0;
  double breath_ = 0.0;  // breathing cycle 0..1
  float stride_ = 0.0f;  // eased stride width 0..1
  float swing_ = 0.0f;
  float fall_ = 0.0f;  // 0 standing .. 1 lying
  int fallSide_ = 1;   // the death's number
};

}  // namespace eng
