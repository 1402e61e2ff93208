#include "actors/civilians/WanderingAI.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tolvar {

std::vector<eng::Handle<eng::Component>> WanderingAI::NearestRoute(eng::Engine& engine, eng::Vector3 position,
                                                                   float radius) {
  Waypoint* nearest = nullptr;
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
  if (!parent) {
    route.emplace_back(nearest);
    return route;
  }
  size_t first = 0;
  for (eng::Transform* child : parent->children()) {
    Waypoint* w = child->gameObject().GetComponent<Waypoint>();
    if (!w) continue;
    if (w == nearest) first = route.size();
    route.emplace_back(w);
  }
  std::rotate(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(first), route.end());
  return route;
}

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
  // No route, nowhere to go.
  if (waypoints.empty()) return;
  if (!underway_) {
    underway_ = SendToCurrentWaypoint();
    return;
  }
  if (agent->pathPending()) return;
  // The crowd brings an agent to rest a little outside its stopping distance.
  if (agent->remainingDistance() <= agent->stoppingDistance + kArrivalSlack) {
    currentWaypoint = (currentWaypoint + 1) % static_cast<int>(waypoints.size());
    SendToCurrentWaypoint();
  }
}

}  // namespace tolvar
