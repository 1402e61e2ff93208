#include "MissionContent.h"

namespace city {

MissionContent Mission4(CitySite&) { return {}; }

}  // namespace city
