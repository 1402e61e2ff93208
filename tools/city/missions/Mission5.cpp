#include "MissionContent.h"

namespace city {

MissionContent Mission5(CitySite&) { return {}; }

}  // namespace city
