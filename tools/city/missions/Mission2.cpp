#include "MissionContent.h"

namespace city {

// The street's red barrels are the level's own, no one else about. The hidden package lies on the far
// pavement beyond the second row.
MissionContent Mission2(CitySite& site) {
  const int centre = site.blocksPerSide() / 2;
  const float pavement = site.StreetCentre(centre) + site.streetWidth() * 0.5f + site.pavementWidth() * 0.5f;
  MissionContent m;
  m.spawnPoints.push_back(site.Spot("HiddenPackage", pavement, site.BlockCentre(centre) + 16, 0));
  return m;
}

}  // namespace city
