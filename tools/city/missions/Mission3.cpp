#include "MissionContent.h"

namespace city {

// A treasure hunt in the north-west park. The hero starts at the south end of its north-south path; a
// trail of eight rubies leads up the path to the crossing of the paths, east along the cross path,
// north over the lawn clear of the trees and back west to the path's north end. Two suits guard the
// park from its north gate and walk down the path at him; two red drums stand on the pavement at
// the east end of the cross path for a player who wants the score. The hidden package lies in the lawn's south-west
// corner, behind the start and to the left.
MissionContent Mission3(CitySite& site) {
  const float cx = site.BlockCentre(1), cz = site.BlockCentre(4);
  MissionContent m;
  // The trail, in the park's own frame (x east, z north, from its centre); the lawn reaches 22 m out.
  const float rubies[][2] = {{0, -12}, {0, 0}, {9, 0}, {18, 0}, {18, 9}, {18, 18}, {9, 18}, {0, 18}};
  for (const auto& [x, z] : rubies) m.spawnPoints.push_back(site.Spot("Mission3Ruby", cx + x, cz + z, 0));
  m.spawnPoints.push_back(site.Spot("Mission3Guards", cx, cz + 21, 180));
  m.spawnPoints.push_back(site.Spot("HiddenPackage", cx - 19, cz - 19, 0));

  // Benches along the path, facing it, and the drums on the pavement beyond the cross path's east end.
  int n = 0;
  auto id = [&] { return "_" + std::to_string(++n); };
  for (float z : {-16.0f, 7.0f}) {
    m.misc.push_back(site.Bench("Bench" + id(), cx - 2.4f, cz + z, 90));
    m.misc.push_back(site.Bin("Bin" + id(), cx + 2.2f, cz + z + 1.5f));
  }
  m.misc.push_back(site.Barrel("ExplosiveBarrel" + id(), cx + 23.3f, cz - 2.4f, true));
  m.misc.push_back(site.Barrel("ExplosiveBarrel" + id(), cx + 23.7f, cz - 3.2f, true));

  // Turned a quarter, like the level's own start: the hero faces north up the path.
  m.others.push_back(site.Spot("TolvarSpawn", cx, cz - 21, 90));
  return m;
}

}  // namespace city
