#include "MissionContent.h"

namespace city {

MissionContent Mission10(CitySite&) { return {}; }

}  // namespace city
