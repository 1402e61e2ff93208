/*
 * Moves agents over a navigation mesh with Detour's crowd and adds what the crowd does not track
 * itself: stopping distance, arrival and a stopped flag. Callers hold ids that stay fixed, while
 * the crowd index behind an id may change whenever Place removes and re-adds the agent. Changes to
 * an agent's settings or halted state reach the crowd through ApplyParams. Step advances the
 * crowd, measures velocities and decides arrival. If the crowd could not be created, AddAgent
 * refuses, so later lookups by id find nothing.
 */
#include "platform/navigation/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/base/Log.h"
#include "platform/navigation/NavMeshImpl.h"

namespace eng {
namespace {

// Arrival slack: Detour slows an agent as it nears the goal, so it only creeps the last centimetres.
constexpr float kArriveSlack = 0.05f;
// An arrived agent pushed this much beyond its stopping distance starts walking back.
constexpr float kResumeSlack = 0.25f;

Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }
// Relies on x, y and z lying one after another, as Detour's float triples do. The pointer is good
// only while the vector lives.
const float* P(const Vector3& v) { return &v.x; }
// Leaves out height, so a figure standing slightly above or below the mesh does not count as
// moved.
float Horizontal(Vector3 a, Vector3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}
bool Pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

struct NavCrowd::Impl {
  dtCrowd* crowd = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  // Both free functions accept null, so a partly built Impl can be destroyed too.
  ~Impl() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
  }
  // The nearest mesh point within the half extents, or 0.
  dtPolyRef Snap(Vector3 position, Vector3 reach, Vector3& snapped) const {
    dtPolyRef ref = 0;
    query->findNearestPoly(P(position), P(reach), &filter, &ref, &snapped.x);
    return ref;
  }
};

NavCrowd::NavCrowd(NavMesh& mesh, int maxAgents, float maxAgentRadius) : impl_(std::make_unique<Impl>()) {
  impl_->filter.setIncludeFlags(kNavPolyWalkable);
  impl_->query = dtAllocNavMeshQuery();
  impl_->crowd = dtAllocCrowd();
  if (!impl_->query || dtStatusFailed(impl_->query->init(mesh.GetImpl().mesh, 2048)) || !impl_->crowd ||
      !impl_->crowd->init(maxAgents, maxAgentRadius, mesh.GetImpl().mesh)) {
    Log::Error("[NavCrowd] could not create the crowd for " + std::to_string(maxAgents) + " agents");
    // Clearing the pointer makes one null test cover both a failed allocation and a failed init.
    // The query is left for the destructor.
    dtFreeCrowd(impl_->crowd);
    impl_->crowd = nullptr;
    return;
  }
  for (int i = 0; i < kQueryFilters; ++i) ToDetourFilter(filters_[i], *impl_->crowd->getEditableFilter(i));
}

NavCrowd::~NavCrowd() = default;

NavCrowd::Agent* NavCrowd::Find(NavAgentId id) {
  auto it = agents_.find(id);
  return it == agents_.end() ? nullptr : &it->second;
}

const NavCrowd::Agent* NavCrowd::Find(NavAgentId id) const {
  auto it = agents_.find(id);
  return it == agents_.end() ? nullptr : &it->second;
}

namespace {

// An index out of range falls back to filter 0 when read, whereas SetQueryFilter refuses it.
int FilterIndex(int index) { return index >= 0 && index < NavCrowd::kQueryFilters ? index : 0; }

// Straightening a path by sight lines ignores what the ground costs; agents on a weighted filter
// keep the cheapest corridor instead.
dtCrowdAgentParams ToDetour(const NavAgentParams& p, bool halted, bool weighted) {
  dtCrowdAgentParams d{};
  d.radius = p.radius;
  d.height = p.height;
  d.maxAcceleration = p.acceleration;
  // A halted agent keeps its target and path and merely loses its top speed, so pushing the
  // parameters again is enough to set it walking.
  d.maxSpeed = halted ? 0.0f : p.speed;
  // Both ranges grow with the agent: a radius of 0.5 gives 6 and 15.
  d.collisionQueryRange = p.radius * 12.0f;
  d.pathOptimizationRange = p.radius * 30.0f;
  d.separationWeight = 2.0f;
  d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
  if (!weighted) d.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
  if (p.avoidOthers) d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  d.obstacleAvoidanceType = 0;
  d.queryFilterType = static_cast<unsigned char>(FilterIndex(p.queryFilter));
  return d;
}

}  // namespace

