/*
 * Describes the three animation components to the type registry by pairing names with member
 * pointers, accessors and one callable method. Plain settings are bound directly as fields, while
 * the animator's controller path goes through a setter because changing it has consequences. The
 * callbacks only describe the types; they work on the builder they are given and touch no
 * component instance.
 */
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ProceduralPose.h"
#include "platform/animation/Ragdoll.h"
#include "platform/scene/GameObject.h"

namespace eng {

void RegisterAnimationTypes(TypeRegistry& registry) {
  registry.RegisterComponent<Animator>("Animator", [](ClassBuilder<Animator>& b) {
    // A property, not a field: writing the bare string would leave the old controller running.
    // SetControllerPath stores the path and, once the component has been created, loads the
    // controller and resets playback.
    b.Property("controller", &Animator::controllerPath, &Animator::SetControllerPath)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("speed", &Animator::speed)
        .Field("unscaledTime", &Animator::unscaledTime);
  });
  // A setting of ProceduralPose that should be reachable by name needs its own entry here; adding
  // a member to the class alone does not register it. The registered names are literal strings, so
  // a renamed member keeps its old name until the string is changed too.
  registry.RegisterComponent<ProceduralPose>("ProceduralPose", [](ClassBuilder<ProceduralPose>& b) {
    b.Field("horizontalParameter", &ProceduralPose::horizontalParameter)
        .Field("verticalParameter", &ProceduralPose::verticalParameter)
        .Field("fullSpeed", &ProceduralPose::fullSpeed)
        .Field("strideFrequency", &ProceduralPose::strideFrequency)
        .Field("legSwing", &ProceduralPose::legSwing)
        .Field("armSwing", &ProceduralPose::armSwing)
        .Field("kneeBend", &ProceduralPose::kneeBend)
        .Field("runLean", &ProceduralPose::runLean)
        .Field("idleSway", &ProceduralPose::idleSway)
        .Field("breathTime", &ProceduralPose::breathTime)
        .Field("legPivot", &ProceduralPose::legPivot)
        .Field("armPivot", &ProceduralPose::armPivot)
        .Field("leftLeg", &ProceduralPose::leftLeg)
        .Field("rightLeg", &ProceduralPose::rightLeg)
        .Field("leftArm", &ProceduralPose::leftArm)
        .Field("rightArm", &ProceduralPose::rightArm)
        .Field("body", &ProceduralPose::body)
        .Field("head", &ProceduralPose::head)
        .Field("hips", &ProceduralPose::hips)
        .Field("leftKnee", &ProceduralPose::leftKnee)
        .Field("rightKnee", &ProceduralPose::rightKnee)
        .Field("leftFoot", &ProceduralPose::leftFoot)
        .Field("rightFoot", &ProceduralPose::rightFoot)
        .Field("leftElbow", &ProceduralPose::leftElbow)
        .Field("rightElbow", &ProceduralPose::rightElbow)
        .Field("leftHand", &ProceduralPose::leftHand)
        .Field("rightHand", &ProceduralPose::rightHand)
        .Field("upperBodyLayer", &ProceduralPose::upperBodyLayer)
        .Field("fireState", &ProceduralPose::fireState)
        .Field("fireParameter", &ProceduralPose::fireParameter)
        .Field("aimPitch", &ProceduralPose::aimPitch)
        .Field("recoil", &ProceduralPose::recoil)
        .Field("strideStates", &ProceduralPose::strideStates)
        .Field("jumpStates", &ProceduralPose::jumpStates)
        .Field("fallStates", &ProceduralPose::fallStates)
        .Field("landStates", &ProceduralPose::landStates)
        .Field("hitStates", &ProceduralPose::hitStates)
        .Field("deathStates", &ProceduralPose::deathStates)
        .Field("pistolStates", &ProceduralPose::pistolStates)
        .Field("rifleStates", &ProceduralPose::rifleStates)
        .Field("shoulderStates", &ProceduralPose::shoulderStates)
        .Field("landDip", &ProceduralPose::landDip)
        .Field("lyingHeight", &ProceduralPose::lyingHeight)
        .Field("lyingSideHeight", &ProceduralPose::lyingSideHeight)
        .Field("deathSpread", &ProceduralPose::deathSpread)
        .Field("fallTime", &ProceduralPose::fallTime)
        .Field("fallPivot", &ProceduralPose::fallPivot);
  });
  registry.RegisterComponent<Ragdoll>("Ragdoll", [](ClassBuilder<Ragdoll>& b) {
    // Besides its two fields, Ragdoll exposes a method under the name "SetRagdoll". The name maps
    // to SetRagdollMessage, so a search for the registered name alone does not find the function
    // that runs.
    b.Field("limbs", &Ragdoll::limbs).Field("limp", &Ragdoll::limp).Method("SetRagdoll", &Ragdoll::SetRagdollMessage);
  });
}

}  // namespace eng
