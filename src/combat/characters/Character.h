#pragma once
// The base of every walking figure (the hero, enemies, civilians, the boss). It owns the figure's data
// record, sets up the capsule collider and the motor from it, places the figure at its spawn point
// and, every physics step, turns the input source's two movement axes into the motor's direction.
// Subclasses add their own set-up (InitializeSpecific), damage and death, and sounds.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "combat/characters/CharacterData.h"
#include "combat/characters/CharacterInputController.h"
#include "combat/characters/SpawnData.h"
#include "combat/damage/Damageable.h"
#include "combat/motor/CharacterMotor.h"
#include "core/utilities/GameLayers.h"
#include "platform/animation/Animator.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace tolvar {

class Character : public eng::Component, public Damageable {
 public:
  // What one hit did to the figure.
  enum class HitResult {
    Ignored,  // the figure was already dead
    Hurt,     // still alive: play a hit reaction
    Killed,   // this hit killed it: run the death
  };

  bool allowInput = false;
  std::string type;  // type key: the data entry and the mission target name
  CharacterData characterData;
  eng::Handle<CharacterMotor> characterMotor;
  eng::Handle<CharacterInputController> controller;
  eng::Handle<eng::Animator> animator;
  int layerMask = static_cast<int>(kShotLayerMask);  // what aiming casts hit
  SpawnData spawnData;

  // controllerKind: 0 for the player, 1 for computer-driven figures; the base does not use it.
  virtual void Initialize(const std::string& typeKey, int controllerKind, const CharacterData& data,
                          const SpawnData& spawn);
  virtual void InitializeSpecific() {}
  // Freezes (false) or releases (true) control. The motor stops at once and the input is cleared,
  // so a command held while frozen is not resumed.
  virtual void AllowInput(bool state);
  // The impact effect to show where this figure was hit.
  virtual std::string GetImpactType(float damage) const;
  // Applies one hit and names its impact. The base takes no damage and shows the impact of the shot's
  // damage. Overrides take the shot's damage through TakeDamage, run their death on Killed or their
  // hit reaction on Hurt, and report through HitOutcome.
  DamageResult Damage(const ProjectileData& shot, const HitData& hit) override;
  // Animation clip events: the animator's boolean parameter of that name on or off.
  virtual void SetAnimation(const std::string& animation);
  virtual void ResetAnimation(const std::string& animation);
  // Animation clip event for sounds (footsteps and the like); silent in the base.
  virtual void PlaySFX(const std::string& soundEffect) { (void)soundEffect; }

  // The bookkeeping every Damage shares: health falls by damage unless in god mode; the hit that
  // takes health to 0 or below marks the figure dead and reports Killed, once. A dead figure ignores
  // further hits (health stays where the killing hit left it).
  HitResult TakeDamage(float damage);
  bool IsDead() const { return characterData.playerDead; }
  // For the play-state report: the figures whose damage killed them over the level, by type key.
  inline static std::map<std::string, int, std::less<>> kills;
  // The capsule collider Initialize set up (or found on the template).
  eng::CharacterController* characterController() const { return characterController_.get(); }

 protected:
  void PhysicsStep() override;
  // The records have no field kind; a copy of the figure takes them over here.
  void OnCloned(const eng::Component& original) override;
  // At death: the motor, the capsule, the input source and this component go (at the end of the
  // frame), and a receiver takes the death clip's events in their place. The object and its animation
  // stay as the body.
  void LeaveWalkingParts();
  // Copies the movement commands into the animator's "Horizontal" and "Vertical" floats; figures
  // call it from their per-frame step.
  void UpdateMovementAnimation();
  // What a hit of that damage reports: killed or not, and the impact to show (the light one on
  // phones, otherwise GetImpactType's, read after the hit so a kill shows the death impact).
  DamageResult HitOutcome(bool killed, float damage) const;

  eng::Handle<eng::CharacterController> characterController_;
  // Scratch records of the figure's own aiming and firing: the hit record is fresh from Initialize on.
  HitData hitData_;
  eng::Ray ray_;
  eng::RaycastHit rayCastHit_;

 private:
  friend void RegisterCharacterTypes(eng::TypeRegistry&);
  void SetAnimationEvent(const eng::MessageArg& arg);
  void ResetAnimationEvent(const eng::MessageArg& arg);
  void PlaySFXEvent(const eng::MessageArg& arg);
};

}  // namespace tolvar