void NavCrowd::ApplyParams(Agent& agent) {
  if (agent.index < 0) return;
  const dtCrowdAgentParams d = ToDetour(agent.params, agent.stopped || agent.arrived,
                                        filters_[FilterIndex(agent.params.queryFilter)].Weighted());
  impl_->crowd->updateAgentParameters(agent.index, &d);
}

// Puts the agent into the crowd afresh, which loses its move target there, so a caller that wants
// to keep the destination must request it again. False means either that the crowd had no room or
// that the agent was added off the mesh; the sign of agent.index tells the two apart.
bool NavCrowd::Place(Agent& agent, Vector3 position) {
  // Removing first frees a slot, so an agent can be placed anew even in a full crowd.
  if (agent.index >= 0) impl_->crowd->removeAgent(agent.index);
  // Starts as the raw position, which stays in use when no polygon lies within reach_.
  Vector3 snapped = position;
  impl_->Snap(position, reach_, snapped);
  const dtCrowdAgentParams d = ToDetour(agent.params, agent.stopped || agent.arrived,
                                        filters_[FilterIndex(agent.params.queryFilter)].Weighted());
  agent.index = impl_->crowd->addAgent(P(snapped), &d);
  agent.velocity = {};
  if (agent.index < 0) return false;
  return impl_->crowd->getAgent(agent.index)->state != DT_CROWDAGENT_STATE_INVALID;
}

NavAgentId NavCrowd::AddAgent(Vector3 position, const NavAgentParams& params) {
  if (!impl_->crowd) return kNoNavAgent;
  Agent agent;
  agent.params = params;
  Place(agent, position);
  // Tests the index and not Place's result: an agent off the mesh is still added, and a later Warp
  // or SyncPosition can bring it onto the mesh.
  if (agent.index < 0) {
    Log::Warning("[NavCrowd] the crowd is full; no agent added");
    return kNoNavAgent;
  }
  const NavAgentId id = nextId_++;
  agents_.emplace(id, agent);
  return id;
}

void NavCrowd::RemoveAgent(NavAgentId id) {
  Agent* a = Find(id);
  if (!a) return;
  if (a->index >= 0) impl_->crowd->removeAgent(a->index);
  agents_.erase(id);
}

bool NavCrowd::SetQueryFilter(int index, const NavQueryFilter& filter) {
  if (index < 0 || index >= kQueryFilters) return false;
  filters_[index] = filter;
  if (impl_->crowd) ToDetourFilter(filter, *impl_->crowd->getEditableFilter(index));
  // Whether a filter is weighted decides an agent's update flags, so the agents using this slot
  // need their parameters rebuilt. FilterIndex also catches agents whose own index is out of range
  // when slot 0 changes.
  for (auto& [id, a] : agents_) {
    if (FilterIndex(a.params.queryFilter) == index) ApplyParams(a);
  }
  return true;
}

const NavQueryFilter& NavCrowd::QueryFilter(int index) const { return filters_[FilterIndex(index)]; }

void NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
  if (Agent* a = Find(id)) {
    a->params = params;
    ApplyParams(*a);
  }
}

NavAgentParams NavCrowd::Params(NavAgentId id) const {
  const Agent* a = Find(id);
  return a ? a->params : NavAgentParams{};
}

