#pragma once
// A marker of a route that civilians and chasers follow: only its position counts. A route is an
// object whose children carry Waypoints, walked in child order and round again.
#include "platform/scene/Component.h"

namespace tolvar {

class Waypoint : public eng::Component {};

}  // namespace tolvar
