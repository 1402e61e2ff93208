#include "MissionContent.h"

namespace city {

// The parked cars of the western street: the hero starts on it, south of the crossing, and past the
// crossing stand two coupés at the right-hand kerb with red barrels on the pavement beside them, a
// school bus across from them, a third coupé further up and a tanker at the far end. A weapon crate
// stands by the bus. Suits step out on the pavement beyond the tanker and come down to him. The hidden
// package lies on the pavement behind the start, in the other direction from the fight.
MissionContent Mission5(CitySite& site) {
  const int street = 1;
  const float x = site.StreetCentre(street);
  const float half = site.streetWidth() * 0.5f;
  const float east = x + half + site.pavementWidth() * 0.5f, west = x - half - site.pavementWidth() * 0.5f;
  const float coupeLine = half - 0.25f - 0.95f, bigLine = half - 0.25f - 1.25f;
  const float blockStart = site.BlockCentre(3) - site.blockSize() * 0.5f;  // the kerb past the crossing
  MissionContent m;
  m.traffic.push_back(site.Spot("TrafficSportsCar", x + coupeLine, blockStart + 5.0f, 0));
  m.traffic.push_back(site.Spot("TrafficSportsCar", x + coupeLine, blockStart + 11.0f, 0));
  m.traffic.push_back(site.Spot("TrafficSchoolBus", x - bigLine, blockStart + 9.0f, 180));
  m.traffic.push_back(site.Spot("TrafficSportsCar", x + coupeLine, blockStart + 26.0f, 0));
  m.traffic.push_back(site.Spot("TrafficTruckGasTrailer", x - bigLine, blockStart + 32.0f, 180));
  int n = 0;
  auto id = [&] { return "_" + std::to_string(++n); };
  for (int i = 0; i < 3; ++i)
    m.misc.push_back(site.Barrel("ExplosiveBarrel" + id(), east, blockStart + 6.5f + i * 1.1f, true));
  m.misc.push_back(site.Barrel("ExplosiveBarrel" + id(), west, blockStart + 8.0f, true));
  m.misc.push_back(site.Barrel("ExplosiveBarrel" + id(), west, blockStart + 30.0f, true));
  m.misc.push_back(site.Crate("WeaponCrate" + id(), west, blockStart + 16.0f, 1.0f));
  m.spawnPoints.push_back(site.Spot("Mission5Suits", east, blockStart + 40.0f, 180));
  m.spawnPoints.push_back(site.Spot("HiddenPackage", west, site.BlockCentre(2) - 14.0f, 0));
  m.others.push_back(site.Spot("TolvarSpawn", x, site.BlockCentre(2) + 12.0f, 90));
  return m;
}

}  // namespace city