// Replaces the destination with its snapped point on success; on failure the caller's raw target
// stays stored.
bool NavCrowd::RequestTarget(Agent& agent) {
  Vector3 snapped;
  const dtPolyRef ref = impl_->Snap(agent.destination, reach_, snapped);
  if (!ref || !impl_->crowd->requestMoveTarget(agent.index, ref, P(snapped))) return false;
  agent.destination = snapped;
  return true;
}

// The stopped flag is left alone, so a stopped agent takes the new target but does not walk until
// it is released.
bool NavCrowd::SetDestination(NavAgentId id, Vector3 target) {
  Agent* a = Find(id);
  if (!a) return false;
  const bool wasArrived = a->arrived;
  a->arrived = false;
  a->destination = target;
  a->hasDestination = IsOnMesh(id) && RequestTarget(*a);
  // Drops the previous target, or the agent would go on walking towards it after a refused
  // request.
  if (!a->hasDestination) impl_->crowd->resetMoveTarget(a->index);
  // Arrival had set the top speed to zero; with the flag cleared, this restores it.
  if (wasArrived) ApplyParams(*a);
  return a->hasDestination;
}

void NavCrowd::ResetPath(NavAgentId id) {
  Agent* a = Find(id);
  if (!a) return;
  a->hasDestination = false;
  const bool wasArrived = a->arrived;
  a->arrived = false;
  if (a->index >= 0) impl_->crowd->resetMoveTarget(a->index);
  if (wasArrived) ApplyParams(*a);
}

// Paths are worked out during Step, so right after SetDestination this is still false and
// PathPending is true.
bool NavCrowd::HasPath(NavAgentId id) const {
  const Agent* a = Find(id);
  return a && a->hasDestination && a->index >= 0 &&
         impl_->crowd->getAgent(a->index)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavCrowd::PathPending(NavAgentId id) const {
  const Agent* a = Find(id);
  return a && a->hasDestination && a->index >= 0 && Pending(impl_->crowd->getAgent(a->index)->targetState);
}

bool NavCrowd::PathPartial(NavAgentId id) const {
  // HasPath comes first because it proves that the agent exists and has a crowd index.
  return HasPath(id) && impl_->crowd->getAgent(Find(id)->index)->partial;
}

Vector3 NavCrowd::Destination(NavAgentId id) const {
  const Agent* a = Find(id);
  return a ? a->destination : Vector3{};
}

float NavCrowd::RemainingDistance(NavAgentId id) const {
  const Agent* a = Find(id);
  if (!a || !a->hasDestination || a->index < 0) return 0.0f;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a->index);
  // Infinity keeps a path still being worked out from passing for an arrival, which a 0 would do.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return std::numeric_limits<float>::infinity();
  Vector3 at = V(ag->npos);
  float total = 0.0f;
  bool reachedEnd = false;
  // The crowd holds just the next few corners. From (0, 0, 0), corners (3, 0, 0) and (3, 0, 4)
  // give 3 + 4 = 7 if the last one is flagged as the end; otherwise the straight line from there
  // to the target is added, which may be shorter than the real way.
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vector3 corner = V(&ag->cornerVerts[i * 3]);
    total += Vector3::Distance(at, corner);
    at = corner;
    reachedEnd = (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) != 0;
  }
  if (!reachedEnd) total += Vector3::Distance(at, V(ag->corridor.getTarget()));
  return total;
}

void NavCrowd::SetStoppingDistance(NavAgentId id, float distance) {
  if (Agent* a = Find(id)) a->stoppingDistance = std::max(0.0f, distance);
}

float NavCrowd::StoppingDistance(NavAgentId id) const {
  const Agent* a = Find(id);
  return a ? a->stoppingDistance : 0.0f;
}

bool NavCrowd::HasArrived(NavAgentId id) const {
  const Agent* a = Find(id);
  return a && a->arrived;
}

void NavCrowd::SetStopped(NavAgentId id, bool stopped) {
  Agent* a = Find(id);
  if (!a || a->stopped == stopped) return;
  a->stopped = stopped;
  // Makes DesiredVelocity read zero at once instead of after the next Step.
  if (stopped) a->velocity = {};
  ApplyParams(*a);
}

