#include "MissionContent.h"

namespace city {

MissionContent Mission9(CitySite&) { return {}; }

}  // namespace city
