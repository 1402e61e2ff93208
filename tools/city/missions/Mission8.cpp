#include "MissionContent.h"

#include <string>
#include <utility>

namespace city {

// Cash crates along the two street fronts of the south-west block that meet at its north-east
// crossing, four on each, with a red barrel between the two furthest on either front: one shot there
// breaks both. The hero starts in the crossing, facing west along the north front; from the far end of
// each front a swat man comes down it at him a few seconds into the mission. The hidden package lies
// on the pavement across the east street, behind the hero's back.
MissionContent Mission8(CitySite& site) {
  const int b = 1;
  const float centre = site.BlockCentre(b);
  const float corner = centre + site.blockSize() * 0.5f;     // the block's north-east corner, on both axes
  const float front = corner - site.pavementWidth() * 0.5f;  // the middle of its north and east pavements
  const float crossing = site.StreetCentre(b + 1);
  MissionContent m;
  int crates = 0;
  // Along the north front (west of the corner) and the east front (south of it), metres from the corner.
  for (const bool north : {true, false}) {
    auto at = [&](float along) {
      return north ? std::make_pair(corner - along, front) : std::make_pair(front, corner - along);
    };
    for (const float along : {5.0f, 12.0f, 18.0f, 23.0f}) {
      const auto [x, z] = at(along);
      m.misc.push_back(site.Crate("CashCrate_" + std::to_string(++crates), x, z, 1.0f));
    }
    const auto [bx, bz] = at(20.5f);
    m.misc.push_back(site.Barrel(std::string("ExplosiveBarrel_") + (north ? "1" : "2"), bx, bz, true));
  }

  // Spots on a pavement stand on its top.
  auto onPavement = [&](const std::string& name, float x, float z, float yaw) {
    json spot = site.Spot(name, x, z, yaw);
    spot["position"][1] = site.pavementTop();
    return spot;
  };
  // The swat posts at the far end of each front, facing the crossing.
  const float far = corner - site.blockSize() + 4.0f;
  m.spawnPoints.push_back(onPavement("Mission8SwatWest", far, front, 90));
  m.spawnPoints.push_back(onPavement("Mission8SwatSouth", front, far, 0));
  // A big health pack on the corner of the pavement, for a hero the swat have hurt.
  m.spawnPoints.push_back(onPavement("Mission8Health", corner - 1.0f, corner - 1.0f, 0));
  m.spawnPoints.push_back(onPavement(
      "HiddenPackage", crossing + site.streetWidth() * 0.5f + site.pavementWidth() * 0.5f, corner - 30.0f, 0));

  // The hero in the middle of the crossing, facing west (he turns a quarter to the left when placed).
  m.others.push_back(site.Spot("TolvarSpawn", crossing, crossing, 0));
  return m;
}

}  // namespace city