bool NavCrowd::IsStopped(NavAgentId id) const {
  const Agent* a = Find(id);
  return a && a->stopped;
}

bool NavCrowd::Warp(NavAgentId id, Vector3 position) {
  Agent* a = Find(id);
  if (!a) return false;
  a->hasDestination = false;
  // Must be cleared before Place, which would otherwise add the agent with a top speed of zero.
  // The stopped flag survives a warp.
  a->arrived = false;
  return Place(*a, position);
}

void NavCrowd::SyncPosition(NavAgentId id, Vector3 position) {
  Agent* a = Find(id);
  if (!a || a->index < 0) return;
  dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a->index);
  bool replace = ag->state == DT_CROWDAGENT_STATE_INVALID;
  if (!replace) {
    ag->corridor.movePosition(P(position), impl_->query, &impl_->filter);
    const Vector3 moved = V(ag->corridor.getPos());
    // The surface walk only follows small moves; a figure that jumped far is placed anew.
    replace = Horizontal(moved, position) > std::max(0.5f, a->params.radius);
    if (!replace) dtVcopy(ag->npos, P(moved));
  }
  // Placing anew lost the crowd's target, so the stored destination is requested again.
  if (replace && Place(*a, position) && a->hasDestination) a->hasDestination = RequestTarget(*a);
}

void NavCrowd::Step(float dt) {
  // Written as a negated test so that NaN is turned away along with zero and negative steps; dt is
  // a divisor below.
  if (!(dt > 0.0f) || !impl_->crowd) return;
  std::vector<Vector3> before;
  before.reserve(agents_.size());
  // Agents without an index get a filler entry, so that before[i] matches the same agent in the
  // second loop. This needs agents_ to stay unchanged in between.
  for (auto& [id, a] : agents_) before.push_back(a.index >= 0 ? V(impl_->crowd->getAgent(a.index)->npos) : Vector3{});
  impl_->crowd->update(dt, nullptr);
  size_t i = 0;
  for (auto& [id, a] : agents_) {
    const Vector3 start = before[i++];
    if (a.index < 0) continue;
    const dtCrowdAgent* ag = impl_->crowd->getAgent(a.index);
    const bool walking = ag->state == DT_CROWDAGENT_STATE_WALKING;
    // Measured from the distance covered, so avoidance and collisions are included: 0.1 in 0.05
    // seconds reads as 2 per second.
    a.velocity = walking ? (V(ag->npos) - start) / dt : Vector3{};
    if (a.hasDestination && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      const float remaining = RemainingDistance(id);
      // Two limits keep the state from flickering: with a stopping distance of 1, an agent arrives
      // at 1.05 and stays arrived until it is pushed beyond 1.25.
      const bool arrived =
          a.arrived ? remaining <= a.stoppingDistance + kResumeSlack : remaining <= a.stoppingDistance + kArriveSlack;
      if (arrived != a.arrived) {
        a.arrived = arrived;
        ApplyParams(a);
      }
    }
    // Others can still push a halted agent; its position changes, but no walking speed is
    // reported.
    if (a.stopped || a.arrived) a.velocity = {};
  }
}

Vector3 NavCrowd::Position(NavAgentId id) const {
  const Agent* a = Find(id);
  return a && a->index >= 0 ? V(impl_->crowd->getAgent(a->index)->npos) : Vector3{};
}

Vector3 NavCrowd::DesiredVelocity(NavAgentId id) const {
  const Agent* a = Find(id);
  return a ? a->velocity : Vector3{};
}

// False for an agent placed where no polygon was in reach; SetDestination then refuses targets.
bool NavCrowd::IsOnMesh(NavAgentId id) const {
  const Agent* a = Find(id);
  return a && a->index >= 0 && impl_->crowd->getAgent(a->index)->state != DT_CROWDAGENT_STATE_INVALID;
}

}  // namespace eng
