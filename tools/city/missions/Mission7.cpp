#include "MissionContent.h"

namespace city {

MissionContent Mission7(CitySite&) { return {}; }

}  // namespace city
