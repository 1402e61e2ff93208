#include <cmath>

#include "MissionContent.h"

namespace city {

namespace {

// A spawner's spot on a roof, at (x, z), facing `yaw`: at the height of the roof there.
json RoofSpot(const CitySite& site, const std::string& entry, float x, float z, float yaw) {
  json spot = site.Spot(entry, x, z, yaw);
  spot["position"][1] = std::round(static_cast<double>(site.RoofHeight(x, z)) * 100.0) / 100.0;
  return spot;
}

}  // namespace

// Snipers round the crossing of the east street with street 4, ahead of the hero's start on the east
// street: two swat on the roof of the corner building on his right before the crossing, one on each
// corner roof across it, each stepping up to his roof's edge and shooting down from there; two more
// come down the street beyond the crossing. The weapon cache lies at the start, health packs on the
// way (a big one in the street, within sight of the crossing) and in the crossing. The hidden package
// lies round the corner behind the start, on the pavement of the cross street to the east.
MissionContent Mission9(CitySite& site) {
  const float street = site.StreetCentre(5), start = site.StreetCentre(3) + 12;
  const float crossing = site.StreetCentre(4);
  // Spots 2.5 m in from the roofs' edges over the streets.
  const float edge = site.streetWidth() * 0.5f + site.pavementWidth() + 2.5f;
  const float west = street - edge, east = street + edge, north = crossing + edge, south = crossing - edge;
  const float pavement = site.streetWidth() * 0.5f + site.pavementWidth() * 0.5f;
  MissionContent m;
  // The hero is placed turned a quarter to the left of his spot: he faces north.
  m.others.push_back(site.Spot("TolvarSpawn", street, start, 90));
  for (float x : {-0.4f, 0.0f, 0.4f}) m.spawnPoints.push_back(site.Spot("Mission9Weapon", street + x, start + 0.5f, 0));
  m.spawnPoints.push_back(RoofSpot(site, "Mission9RoofSwat", east, south, 315));
  m.spawnPoints.push_back(RoofSpot(site, "Mission9RoofSwat", east, south - 9, 270));
  m.spawnPoints.push_back(RoofSpot(site, "Mission9CrossingSwat", west, north, 135));
  m.spawnPoints.push_back(RoofSpot(site, "Mission9CrossingSwat", east, north, 225));
  m.spawnPoints.push_back(site.Spot("Mission9StreetSwat", street - 2, north + 8, 180));
  m.spawnPoints.push_back(site.Spot("Mission9StreetSwatLate", street + 2, north + 8, 180));
  m.spawnPoints.push_back(site.Spot("Mission9Health", street - pavement, start + 16, 0));
  m.spawnPoints.push_back(site.Spot("Mission9HealthBig", street + 3, start + 32, 0));
  m.spawnPoints.push_back(site.Spot("Mission9Health", street - 3, crossing, 0));
  m.spawnPoints.push_back(site.Spot("HiddenPackage", street + 30, site.StreetCentre(3) + pavement, 0));
  return m;
}

}  // namespace city
