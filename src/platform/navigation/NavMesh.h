#pragma once
// A built (or loaded) navigation mesh and the queries on it. Queries are not thread-safe: they share
// one search state, so call them from the thread that steps the game.
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/navigation/NavQueryFilter.h"

namespace eng {

enum class NavPathStatus {
  Complete,  // the path ends at the requested end point (snapped to the mesh)
  Partial,   // the end cannot be reached; the path ends at the nearest reachable point
  Invalid,   // the start or the end is too far from the mesh
};

struct NavRaycastHit {
  Vector3 position;       // where the walk stopped (the end point when nothing was hit)
  Vector3 normal;         // the edge's normal in the ground plane; zero when nothing was hit
  float distance = 0.0f;  // horizontal distance from the start to `position`
};

class NavMesh {
 public:
  struct Impl;

  explicit NavMesh(std::unique_ptr<Impl> impl);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The corners of the straight path, the start and end included. Start and end are snapped to the
  // mesh within the placement reach (2 m across, 4 m up or down). Empty when Invalid. The path is the
  // cheapest under the filter (the shortest without one).
  std::vector<Vector3> FindPath(Vector3 start, Vector3 end, NavPathStatus* status = nullptr,
                                const NavQueryFilter* filter = nullptr) const;
  // The same into `path` (cleared first), with the search's buffers kept from call to call: for
  // figures that plan again and again.
  NavPathStatus FindPath(Vector3 start, Vector3 end, std::vector<Vector3>& path,
                         const NavQueryFilter* filter = nullptr) const;
  // The nearest point on the mesh no further than maxDistance, or nothing. A point inside a building
  // gives the pavement next to it.
  std::optional<Vector3> SamplePosition(Vector3 point, float maxDistance) const;
  // Walks from start (snapped to the mesh within the agent radius) towards end over the mesh, along a
  // line in the ground plane. True when an edge of the mesh stops the walk before the end, or when
  // the start is off the mesh (hit at the start).
  bool Raycast(Vector3 start, Vector3 end, NavRaycastHit* hit = nullptr) const;
  // Whether the point stands over the mesh, within maxVertical of its surface.
  bool IsOnMesh(Vector3 point, float maxVertical = 0.5f) const;
  // The kind of ground (NavAreaVolume) of the polygon the point stands over (or on the edge of),
  // within maxVertical of its surface; -1 off the mesh.
  int AreaAt(Vector3 point, float maxVertical = 0.5f) const;

  int TileCount() const;
  int PolygonCount() const;
  // The surface of every walkable polygon as triangles (three corners each, clockwise from above,
  // on the detail surface), for drawing the mesh. `polygons`, when given, receives one number per
  // triangle telling which polygon it belongs to (0, 1, 2, ... over the whole mesh).
  std::vector<Vector3> DebugTriangles(std::vector<int>* polygons = nullptr) const;
  const NavMeshSettings& Settings() const;
  Bounds GetBounds() const;

  Impl& GetImpl() { return *impl_; }
  const Impl& GetImpl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
