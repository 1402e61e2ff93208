/*
 * Answers path, nearest point, walk and ground kind questions on a finished Detour mesh. Each
 * query first snaps its point to a polygon with a box search, then works from that polygon's
 * reference, where 0 means nothing was found. The queries share the one Detour query object, and
 * path searches also share two scratch buffers, so calls must not overlap. The counting and
 * drawing methods read the mesh's tiles directly, skipping the slots that hold no tile.
 */
#include "platform/navigation/NavMesh.h"

#include <DetourCommon.h>

#include <cfloat>
#include <cmath>
#include <utility>

#include "platform/navigation/NavMeshImpl.h"

namespace eng {
namespace {

// Serves both as the search's node pool size and as the longest polygon path. A search that runs
// out of nodes still succeeds with its best path so far, which FindPath then reports as Partial.
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxStraightPath = 1024;

// Detour takes points as three consecutive floats, so this relies on x, y and z lying side by side
// in Vector3, as do the &s.x style output arguments below.
const float* P(const Vector3& v) { return &v.x; }
Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

NavMesh::Impl::Impl() {
  filter.setIncludeFlags(kNavPolyWalkable);
  filter.setExcludeFlags(0);
}

NavMesh::Impl::~Impl() {
  // The query points into the mesh, so it goes first. Both calls accept null, which covers an Impl
  // whose Init or InitQuery failed or never ran.
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

bool NavMesh::Impl::Init(const dtNavMeshParams& params) {
  mesh = dtAllocNavMesh();
  return mesh && dtStatusSucceed(mesh->init(&params));
}

bool NavMesh::Impl::InitQuery() {
  // The mesh must be initialised before this, since the query binds to it.
  query = dtAllocNavMeshQuery();
  return query && dtStatusSucceed(query->init(mesh, kMaxPathPolys));
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

std::vector<Vector3> NavMesh::FindPath(Vector3 start, Vector3 end, NavPathStatus* status,
                                       const NavQueryFilter* filter) const {
  std::vector<Vector3> path;
  const NavPathStatus st = FindPath(start, end, path, filter);
  if (status) *status = st;
  return path;
}

NavPathStatus NavMesh::FindPath(Vector3 start, Vector3 end, std::vector<Vector3>& path,
                                const NavQueryFilter* filter) const {
  path.clear();
  const dtNavMeshQuery& q = *impl_->query;
  dtQueryFilter weighted;
  if (filter) ToDetourFilter(*filter, weighted);
  // `weighted` is declared outside the branch because f refers to it for the rest of the search.
  const dtQueryFilter& f = filter ? weighted : impl_->filter;
  dtPolyRef startRef = 0, endRef = 0;
  Vector3 s, e;
  q.findNearestPoly(P(start), kNavPlacementReach, &f, &startRef, &s.x);
  q.findNearestPoly(P(end), kNavPlacementReach, &f, &endRef, &e.x);
  if (!startRef || !endRef) return NavPathStatus::Invalid;

  // One search at a time (the query is not thread-safe either), so the buffers are shared.
  std::vector<dtPolyRef>& polys = impl_->pathPolys;
  std::vector<float>& corners = impl_->pathCorners;
  polys.resize(kMaxPathPolys);
  corners.resize(kMaxStraightPath * 3);
  int polyCount = 0;
  dtStatus st = q.findPath(startRef, endRef, P(s), P(e), &f, polys.data(), &polyCount, kMaxPathPolys);
  if (dtStatusFailed(st) || polyCount == 0) return NavPathStatus::Invalid;
  // Detour reports an unreachable goal as success, with a path to the polygon it got closest to,
  // so the last polygon has to be compared with the goal's.
  const bool partial = polys[polyCount - 1] != endRef;
  // A partial search ends in the polygon nearest the goal; aim at the closest point of it.
  if (partial) q.closestPointOnPoly(polys[polyCount - 1], P(end), &e.x, nullptr);

  int cornerCount = 0;
  st = q.findStraightPath(P(s), P(e), polys.data(), polyCount, corners.data(), nullptr, nullptr, &cornerCount,
                          kMaxStraightPath, 0);
  if (dtStatusFailed(st) || cornerCount == 0) return NavPathStatus::Invalid;
  path.reserve(cornerCount);
  for (int i = 0; i < cornerCount; ++i) path.push_back(V(&corners[i * 3]));
  return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

std::optional<Vector3> NavMesh::SamplePosition(Vector3 point, float maxDistance) const {
  // The negated test turns away NaN as well as negative distances.
  if (!(maxDistance >= 0.0f)) return std::nullopt;
  // A distance of 0 still needs a box with some size, so a point lying on the mesh can be found.
  const float reach = std::max(maxDistance, 0.01f);
  const float half[3] = {reach, reach, reach};
  dtPolyRef ref = 0;
  Vector3 nearest;
  impl_->query->findNearestPoly(P(point), half, &impl_->filter, &ref, &nearest.x);
  // The search box reaches further at its corners than the distance asked for: with a reach of 1,
  // a point offset by 0.9 in both x and z is in the box but about 1.27 away.
  if (!ref || Vector3::Distance(nearest, point) > reach) return std::nullopt;
  return nearest;
}

bool NavMesh::Raycast(Vector3 start, Vector3 end, NavRaycastHit* hit) const {
  const dtNavMeshQuery& q = *impl_->query;
  dtPolyRef startRef = 0;
  Vector3 s;
  const float half[3] = {impl_->settings.agentRadius, impl_->settings.agentHeight, impl_->settings.agentRadius};
  q.findNearestPoly(P(start), half, &impl_->filter, &startRef, &s.x);
  if (!startRef) {
    if (hit) *hit = {start, {}, 0.0f};
    return true;
  }
  float t = 0.0f;
  Vector3 normal;
  dtPolyRef polys[256];
  int polyCount = 0;
  q.raycast(startRef, P(s), P(end), &impl_->filter, &t, &normal.x, polys, &polyCount, 256);
  // Detour leaves t at FLT_MAX when the walk gets to the end; otherwise t is the fraction of the
  // way from s to the wall.
  const bool blocked = t != FLT_MAX;
  Vector3 at = blocked ? Vector3::LerpUnclamped(s, end, t) : end;
  // The walk ignores height, so the point found on the line may float above or sink below the
  // ground. The last polygon visited supplies the surface height; if it has none there, the line's
  // height stays.
  if (polyCount > 0) {
    float h = at.y;
    if (dtStatusSucceed(q.getPolyHeight(polys[polyCount - 1], P(at), &h))) at.y = h;
  }
  if (hit) {
    // Measured from the snapped start, not from the one passed in.
    const float dx = at.x - s.x, dz = at.z - s.z;
    *hit = {at, blocked ? normal : Vector3{}, std::sqrt(dx * dx + dz * dz)};
  }
  return blocked;
}

namespace {

// The polygon nearest below or above a point, within a cell sideways and `reach` up or down.
struct PolyUnder {
  dtPolyRef ref = 0;
  Vector3 nearest;
  bool over = false;  // the point lies over the polygon, not beside it
};

PolyUnder FindPolyUnder(const dtNavMeshQuery& query, const dtQueryFilter& filter, float cellSize, Vector3 point,
                        float reach) {
  const float half[3] = {cellSize, reach, cellSize};
  PolyUnder found;
  query.findNearestPoly(P(point), half, &filter, &found.ref, &found.nearest.x, &found.over);
  return found;
}

}  // namespace

bool NavMesh::IsOnMesh(Vector3 point, float maxVertical) const {
  const float reach = std::max(maxVertical, 0.01f);
  const PolyUnder poly = FindPolyUnder(*impl_->query, impl_->filter, impl_->settings.cellSize, point, reach);
  // The search compares the box with polygon bounds, so a sloping polygon can be found although
  // its surface at this point is further off than `reach`; hence the second height test.
  return poly.ref && poly.over && std::fabs(poly.nearest.y - point.y) <= reach;
}

int NavMesh::AreaAt(Vector3 point, float maxVertical) const {
  const float reach = std::max(maxVertical, 0.01f);
  const auto [ref, nearest, over] = FindPolyUnder(*impl_->query, impl_->filter, impl_->settings.cellSize, point, reach);
  if (!ref || std::fabs(nearest.y - point.y) > reach) return -1;
  // A point on a polygon's edge (where SamplePosition may put one) counts as on it.
  constexpr float kOnEdge = 0.01f;
  if (!over && std::hypot(nearest.x - point.x, nearest.z - point.z) > kOnEdge) return -1;
  unsigned char area = 0;
  if (dtStatusFailed(impl_->mesh->getPolyArea(ref, &area))) return -1;
  return FromDetourArea(area);
}

int NavMesh::TileCount() const {
  const dtNavMesh* m = impl_->mesh;
  int count = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* tile = m->getTile(i);
    if (tile && tile->header && tile->dataSize > 0) ++count;
  }
  return count;
}

int NavMesh::PolygonCount() const {
  const dtNavMesh* m = impl_->mesh;
  int count = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* tile = m->getTile(i);
    if (tile && tile->header) count += tile->header->polyCount;
  }
  return count;
}

std::vector<Vector3> NavMesh::DebugTriangles(std::vector<int>* polygons) const {
  std::vector<Vector3> out;
  if (polygons) polygons->clear();
  int polygon = 0;
  const dtNavMesh* m = impl_->mesh;
  for (int t = 0; t < m->getMaxTiles(); ++t) {
    const dtMeshTile* tile = m->getTile(t);
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION || !(poly.flags & kNavPolyWalkable)) continue;
      // Numbers only the polygons that are drawn, so the ids have no gaps.
      const int id = polygon++;
      const dtPolyDetail& detail = tile->detailMeshes[i];
      for (unsigned int j = 0; j < detail.triCount; ++j) {
        // Each detail triangle takes four bytes, three corner indices and one of edge flags. In a
        // polygon with four corners, index 5 means detail vertex vertBase + 1.
        const unsigned char* tri = &tile->detailTris[(detail.triBase + j) * 4];
        Vector3 c[3];
        for (int k = 0; k < 3; ++k) {
          // Indices below the polygon's vertex count name its own corners, the rest detail vertices.
          const float* v = tri[k] < poly.vertCount
                               ? &tile->verts[poly.verts[tri[k]] * 3]
                               : &tile->detailVerts[(detail.vertBase + tri[k] - poly.vertCount) * 3];
          c[k] = V(v);
        }
        // A downward normal means the corners run anticlockwise from above; exchanging two of them
        // turns the triangle over.
        if (Vector3::Cross(c[1] - c[0], c[2] - c[0]).y < 0.0f) std::swap(c[1], c[2]);
        out.insert(out.end(), {c[0], c[1], c[2]});
        if (polygons) polygons->push_back(id);
      }
    }
  }
  return out;
}

const NavMeshSettings& NavMesh::Settings() const { return impl_->settings; }
Bounds NavMesh::GetBounds() const { return impl_->bounds; }

}  // namespace eng
