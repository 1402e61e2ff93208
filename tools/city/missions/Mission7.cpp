#include "MissionContent.h"

namespace city {

namespace {

// The park's lawn stands this far above its pavement; props set on it are lifted by as much.
constexpr float kLawnRise = 0.1f;

json OnLawn(json object) {
  object["position"][1] = object["position"][1].get<double>() + kLawnRise;
  return object;
}

}  // namespace

// The armoured men of the south-east park. The hero starts at the foot of the park's long path, facing
// up it; a post on the path beyond the crossing sends slow, tough men in heavy armour down it at him,
// one after another. Beside the path where it crosses the other stand two pairs of red barrels: set off
// as the men walk by, they soften them for the pistol, and grenades finish the rest. An explosives
// pick-up beside the start is worth points. The hidden package lies in the far north-west corner of the
// lawn.
MissionContent Mission7(CitySite& site) {
  const float x = site.BlockCentre(4), z = site.BlockCentre(1);
  const float lawnEdge = site.blockSize() * 0.5f - site.pavementWidth();  // from the park's centre
  MissionContent m;
  // Two pairs of red barrels on the lawn either side of the long path, just short of the crossing.
  int n = 0;
  for (float side : {-1.0f, 1.0f}) {
    for (float along : {-4.0f, -2.9f}) {
      m.misc.push_back(OnLawn(site.Barrel("ExplosiveBarrel_" + std::to_string(++n), x + side * 2.3f, z + along, true)));
    }
  }

  // The post: on the path beyond the crossing, facing down the park, near enough to the start that
  // each man sets off for the hero as soon as he is out.
  m.spawnPoints.push_back(site.Spot("Mission7Armored", x, z + 16.0f, 180));
  // Spots on the lawn stand on its top, like the props.
  auto onLawn = [&](const std::string& name, float px, float pz, float yaw) {
    json spot = site.Spot(name, px, pz, yaw);
    spot["position"][1] = site.pavementTop();
    return OnLawn(spot);
  };
  m.spawnPoints.push_back(onLawn("Mission7Grenades", x - 2.4f, z - lawnEdge + 2.5f, 0));
  m.spawnPoints.push_back(onLawn("HiddenPackage", x - lawnEdge + 2.0f, z + lawnEdge - 2.0f, 0));

  // The hero at the foot of the path, facing north up it (he turns a quarter to the left when placed).
  m.others.push_back(onLawn("TolvarSpawn", x, z - lawnEdge + 1.0f, 90));
  return m;
}

}  // namespace city
