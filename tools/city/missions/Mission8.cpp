#include "MissionContent.h"

namespace city {

MissionContent Mission8(CitySite&) { return {}; }

}  // namespace city
