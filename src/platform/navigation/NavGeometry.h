#pragma once
// The input of a navigation mesh build: triangles in world units (Y up), boxes that no agent may
// stand in (building footprints) and volumes that give the ground in them a kind (roads). A building
// is usually both of the first two: its box goes in as triangles, so its walls block, and as a
// blocker, so its roof and the ground inside it never become walkable islands.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/Math.h"

namespace eng {

// A box agents may not stand in, turning about Y by `yawDegrees` (0 for an axis-aligned box).
struct NavBlocker {
  Vector3 center;
  Vector3 extents;  // half size
  float yawDegrees = 0.0f;
};

// The kinds of ground a polygon of the mesh can be, so that searches may weigh them (NavQueryFilter).
// Ground outside every area volume is kNavAreaDefault; volumes give the numbers 1 to kNavAreaLast.
inline constexpr int kNavAreaDefault = 0;
inline constexpr int kNavAreaLast = 31;
inline constexpr int kNavAreaCount = kNavAreaLast + 1;

// Walkable ground inside the box (turning about Y by `yawDegrees`) whose surface lies between the
// box's bottom and top becomes `area`. Where volumes overlap the one added last wins.
struct NavAreaVolume {
  Vector3 center;
  Vector3 extents;  // half size
  float yawDegrees = 0.0f;
  int area = kNavAreaDefault;
};

// Ground of the default kind within `width` of ground of `area` (walking across the surface, kerbs
// included) becomes `borderArea`: the strip of pavement along a road, so that searches may keep
// figures off the kerb's edge as well as off the road.
struct NavAreaBorder {
  int area = kNavAreaDefault;
  int borderArea = kNavAreaDefault;
  float width = 0.0f;
};

class NavGeometry {
 public:
  // A triangle whose up side is the one seen with a, b, c in clockwise order from above (the
  // left-hand rule). A non-walkable triangle still blocks (a car roof, a fence top).
  void AddTriangle(Vector3 a, Vector3 b, Vector3 c, bool walkable = true);
  // A flat quad at height y over [x0, x1] × [z0, z1], facing up.
  void AddGround(float x0, float z0, float x1, float z1, float y = 0.0f);
  // The six faces of an axis-aligned box, facing outwards; the top is walkable when asked.
  void AddBox(const Bounds& box, bool walkableTop = true);
  void AddBlocker(const Bounds& box) { blockers_.push_back({box.center, box.extents, 0.0f}); }
  void AddBlocker(const NavBlocker& blocker) { blockers_.push_back(blocker); }
  // False (and nothing added) when the area is outside 0 .. kNavAreaLast.
  bool AddAreaVolume(const NavAreaVolume& volume);
  // Borders are marked after every volume, in the order added. False (and nothing added) when an
  // area is outside 1 .. kNavAreaLast or the width is not positive.
  bool AddAreaBorder(const NavAreaBorder& border);
  // A solid box that is also a blocker: the usual building.
  void AddBuilding(const Bounds& box) {
    AddBox(box);
    AddBlocker(box);
  }

  const std::vector<float>& Vertices() const { return vertices_; }    // x, y, z per vertex
  const std::vector<int>& Indices() const { return indices_; }        // three per triangle
  const std::vector<uint8_t>& Walkable() const { return walkable_; }  // one per triangle
  const std::vector<NavBlocker>& Blockers() const { return blockers_; }
  const std::vector<NavAreaVolume>& AreaVolumes() const { return areaVolumes_; }
  const std::vector<NavAreaBorder>& AreaBorders() const { return areaBorders_; }
  int TriangleCount() const { return static_cast<int>(walkable_.size()); }
  bool Empty() const { return walkable_.empty(); }
  // Bounds of every vertex (zero bounds when empty).
  Bounds GetBounds() const;
  // Limits the build to this box (a stray triangle far below the level would otherwise stretch
  // every tile's height range). Without it the build covers GetBounds().
  void SetBuildBounds(const Bounds& box) { buildBounds_ = box; }
  const std::optional<Bounds>& BuildBounds() const { return buildBounds_; }

 private:
  int AddVertex(Vector3 v);

  std::vector<float> vertices_;
  std::vector<int> indices_;
  std::vector<uint8_t> walkable_;
  std::vector<NavBlocker> blockers_;
  std::vector<NavAreaVolume> areaVolumes_;
  std::vector<NavAreaBorder> areaBorders_;
  std::optional<Bounds> buildBounds_;
};

}  // namespace eng
