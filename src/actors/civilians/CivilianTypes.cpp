/*
 * Enters the civilian and route components in the type registry, each under a name and, where it
 * has any listed, with its fields. The navigation types are registered first; WanderingAI's
 * navMeshAgent field is a handle to a NavMeshAgent.
 */
#include "actors/civilians/CivilianTypes.h"

#include "actors/civilians/Chase.h"
#include "actors/civilians/Civilian.h"
#include "actors/civilians/Obstacle.h"
#include "actors/civilians/WanderingAI.h"
#include "actors/civilians/Waypoint.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

void RegisterCivilianTypes(eng::TypeRegistry& registry) {
  eng::RegisterNavigationTypes();
  // Lists no fields of its own, only Character as its base.
  registry.RegisterComponent<Civilian>("Civilian", [](eng::ClassBuilder<Civilian>& b) { b.Base<Character>(); });
  registry.RegisterComponent<Waypoint>("Waypoint");
  // The private walking state is not listed, so it begins at its in-class defaults;
  // nextRouteSearch_ at 0 lets the first route search run without a wait.
  registry.RegisterComponent<WanderingAI>("WanderingAI", [](eng::ClassBuilder<WanderingAI>& b) {
    b.Field("waypoints", &WanderingAI::waypoints)
        .Field("navMeshAgent", &WanderingAI::navMeshAgent)
        .Field("currentWaypoint", &WanderingAI::currentWaypoint)
        .Field("routeSearchRadius", &WanderingAI::routeSearchRadius)
        .Field("strollRadius", &WanderingAI::strollRadius);
  });
  registry.RegisterComponent<Chase>("Chase", [](eng::ClassBuilder<Chase>& b) {
    b.Field("waypoints", &Chase::waypoints)
        .Field("waypointsCounter", &Chase::waypointsCounter)
        .Field("speed", &Chase::speed)
        .Field("remainingDistance", &Chase::remainingDistance)
        .Field("targetRotation", &Chase::targetRotation);
  });
  // Its one field is the link without which the obstacle breaks nothing.
  registry.RegisterComponent<Obstacle>(
      "Obstacle", [](eng::ClassBuilder<Obstacle>& b) { b.Field("destructible", &Obstacle::destructible); });
}

}  // namespace tolvar
