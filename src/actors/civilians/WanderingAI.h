#pragma once
// Walks a civilian round a route of waypoints with the navigation agent on its object: on to the next
// waypoint (back to the first after the last) each time the agent is within its stopping distance of
// the one it heads for. A figure given no route takes the route of the nearest waypoint within
// routeSearchRadius, starting at that waypoint; one with no route that near strolls instead, to
// points of the mesh within strollRadius of where it stood, one after another, none of them on ground
// its agent's query filter makes dear (the street). Until the level's
// navigation mesh is in, the figure waits where it stands.
#include <vector>

#include "actors/civilians/Waypoint.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/scene/Component.h"

namespace tolvar {

class WanderingAI : public eng::Component {
 public:
  static constexpr float kArrivalSlack = 0.25f;

  std::vector<eng::Handle<eng::Component>> waypoints;  // Waypoints
  eng::Handle<eng::NavMeshAgent> navMeshAgent;
  int currentWaypoint = 0;
  float routeSearchRadius = 80;
  float strollRadius = 25;  // 0: a figure without a route stands still

  // The route of the waypoint nearest `position` within `radius`: its siblings in child order, turned
  // so that it comes first. Empty when no waypoint is that close.
  static std::vector<eng::Handle<eng::Component>> NearestRoute(eng::Engine& engine, eng::Vector3 position,
                                                               float radius);

 protected:
  void Update() override;

 private:
  // Heads the agent for the current waypoint; false while the agent is off the mesh (none yet).
  bool SendToCurrentWaypoint();

  // Heads the agent for a point of the mesh near home; false when none was found this time.
  bool Stroll();

  bool underway_ = false;
  bool strolling_ = false;
  eng::Vector3 home_;
  double nextRouteSearch_ = 0;  // a figure far from every route looks again once a second
};

}  // namespace tolvar
