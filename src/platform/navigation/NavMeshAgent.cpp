/*
 * Ties a scene component to its agent in the navigation system's crowd. Enabling registers the
 * component with the system and disabling unregisters it; in between, the methods forward to the
 * crowd under the component's id. Without a system, an agent id or a crowd they fall back to quiet
 * defaults, so callers need not check first.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/navigation/NavigationSystem.h"
#include "platform/scene/Engine.h"

namespace eng {

void RegisterNavigationTypes() {
  // Scene and template files refer to the fields by these strings, so changing one breaks the
  // files that use it.
  TypeRegistry::Get().RegisterComponent<NavMeshAgent>("NavMeshAgent", [](auto& b) {
    b.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("avoidOthers", &NavMeshAgent::avoidOthers)
        .Field("queryFilter", &NavMeshAgent::queryFilter);
  });
}

// The one gate to the crowd: a null result means the component has no agent to ask about, and each
// caller must test for it.
NavCrowd* NavMeshAgent::Crowd() const { return system_ && id_ != kNoNavAgent ? system_->crowd() : nullptr; }

NavAgentParams NavMeshAgent::CrowdParams() const {
  NavAgentParams p;
  p.radius = radius;
  p.height = height;
  p.speed = speed;
  p.acceleration = acceleration;
  p.avoidOthers = avoidOthers;
  p.queryFilter = queryFilter;
  return p;
}

void NavMeshAgent::OnEnable() {
  // An engine without a navigation system leaves the pointer null, and the component then stays
  // idle.
  system_ = engine().GetSystem<NavigationSystem>();
  if (system_) system_->Register(*this);
}

void NavMeshAgent::OnDisable() {
  // Unregistering needs the pointer, so it is cleared only afterwards; from then on Crowd()
  // returns null.
  if (system_) system_->Unregister(*this);
  system_ = nullptr;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  NavCrowd* crowd = Crowd();
  if (!crowd) return false;
  // Settings changed since the last step apply to this request already.
  crowd->SetStoppingDistance(id_, stoppingDistance);
  return crowd->SetDestination(id_, target);
}

void NavMeshAgent::ResetPath() {
  if (NavCrowd* crowd = Crowd()) crowd->ResetPath(id_);
}

bool NavMeshAgent::Warp(Vector3 position) {
  NavCrowd* crowd = Crowd();
  if (!crowd) return false;
  const bool placed = crowd->Warp(id_, position);
  // The object moves even when no mesh is near: it then stands exactly at `position`, and the
  // false result tells the caller that the agent could not be placed.
  transform().SetPosition(placed ? crowd->Position(id_) : position);
  return placed;
}

bool NavMeshAgent::pathPending() const {
  NavCrowd* crowd = Crowd();
  return crowd && crowd->PathPending(id_);
}

bool NavMeshAgent::hasPath() const {
  NavCrowd* crowd = Crowd();
  return crowd && crowd->HasPath(id_);
}

float NavMeshAgent::remainingDistance() const {
  NavCrowd* crowd = Crowd();
  return crowd ? crowd->RemainingDistance(id_) : 0.0f;
}

Vector3 NavMeshAgent::destination() const {
  NavCrowd* crowd = Crowd();
  return crowd ? crowd->Destination(id_) : Vector3{};
}

bool NavMeshAgent::isOnNavMesh() const {
  NavCrowd* crowd = Crowd();
  return crowd && crowd->IsOnMesh(id_);
}

Vector3 NavMeshAgent::desiredVelocity() const {
  NavCrowd* crowd = Crowd();
  return crowd ? crowd->DesiredVelocity(id_) : Vector3{};
}

Vector3 NavMeshAgent::nextPosition() const {
  NavCrowd* crowd = Crowd();
  // Without an agent the object's own position is returned, so a caller that moves to this point
  // stays where it is.
  return crowd ? crowd->Position(id_) : transform().position();
}

}  // namespace eng
