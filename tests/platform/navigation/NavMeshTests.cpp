/*
 * Builds navigation meshes from small levels made in code and checks paths, sampled points, ray
 * casts, area marks and the value types that feed them. The query tests take a const mesh from
 * TownMesh or CornerMesh, so they change nothing the others rely on, while the builder tests run
 * Build themselves. Expected positions come from the level's dimensions plus the agent radius and
 * cell size read back from the mesh's own settings, with slack for rounding to cells. Tables of
 * named cases run under SCOPED_TRACE, so a failure tells which row it came from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "NavFixture.h"
#include "platform/base/Log.h"

namespace eng {
namespace {

using namespace navtest;

TEST(NavMeshBuilderTest, TownBuildsAsSeveralTilesAndReportsProgress) {
  std::vector<float> progress;
  // The callback appends each fraction as it arrives, so the vector keeps the order of the
  // reports. The sorted check below depends on that: repeated values pass, a step backwards does
  // not.
  auto mesh = NavMeshBuilder().Build(MakeTown(), [&](float f) { progress.push_back(f); });
  ASSERT_NE(mesh, nullptr);
  // A build in one piece could also have polygons; only the tile count shows that the level was
  // split.
  EXPECT_GT(mesh->TileCount(), 4);
  EXPECT_GT(mesh->PolygonCount(), 0);
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST(NavMeshBuilderTest, RejectsEmptyGeometryAndUnusableSettings) {
  // Must exist before the builds to catch their messages. The count of 2 at the end means one
  // message for each refusal, so a silent failure and a doubled message both fail.
  LogCapture log;
  EXPECT_EQ(NavMeshBuilder().Build(NavGeometry{}), nullptr);
  NavMeshSettings bad;
  // The town itself builds with default settings, so this refusal can only come from the cell
  // size.
  bad.cellSize = 0.0f;
  EXPECT_EQ(NavMeshBuilder(bad).Build(MakeTown()), nullptr);
  EXPECT_EQ(log.Count("[NavMeshBuilder]"), 2);
}

TEST(NavMeshTest, PathsGoAroundBuildingsNeverThroughThem) {
  const NavMesh& mesh = TownMesh();
  const float radius = mesh.Settings().agentRadius;
  struct Case {
    const char* name;
    Vector3 start, end;
  };
  const Case cases[] = {
      {"across the block", {-20, 0, 0}, {20, 0, 0}},
      {"along the block's long side", {0, 0, -15}, {0, 0, 15}},
      {"past the tower", {-40, 0, 14}, {-12, 0, 14}},
      {"diagonal past both", {-45, 0, 25}, {15, 0, -20}},
  };
  // Half a radius of margin makes a path that scrapes along a wall fail, while one kept a full
  // radius away still has the other half to spare.
  const Footprint keepOut[] = {FootprintOf(kBlock, radius * 0.5f), FootprintOf(kTower, radius * 0.5f)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as the opposite of what is expected, so a search that leaves the status unwritten
    // fails.
    NavPathStatus status = NavPathStatus::Invalid;
    const std::vector<Vector3> path = mesh.FindPath(c.start, c.end, &status);
    ASSERT_EQ(status, NavPathStatus::Complete);
    ASSERT_GE(path.size(), 2u);
    EXPECT_LT(Flat(path.front(), c.start), 0.05f);
    EXPECT_LT(Flat(path.back(), c.end), 0.05f);
    // Whole segments are tested, since two corners can both lie outside a building while the line
    // between them cuts through it. Writing i + 1 < size also keeps the unsigned arithmetic from
    // wrapping on an empty path.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      for (const Footprint& f : keepOut) EXPECT_FALSE(SegmentCrosses(path[i], path[i + 1], f)) << "segment " << i;
    }
  }
  // Going round the block takes a corner at least.
  EXPECT_GT(mesh.FindPath({-20, 0, 0}, {20, 0, 0}).size(), 2u);
}

TEST(NavMeshTest, UnreachableAndOffMeshEndsAreReported) {
  const NavMesh& mesh = TownMesh();
  // Preset to Complete for the same reason: Invalid has to be written by the search. It then stays
  // Invalid up to the next call, which must in turn write Partial.
  NavPathStatus status = NavPathStatus::Complete;
  EXPECT_TRUE(mesh.FindPath({0, 0, -20}, {300, 0, 300}, &status).empty());
  EXPECT_EQ(status, NavPathStatus::Invalid);

  // The walled yard is walkable but cut off: the path stops short, outside the walls.
  const std::vector<Vector3> path = mesh.FindPath({0, 0, -20}, {32, 0, 32}, &status);
  EXPECT_EQ(status, NavPathStatus::Partial);
  ASSERT_FALSE(path.empty());
  EXPECT_FALSE(Inside(path.back(), FootprintOf(Bounds::FromMinMax({25, 0, 25}, {40, 3, 40}))));
}

TEST(NavMeshTest, SamplePositionAndIsOnMesh) {
  const NavMesh& mesh = TownMesh();
  const Footprint block = FootprintOf(kBlock);
  struct Case {
    const char* name;
    Vector3 point;
    float maxDistance;
    bool found;
    bool onMesh;
  };
  // The block's long wall stands at z = 5. From z = 3 the mesh is 2 m plus the agent radius away,
  // within the 5 m allowed; from z = 0 it is more than 5 m away, beyond the 2 m allowed. Height
  // counts as well: 0.2 m above open ground is found, 10 m above it is not.
  const Case cases[] = {
      {"open ground", {20, 0.2f, 20}, 1.0f, true, true},
      {"inside the block snaps to the pavement", {0, 0, 3}, 5.0f, true, false},
      {"inside the block, too far from the edge", {0, 0, 0}, 2.0f, false, false},
      {"on the block's roof", {0, 8, 0}, 1.0f, false, false},
      {"high above the ground", {20, 10, 20}, 1.0f, false, false},
      {"outside the level", {70, 0, 0}, 5.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Vector3> p = mesh.SamplePosition(c.point, c.maxDistance);
    ASSERT_EQ(p.has_value(), c.found);
    EXPECT_EQ(mesh.IsOnMesh(c.point), c.onMesh);
    // Rows that expect nothing end here; the checks below read the found point.
    if (!p) continue;
    EXPECT_LE(Vector3::Distance(*p, c.point), c.maxDistance);
    EXPECT_FALSE(Inside(*p, block));
    // A sampled point has to count as on the mesh even when the point asked about did not.
    EXPECT_TRUE(mesh.IsOnMesh(*p));
  }
  // Dereferenced unchecked because the second row asked the same question, and its ASSERT would
  // have left the test had there been no answer.
  const Vector3 snapped = *mesh.SamplePosition({0, 0, 3}, 5.0f);
  // Clear of the wall by the agent radius, rounded out to whole cells.
  EXPECT_GE(snapped.z, 5.0f + mesh.Settings().agentRadius - 0.05f);
  EXPECT_LE(snapped.z, 5.0f + mesh.Settings().agentRadius + 2 * mesh.Settings().cellSize);
  EXPECT_NEAR(snapped.y, 0.0f, 0.15f);
}

TEST(NavMeshTest, RaycastStopsAtTheMeshEdge) {
  const NavMesh& mesh = TownMesh();
  NavRaycastHit hit;
  EXPECT_TRUE(mesh.Raycast({-20, 0, 0}, {20, 0, 0}, &hit));
  // The block's near wall is at x = -10 and the ray travels toward +x, so it stops one agent
  // radius short of that, or up to two cells earlier through rounding.
  EXPECT_LE(hit.position.x, -10.0f - mesh.Settings().agentRadius + 0.05f);
  EXPECT_GE(hit.position.x, -10.0f - mesh.Settings().agentRadius - 2 * mesh.Settings().cellSize);
  EXPECT_NEAR(hit.distance, Flat(hit.position, {-20, 0, 0}), 1e-3f);
  // The normal points back against the ray, out of the edge that was hit.
  EXPECT_LT(hit.normal.x, -0.9f);

  // The same hit object is passed again, so an unobstructed cast must overwrite the old position
  // with the ray's end and clear the old normal.
  EXPECT_FALSE(mesh.Raycast({-20, 0, 30}, {20, 0, 30}, &hit));
  EXPECT_LT(Flat(hit.position, {20, 0, 30}), 1e-3f);
  EXPECT_EQ(hit.normal, Vector3{});

  EXPECT_TRUE(mesh.Raycast({0, 0, 0}, {0, 0, 20}, &hit)) << "a start inside a building is blocked at once";
  EXPECT_FLOAT_EQ(hit.distance, 0.0f);
}

TEST(NavMeshTest, MarkedGroundIsOfItsKindAndWeightedSearchesKeepOffIt) {
  const NavMesh* marked = &CornerMesh(true);
  // The same corner without marks serves as the control: whatever is walkable there reads as the
  // default area.
  const NavMesh* plain = &CornerMesh(false);

  struct Place {
    const char* name;
    Vector3 point;
    int markedArea, plainArea;
  };
  // Crossing the kerb in x shows how narrow its strip is: road at -21, kerb at -19.5, default
  // again at -19. The last row lies 30 cm inside a wall at z = 25 and must give -1, so AreaAt does
  // not reach out to the nearest mesh as SamplePosition does.
  const Place places[] = {
      {"the street", {0, 0, 35}, kRoadArea, kNavAreaDefault},
      {"the street beside the kerb", {-21, 0, 0}, kRoadArea, kNavAreaDefault},
      {"the pavement", {-16, 0.15f, 0}, kNavAreaDefault, kNavAreaDefault},
      {"the pavement beside the kerb", {-19.5f, 0.15f, 0}, kKerbArea, kNavAreaDefault},
      {"the pavement a metre in from the kerb", {-19.0f, 0.15f, 0}, kNavAreaDefault, kNavAreaDefault},
      {"the pavement beside the kerb at the arm's end", {-16, 0.15f, 19.5f}, kKerbArea, kNavAreaDefault},
      {"inside the building", {0, 0, 0}, -1, -1},
      {"inside the building, 30 cm from its wall", {0, 0, 24.7f}, -1, -1},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(marked->AreaAt(p.point), p.markedArea);
    EXPECT_EQ(plain->AreaAt(p.point), p.plainArea);
  }
  // The mesh's edge beside the building, where the nearest point of the mesh lies: still the street.
  const std::optional<Vector3> edge = marked->SamplePosition({0, 0, 24}, 3.0f);
  ASSERT_TRUE(edge.has_value());
  EXPECT_EQ(marked->AreaAt(*edge), kRoadArea);

  NavQueryFilter dearRoad;
  dearRoad.SetAreaCost(kRoadArea, 10.0f);
  struct Walk {
    const char* name;
    const NavMesh* mesh;
    const NavQueryFilter* filter;
    Vector3 start, end;
    float minOff, maxOff;  // metres off the pavement
  };
  const Vector3 westTip{-16, 0.15f, 18}, eastTip{16, 0.15f, 18}, acrossTheStreet{35, 0.15f, 18};
  // With the road at ten times the cost, the walk from tip to tip stays wholly on the pavement. On
  // the unmarked mesh the same filter finds no road to charge for, so the short cut remains. The
  // last goal lies over the street and some road is unavoidable: 9 to 11.5 m allows a crossing but
  // not the 20 m or more of the shortest path.
  const Walk walks[] = {
      {"tip to tip, shortest", marked, nullptr, westTip, eastTip, 20.0f, 60.0f},
      {"tip to tip, road dear", marked, &dearRoad, westTip, eastTip, 0.0f, 0.0f},
      {"tip to tip, road dear on an unmarked mesh", plain, &dearRoad, westTip, eastTip, 20.0f, 60.0f},
      {"across the street, shortest", marked, nullptr, westTip, acrossTheStreet, 20.0f, 60.0f},
      {"across the street, road dear", marked, &dearRoad, westTip, acrossTheStreet, 9.0f, 11.5f},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.name);
    NavPathStatus status = NavPathStatus::Invalid;
    const std::vector<Vector3> path = w.mesh->FindPath(w.start, w.end, &status, w.filter);
    ASSERT_EQ(status, NavPathStatus::Complete);
    EXPECT_LT(Flat(path.back(), w.end), 0.05f);
    const float off = OffPavement(path);
    EXPECT_GE(off, w.minOff);
    EXPECT_LE(off, w.maxOff);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      EXPECT_FALSE(SegmentCrosses(path[i], path[i + 1], FootprintOf(kYardBuilding))) << "segment " << i;
    }
    // The buffered form gives the same path.
    std::vector<Vector3> again{{1, 2, 3}};
    // The buffer starts with a stray point, so appending to it instead of replacing its contents
    // would fail the comparison.
    EXPECT_EQ(w.mesh->FindPath(w.start, w.end, again, w.filter), status);
    EXPECT_EQ(again, path);
  }
}

TEST(NavQueryFilterTest, CostsAreAtLeastOneAndOnlyForRealAreas) {
  NavQueryFilter f;
  EXPECT_FALSE(f.Weighted());
  struct Case {
    int area;
    float set, read;
  };
  // Costs below one, and NaN, read back as 1. The rows share one filter, so the costs of 10 and
  // 2.5 are still set when Weighted is asked afterwards.
  const Case cases[] = {
      {1, 10.0f, 10.0f}, {kNavAreaLast, 2.5f, 2.5f}, {2, 0.5f, 1.0f}, {3, NAN, 1.0f}, {kNavAreaDefault, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    f.SetAreaCost(c.area, c.set);
    EXPECT_EQ(f.AreaCost(c.area), c.read);
  }
  EXPECT_TRUE(f.Weighted());
  // Areas outside the range are ignored without breaking the chain of calls, and reading them
  // gives the neutral cost of 1.
  f.SetAreaCost(-1, 5.0f).SetAreaCost(kNavAreaCount, 5.0f);
  EXPECT_EQ(f.AreaCost(-1), 1.0f);
  EXPECT_EQ(f.AreaCost(kNavAreaCount), 1.0f);

  NavGeometry g;
  // Refused in turn for a default first area, a second area one past the range and a zero width.
  // The size check then shows that refused borders were not stored.
  EXPECT_FALSE(g.AddAreaBorder({kNavAreaDefault, 2, 1.0f}));
  EXPECT_FALSE(g.AddAreaBorder({1, kNavAreaCount, 1.0f}));
  EXPECT_FALSE(g.AddAreaBorder({1, 2, 0.0f}));
  EXPECT_TRUE(g.AddAreaBorder({1, 2, 0.5f}));
  EXPECT_EQ(g.AreaBorders().size(), 1u);
  EXPECT_FALSE(g.AddAreaVolume({{}, {1, 1, 1}, 0.0f, kNavAreaCount}));
  EXPECT_FALSE(g.AddAreaVolume({{}, {1, 1, 1}, 0.0f, -1}));
  EXPECT_TRUE(g.AddAreaVolume({{}, {1, 1, 1}, 0.0f, kNavAreaLast}));
  EXPECT_EQ(g.AreaVolumes().size(), 1u);
}

TEST(NavGeometryTest, BoxFacesPointOutwards) {
  NavGeometry g;
  const Bounds box = Bounds::FromMinMax({0, 0, 0}, {2, 3, 4});
  g.AddBox(box, true);
  ASSERT_EQ(g.TriangleCount(), 12);
  const auto& v = g.Vertices();
  const auto& idx = g.Indices();
  int walkable = 0;
  for (int t = 0; t < 12; ++t) {
    Vector3 p[3];
    // Three indices make a triangle and three floats a vertex. For t = 2, k = 1 the index is
    // idx[7]; if that is 5, the coordinates are v[15], v[16] and v[17].
    for (int k = 0; k < 3; ++k) p[k] = {v[idx[t * 3 + k] * 3], v[idx[t * 3 + k] * 3 + 1], v[idx[t * 3 + k] * 3 + 2]};
    // The winding decides which way the cross product points. The box is convex, so a face looks
    // outwards exactly when its normal agrees with the direction from the box's centre to the
    // face.
    const Vector3 n = Vector3::Cross(p[1] - p[0], p[2] - p[0]);
    const Vector3 centre = (p[0] + p[1] + p[2]) / 3.0f;
    EXPECT_GT(Vector3::Dot(n, centre - box.center), 0.0f) << "triangle " << t;
    walkable += g.Walkable()[t];
  }
  EXPECT_EQ(walkable, 2) << "only the top";
}

}  // namespace
}  // namespace eng
