#pragma once
// Volumes placed in a level that act when something enters them. The hero is known by his layer
// ("Tolvar", which his vehicles share) or by identity: his own object, or the vehicle he sits in and
// its parts.
#include <string>

#include "core/utilities/Seam.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/scene/Component.h"

namespace tolvar {

class SceneAction;

// The collider is the hero's own, or one of the vehicle he sits in.
bool IsHeroCollider(const eng::Collider& collider);

// Fires its scene action for anything on the hero's layer, once per level load.
class TriggerController : public eng::Component, public eng::PhysicsListener {
 public:
  std::string sceneAction;  // the class name of the shared action ("MissionCompleteAction", ...)
  static constexpr int tolvarLayer = 10;

  void OnTriggerEnter(eng::Collider& other) override;
};

// Plays the cinematic shot named by the trigger (its object's name when left empty) when the hero
// comes in, once per level load.
class TriggerInterface : public eng::Component, public eng::PhysicsListener {
 public:
  std::string triggerName;
  // The interface hub's Trigger(triggerName).
  inline static Seam<void(const std::string& triggerName)> trigger{"InterfaceScript.Trigger"};

  void OnTriggerEnter(eng::Collider& other) override;

 protected:
  void Start() override;
};

// Fails the mission when something tagged "Finish" comes in (a fleeing target reaching safety).
class GameOverTrigger : public eng::Component, public eng::PhysicsListener {
 public:
  void OnTriggerEnter(eng::Collider& other) override;
};

// Wakes the mission's boss (the object named for the mission's target + "_Prefab") when the hero
// comes in; anything else on his layer leaves it armed.
class BossActivationTrigger : public eng::Component, public eng::PhysicsListener {
 public:
  // Sets the boss component's bossData.active on that object.
  inline static Seam<void(eng::GameObject& boss)> activateBoss{"Boss.Activate"};

  void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace tolvar
