/*
 * Chooses where a civilian's navigation agent goes next, one decision per frame. Update first
 * makes sure of an agent, then looks for a route while it has none. Without a route it strolls
 * round a fixed home point; with one it sends the agent from waypoint to waypoint. A route found
 * during a stroll takes over, because the search goes on once a second until it succeeds.
 */
#include "actors/civilians/WanderingAI.h"

#include <algorithm>

#include "platform/base/Random.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tolvar {

std::vector<eng::Handle<eng::Component>> WanderingAI::NearestRoute(eng::Engine& engine, eng::Vector3 position,
                                                                   float radius) {
  Waypoint* nearest = nullptr;
  // Squared distances are compared, so a radius of 80 becomes 6400; a waypoint exactly at the
  // radius still counts.
  float best = radius * radius;
  for (Waypoint* w : engine.FindObjectsOfType<Waypoint>()) {
    const float d = (w->transform().position() - position).SqrMagnitude();
    if (d <= best) {
      best = d;
      nearest = w;
    }
  }
  std::vector<eng::Handle<eng::Component>> route;
  if (!nearest) return route;
  eng::Transform* parent = nearest->transform().parent();
  // A waypoint without a parent has no siblings to walk, so it is a route of one.
  if (!parent) {
    route.emplace_back(nearest);
    return route;
  }
  size_t first = 0;
  for (eng::Transform* child : parent->children()) {
    Waypoint* w = child->gameObject().GetComponent<Waypoint>();
    if (!w) continue;
    // Counts route entries, not children, since children without a Waypoint are skipped.
    if (w == nearest) first = route.size();
    route.emplace_back(w);
  }
  // With children A, B, C, D and C nearest, first is 2 and the route becomes C, D, A, B.
  std::rotate(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(first), route.end());
  return route;
}

bool WanderingAI::Stroll() {
  auto* nav = engine().GetSystem<eng::NavigationSystem>();
  eng::NavMeshAgent* agent = navMeshAgent.get();
  if (!nav || !nav->mesh() || !agent) return false;
  eng::RandomSource& random = engine().random();
  // A few tries a frame: a probe may fall inside a building, where the mesh has nothing.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const eng::Vector3 probe{home_.x + random.Range(-strollRadius, strollRadius), home_.y + 0.5f,
                             home_.z + random.Range(-strollRadius, strollRadius)};
    const auto point = nav->mesh()->SamplePosition(probe, 2.0f);
    // A point closer than 3 units is refused, as the walk there would be over almost at once.
    if (!point || eng::Vector3::Distance(*point, transform().position()) < 3.0f) continue;
    // A stroll ends on ground the figure walks at the plain rate: never in the street.
    if (nav->QueryFilter(agent->queryFilter).AreaCost(nav->mesh()->AreaAt(*point, 1.0f)) > 1.0f) continue;
    if (agent->SetDestination(*point)) return true;
  }
  return false;
}

// Needs a non-empty route, since it indexes waypoints without checking; Update calls it only past
// its own empty test.
bool WanderingAI::SendToCurrentWaypoint() {
  eng::NavMeshAgent* agent = navMeshAgent.get();
  if (!agent || !agent->isOnNavMesh()) return false;
  if (currentWaypoint < 0 || currentWaypoint >= static_cast<int>(waypoints.size())) currentWaypoint = 0;
  // A waypoint removed from the level is passed over: the figure goes on to the next one.
  if (eng::Component* w = waypoints[static_cast<size_t>(currentWaypoint)].get()) {
    agent->SetDestination(w->transform().position());
  }
  return true;
}

void WanderingAI::Update() {
  eng::NavMeshAgent* agent = navMeshAgent.get();
  if (!agent) {
    agent = gameObject().GetComponent<eng::NavMeshAgent>();
    navMeshAgent = agent;
  }
  if (!agent || !agent->enabled()) return;
  if (waypoints.empty() && engine().time().time() >= nextRouteSearch_) {
    waypoints = NearestRoute(engine(), transform().position(), routeSearchRadius);
    nextRouteSearch_ = engine().time().time() + 1.0;
  }
  if (waypoints.empty()) {
    if (!(strollRadius > 0) || !agent->isOnNavMesh()) return;
    // Home is taken again on each try until a first stroll succeeds, then stays fixed, so later
    // strolls do not drift away from it.
    if (!strolling_) {
      home_ = transform().position();
      strolling_ = Stroll();
      return;
    }
    if (agent->pathPending()) return;
    // The result can be ignored: after a failed try the figure is still without a path or at its
    // goal, so the next frame tries again.
    if (!agent->hasPath() || agent->remainingDistance() <= agent->stoppingDistance + kArrivalSlack) Stroll();
    return;
  }
  // Repeated each frame until the agent is on the mesh; only then does arrival checking begin.
  if (!underway_) {
    underway_ = SendToCurrentWaypoint();
    return;
  }
  // Until the new path is ready, the remaining distance says nothing about the new goal, and
  // testing it could skip a waypoint.
  if (agent->pathPending()) return;
  // The crowd brings an agent to rest a little outside its stopping distance.
  if (agent->remainingDistance() <= agent->stoppingDistance + kArrivalSlack) {
    currentWaypoint = (currentWaypoint + 1) % static_cast<int>(waypoints.size());
    SendToCurrentWaypoint();
  }
}

}  // namespace tolvar
