#include "MissionContent.h"

namespace city {

MissionContent Mission6(CitySite&) { return {}; }

}  // namespace city
