#pragma once
// A 100 m square of ground with a few buildings and a yard walled in on every side, shared by the
// navigation tests (built once per test program).
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace eng::navtest {

inline float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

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

// A street corner: ground at 0 as road, and a U of pavement 0.15 m up round a building, open to the
// north. Its two arms (x in (-20, -12) and (12, 20), z in (-20, 20)) are joined by the base at
// z in (-20, -12); the building reaches past the arms' ends, so between the arms' tips the road goes
// round its north side (about 40 m), the pavement round its south side (about 100 m). Across a
// 10 m street to the east lies another pavement, x in (30, 40).
inline constexpr int kRoadArea = 3;
inline constexpr int kKerbArea = 4;  // the pavement within 0.75 m of the road
inline const Footprint kPavementU[4] = {{-20, -20, -12, 20}, {12, -20, 20, 20}, {-20, -20, 20, -12}, {30, -20, 40, 20}};
inline const Bounds kYardBuilding = Bounds::FromMinMax({-12, 0, -12}, {12, 10, 25});

// Without the building the U holds a yard of road, and the road between the tips is 24 m straight.
inline NavGeometry MakeCorner(bool markRoads, bool building = true) {
  NavGeometry g;
  g.AddGround(-50, -50, 50, 50);
  for (const Footprint& f : kPavementU) g.AddBox(Bounds::FromMinMax({f.x0, 0, f.z0}, {f.x1, 0.15f, f.z1}));
  if (building) g.AddBuilding(kYardBuilding);
  // The road is the ground up to 0.12 above 0: the pavement's top is not.
  if (markRoads) {
    g.AddAreaVolume({{0, -0.44f, 0}, {51, 0.56f, 51}, 0.0f, kRoadArea});
    g.AddAreaBorder({kRoadArea, kKerbArea, 0.75f});
  }
  return g;
}

inline bool OnPavement(Vector3 p, float slack = 0.05f) {
  for (const Footprint& f : kPavementU) {
    if (p.x > f.x0 - slack && p.x < f.x1 + slack && p.z > f.z0 - slack && p.z < f.z1 + slack) return true;
  }
  return false;
}

inline NavMesh& CornerMesh(bool markRoads, bool building = true) {
  static std::unique_ptr<NavMesh> meshes[2][2];
  std::unique_ptr<NavMesh>& mesh = meshes[markRoads][building];
  if (!mesh) mesh = NavMeshBuilder().Build(MakeCorner(markRoads, building));
  return *mesh;
}

// How far the path runs off the pavement, sampled every 10 cm across the ground.
inline float OffPavement(const std::vector<Vector3>& path) {
  float off = 0.0f;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const float length = Flat(path[i], path[i + 1]);
    const int steps = std::max(1, static_cast<int>(length / 0.1f));
    for (int k = 0; k < steps; ++k) {
      const Vector3 p = Vector3::Lerp(path[i], path[i + 1], (k + 0.5f) / static_cast<float>(steps));
      if (!OnPavement(p, 0.3f)) off += length / static_cast<float>(steps);
    }
  }
  return off;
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

}  // namespace eng::navtest
