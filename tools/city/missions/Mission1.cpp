#include "MissionContent.h"

namespace city {

// A gentle first fight: the suits' post at the crossing ahead of the start. The hidden package lies on
// the pavement behind the start, for a hero who looks round before the fight.
MissionContent Mission1(CitySite& site) {
  const int centre = site.blocksPerSide() / 2;
  const float pavement = site.StreetCentre(centre) - site.streetWidth() * 0.5f - site.pavementWidth() * 0.5f;
  MissionContent m;
  m.spawnPoints.push_back(site.CornerSpot("Mission1Suits", centre, centre, -1, 1));
  m.spawnPoints.push_back(site.Spot("HiddenPackage", pavement, site.BlockCentre(centre - 1) - 16, 0));
  return m;
}

}  // namespace city
