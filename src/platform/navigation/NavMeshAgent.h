#pragma once
// A scene object that walks the navigation mesh. The NavigationSystem steps every agent in the
// physics phase. With updatePosition on, the system moves the object itself (and turns it towards
// its motion at angularSpeed when updateRotation is on); with it off, the figure's own motor moves
// the object by desiredVelocity() and the agent follows the object's position.
#include "platform/navigation/NavCrowd.h"
#include "platform/scene/Component.h"

namespace eng {

class NavigationSystem;

class NavMeshAgent : public Component {
 public:
  // Fields (also settable by name from scene and template files).
  float speed = 3.5f;
  float angularSpeed = 120.0f;  // degrees per second
  float acceleration = 8.0f;
  float stoppingDistance = 0.0f;
  float radius = 0.4f;
  float height = 1.8f;
  bool isStopped = false;
  bool updatePosition = true;
  bool updateRotation = true;
  bool avoidOthers = true;
  int queryFilter = 0;  // which of the system's query filters the agent's searches use

  // Heads for the mesh point nearest `target`. False, with no path, when the agent is not on the
  // mesh or no mesh is near the target.
  bool SetDestination(Vector3 target);
  void ResetPath();
  // Moves the object and the agent to the mesh point nearest `position`; clears the path.
  bool Warp(Vector3 position);

  bool pathPending() const;
  bool hasPath() const;
  // 0 without a path, infinity while it is pending.
  float remainingDistance() const;
  Vector3 destination() const;
  bool isOnNavMesh() const;
  // The velocity the agent wants for the next step (zero when stopped or arrived).
  Vector3 desiredVelocity() const;
  // Where the agent stands on the mesh after the last step.
  Vector3 nextPosition() const;

  NavAgentId agentId() const { return id_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  NavCrowd* Crowd() const;
  NavAgentParams CrowdParams() const;

  NavigationSystem* system_ = nullptr;  // set while enabled; the system outlives its agents
  NavAgentId id_ = kNoNavAgent;
  NavAgentParams pushed_;
  float pushedStopping_ = -1.0f;
  bool pushedStopped_ = false;
};

// Registers NavMeshAgent with the type registry (done by the NavigationSystem too).
void RegisterNavigationTypes();

}  // namespace eng
