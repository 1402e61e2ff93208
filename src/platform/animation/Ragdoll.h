#pragma once
// Switches a figure between animated and limp. Limp: the Animator and the ProceduralPose stop, and the
// physics layer turns the limbs into free bodies (bodies dynamic, limb colliders solid); animated: the
// reverse. The state given by the `limp` field is applied when the figure starts.
//
// The physics side is reached through a RagdollSwitch system in the engine, so this library needs no
// physics: whoever links both (the game's start-up) adds one that, for the given part and everything
// below it, makes every Rigidbody kinematic or not and every collider other than the capsule character
// collider a trigger or not (PhysicsRagdollSwitch.h is that system for our physics layer). Without one
// only the animation side switches.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/EngineSystem.h"

namespace eng {

class GameObject;

class RagdollSwitch : public EngineSystem {
 public:
  // `part` is a limb named by the Ragdoll, or the figure's own object when it names none.
  virtual void SetLimp(GameObject& part, bool limp) = 0;
};

class Ragdoll : public Component {
 public:
  // ---- fields ----
  std::vector<std::string> limbs;  // names of the parts below the object to switch; empty: the whole figure
  bool limp = false;

  void SetRagdoll(bool state);
  bool isRagdoll() const { return limp; }

 protected:
  void Start() override;

 private:
  friend void RegisterAnimationTypes(TypeRegistry&);
  void SetRagdollMessage(const MessageArg& arg);
};

}  // namespace eng
