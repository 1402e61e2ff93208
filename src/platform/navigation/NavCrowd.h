#pragma once
// Agents steering over a navigation mesh, avoiding each other. The crowd only outputs a velocity
// per agent; the figure's own mover moves the figure and hands its position back with
// SyncPosition before the next Step. The crowd must not outlive its mesh.
#include <map>
#include <memory>

#include "platform/base/Math.h"
#include "platform/navigation/NavQueryFilter.h"

namespace eng {

class NavMesh;

using NavAgentId = int;
inline constexpr NavAgentId kNoNavAgent = -1;

struct NavAgentParams {
  float radius = 0.4f;
  float height = 1.8f;
  float speed = 3.5f;         // metres per second
  float acceleration = 8.0f;  // metres per second squared
  bool avoidOthers = true;
  int queryFilter = 0;  // the crowd's filter the agent's searches use (SetQueryFilter)
};

class NavCrowd {
 public:
  // maxAgentRadius bounds every agent's radius (it sizes the neighbour search).
  explicit NavCrowd(NavMesh& mesh, int maxAgents = 256, float maxAgentRadius = 1.0f);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // A new agent at the mesh point nearest `position`. An agent placed off the mesh exists but is not
  // on the mesh (IsOnMesh) until SyncPosition or Warp brings it back. kNoNavAgent when the crowd is full.
  NavAgentId AddAgent(Vector3 position, const NavAgentParams& params = {});
  void RemoveAgent(NavAgentId id);
  bool Contains(NavAgentId id) const { return agents_.count(id) != 0; }
  int AgentCount() const { return static_cast<int>(agents_.size()); }

  // The crowd keeps kQueryFilters filters, all plain until set; agents name theirs by number. A
  // weighted filter also keeps its agents' paths from being straightened across dear ground.
  static constexpr int kQueryFilters = 16;
  // False for a number outside 0 .. kQueryFilters - 1.
  bool SetQueryFilter(int index, const NavQueryFilter& filter);
  const NavQueryFilter& QueryFilter(int index) const;

  void SetParams(NavAgentId id, const NavAgentParams& params);
  NavAgentParams Params(NavAgentId id) const;

  // Heads for the mesh point nearest `target` (within DestinationReach()). False, with the path
  // cleared, when no mesh is near enough: the agent never walks towards an unreachable point.
  bool SetDestination(NavAgentId id, Vector3 target);
  void ResetPath(NavAgentId id);
  bool HasPath(NavAgentId id) const;
  // True from SetDestination until the path is known (the next Step at the latest for short paths).
  bool PathPending(NavAgentId id) const;
  // Whether the destination cannot be reached and the path ends at the nearest reachable point.
  bool PathPartial(NavAgentId id) const;
  // The snapped destination.
  Vector3 Destination(NavAgentId id) const;
  // Along the path to the destination: exact within the next four corners, a lower bound beyond.
  // 0 without a path, infinity while the path is pending.
  float RemainingDistance(NavAgentId id) const;

  // Within this distance of the destination the agent counts as arrived and stops.
  void SetStoppingDistance(NavAgentId id, float distance);
  float StoppingDistance(NavAgentId id) const;
  bool HasArrived(NavAgentId id) const;
  // A stopped agent keeps its path and outputs zero velocity until resumed.
  void SetStopped(NavAgentId id, bool stopped);
  bool IsStopped(NavAgentId id) const;

  // Moves the agent to the mesh point nearest `position` at once (a remove and re-add, so not for
  // every step); clears the path. False when no mesh is near.
  bool Warp(NavAgentId id, Vector3 position);
  // The figure moved itself: the agent follows along the mesh surface (a far jump re-places it).
  void SyncPosition(NavAgentId id, Vector3 position);

  // Advances every agent; dt <= 0 does nothing.
  void Step(float dt);

  // The agent's position on the mesh after the last Step (where the figure should go next).
  Vector3 Position(NavAgentId id) const;
  // The velocity that carries the figure to Position() over the last step: steering, avoidance and
  // the acceleration limit included; zero when stopped or arrived.
  Vector3 DesiredVelocity(NavAgentId id) const;
  bool IsOnMesh(NavAgentId id) const;

  // How far from a destination or a placement the mesh is searched (half extents, metres).
  void SetDestinationReach(Vector3 halfExtents) { reach_ = halfExtents; }
  Vector3 DestinationReach() const { return reach_; }

 private:
  struct Impl;
  struct Agent {
    int index = -1;  // the slot in the Detour crowd; changes on Warp
    NavAgentParams params;
    float stoppingDistance = 0.0f;
    bool stopped = false;
    bool arrived = false;
    bool hasDestination = false;
    Vector3 destination;
    Vector3 velocity;
  };
  Agent* Find(NavAgentId id);
  const Agent* Find(NavAgentId id) const;
  void ApplyParams(Agent& agent);
  bool Place(Agent& agent, Vector3 position);
  bool RequestTarget(Agent& agent);

  std::unique_ptr<Impl> impl_;
  NavQueryFilter filters_[kQueryFilters];
  std::map<NavAgentId, Agent> agents_;
  NavAgentId nextId_ = 1;
  Vector3 reach_{4.0f, 4.0f, 4.0f};
};

}  // namespace eng
