#include "MissionContent.h"

namespace city {

// Caught between two posts in the street along the south-east park: the hero starts half-way along the
// block, suits come down the street from the crossing ahead and soldiers up it from the crossing
// behind. Red drums on the pavement ahead on the left are there to be set off for the score; the
// hidden package lies among the trees in the far corner of the park, on the right.
MissionContent Mission4(CitySite& site) {
  const int street = 4;  // x = 64, between the blocks of x index 3 and the park
  const float x = site.StreetCentre(street), z = site.BlockCentre(1);
  MissionContent m;
  m.spawnPoints.push_back(site.CornerSpot("Mission4Suits", street, 2, -1, 1));
  m.spawnPoints.push_back(site.CornerSpot("Mission4Soldiers", street, 1, 1, -1));
  m.spawnPoints.push_back(site.Spot("HiddenPackage", site.BlockCentre(4) + 12, z - 19, 0));

  // On the left-hand pavement near the crossing ahead, along the kerb.
  const float pavement = x - site.streetWidth() * 0.5f - site.pavementWidth() * 0.5f;
  int n = 0;
  auto id = [&] { return "_" + std::to_string(++n); };
  for (int i = 0; i < 3; ++i)
    m.misc.push_back(site.Barrel("ExplosiveBarrel" + id(), pavement, z + 21 + i * 1.1f, true));

  // Turned a quarter, like the level's own start: the hero faces north up the street.
  m.others.push_back(site.Spot("TolvarSpawn", x, z, 90));
  return m;
}

}  // namespace city
