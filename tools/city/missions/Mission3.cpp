#include "MissionContent.h"

namespace city {

MissionContent Mission3(CitySite&) { return {}; }

}  // namespace city
