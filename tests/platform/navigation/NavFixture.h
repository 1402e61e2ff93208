#pragma once
// A 100 m square of ground with a few buildings and a yard walled in on every side, shared by the
// navigation tests (built once per test program).
#include <cmath>
#include <memory>
#include <vector>

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace eng::navtest {

// Footprints on the ground, as x0, z0, x1, z1.
struct Footprint {
  float x0, z0, x1, z1;
};

inline const Bounds kBlock = Bounds::FromMinMax({-10, 0, -5}, {10, 8, 5});
inline const Bounds kTower = Bounds::FromMinMax({-30, 0, 10}, {-22, 20, 18});
// The yard: open ground at x, z in (26, 39), closed in by four walls.
inline const Bounds kYardWalls[4] = {
    Bounds::FromMinMax({25, 0, 25}, {40, 3, 26}), Bounds::FromMinMax({25, 0, 39}, {40, 3, 40}),
    Bounds::FromMinMax({25, 0, 25}, {26, 3, 40}), Bounds::FromMinMax({39, 0, 25}, {40, 3, 40})};

inline NavGeometry MakeTown() {
  NavGeometry g;
  g.AddGround(-50, -50, 50, 50);
  g.AddBuilding(kBlock);
  g.AddBuilding(kTower);
  for (const Bounds& wall : kYardWalls) g.AddBuilding(wall);
  return g;
}

inline NavMesh& TownMesh() {
  static std::unique_ptr<NavMesh> mesh = NavMeshBuilder().Build(MakeTown());
  return *mesh;
}

inline Footprint FootprintOf(const Bounds& b, float grow = 0.0f) {
  return {b.Min().x - grow, b.Min().z - grow, b.Max().x + grow, b.Max().z + grow};
}

inline bool Inside(Vector3 p, const Footprint& f) { return p.x > f.x0 && p.x < f.x1 && p.z > f.z0 && p.z < f.z1; }

// Whether the segment a-b passes through the open rectangle (slab test in the ground plane).
inline bool SegmentCrosses(Vector3 a, Vector3 b, const Footprint& f) {
  float t0 = 0.0f, t1 = 1.0f;
  const float d[2] = {b.x - a.x, b.z - a.z}, o[2] = {a.x, a.z};
  const float lo[2] = {f.x0, f.z0}, hi[2] = {f.x1, f.z1};
  for (int k = 0; k < 2; ++k) {
    if (std::fabs(d[k]) < 1e-7f) {
      if (o[k] <= lo[k] || o[k] >= hi[k]) return false;
      continue;
    }
    float ta = (lo[k] - o[k]) / d[k], tb = (hi[k] - o[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 >= t1) return false;
  }
  return true;
}

inline float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace eng::navtest
