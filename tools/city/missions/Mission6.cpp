#include "MissionContent.h"

namespace city {

// Two school buses parked far up the eastern street, one at either kerb, each with a red barrel on the
// pavement beside it, and a pair of soldiers posted between them. The hero starts at the south end of
// the street with the sports car at the kerb on his right, facing up the street, which is clear all the
// way. The hidden package lies where the paths cross in the park beside the start.
MissionContent Mission6(CitySite& site) {
  const int street = 5;
  const float x = site.StreetCentre(street);
  const float half = site.streetWidth() * 0.5f;
  const float east = x + half + site.pavementWidth() * 0.5f, west = x - half - site.pavementWidth() * 0.5f;
  const float carLine = half - 0.25f - 0.95f, busLine = half - 0.25f - 1.25f;
  const float busBlock = site.BlockCentre(4);
  const float startZ = site.BlockCentre(0) + 12.0f;
  MissionContent m;
  m.traffic.push_back(site.Spot("TrafficSchoolBus", x - busLine, busBlock - 5.0f, 180));
  m.traffic.push_back(site.Spot("TrafficSchoolBus", x + busLine, busBlock + 8.0f, 0));
  m.traffic.push_back(site.Spot("SportsCar", x + carLine, startZ, 0));
  int n = 0;
  auto id = [&] { return "_" + std::to_string(++n); };
  m.misc.push_back(site.Barrel("ExplosiveBarrel" + id(), west, busBlock - 6.0f, true));
  m.misc.push_back(site.Barrel("ExplosiveBarrel" + id(), east, busBlock + 7.0f, true));
  m.spawnPoints.push_back(site.Spot("Mission6Soldiers", east, busBlock + 1.0f, 180));
  m.spawnPoints.push_back(site.Spot("HiddenPackage", site.BlockCentre(4), site.BlockCentre(1), 0));
  m.others.push_back(site.Spot("TolvarSpawn", x, startZ, 90));
  return m;
}

}  // namespace city
