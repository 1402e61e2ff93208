#include "MissionContent.h"

namespace city {

// The last stand: four posts round the crossing of streets 2 and 2, south-west of the centre, each
// sending its own kind down the street at the hero, who holds the supply point 36 m south of it. A
// pair of red barrels stands at the kerbs halfway. The hidden package lies on the corner of the
// pavement at the next crossing to the west, past the fight.
MissionContent Mission10(CitySite& site) {
  const int cross = 2;
  const float x = site.StreetCentre(cross), z = site.StreetCentre(cross);
  const float hold = z - 36;
  const float kerb = site.streetWidth() * 0.5f + site.pavementWidth() * 0.5f;
  MissionContent m;
  // The hero is placed turned a quarter to the left of his spot: he faces north, up to the crossing.
  m.others.push_back(site.Spot("TolvarSpawn", x, hold, 90));
  m.spawnPoints.push_back(site.CornerSpot("Mission10Suits", cross, cross, -1, 1));
  m.spawnPoints.push_back(site.CornerSpot("Mission10Soldiers", cross, cross, 1, 1));
  m.spawnPoints.push_back(site.CornerSpot("Mission10Swat", cross, cross, 1, -1));
  m.spawnPoints.push_back(site.CornerSpot("Mission10Armored", cross, cross, -1, -1));
  // The supply point at the hero's feet: explosives at once, a big health pack every so often.
  m.spawnPoints.push_back(site.Spot("Mission10Explosives", x, hold + 0.5f, 0));
  m.spawnPoints.push_back(site.Spot("Mission10Health", x + 0.4f, hold + 0.5f, 0));
  m.misc.push_back(site.Barrel("ExplosiveBarrel_1", x - kerb, z - 16, true));
  m.misc.push_back(site.Barrel("ExplosiveBarrel_2", x + kerb, z - 16, true));
  m.spawnPoints.push_back(site.Spot("HiddenPackage", site.StreetCentre(1) + kerb, z + kerb, 0));
  return m;
}

}  // namespace city
