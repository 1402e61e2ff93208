/*
 * Turns triangles into a tiled Detour mesh by way of Recast's voxel steps. The build area is cut
 * into square tiles, and each goes alone through rasterising, filtering, blocking, erosion, ground
 * marking, regions, contours and polygons before it is added to the mesh. The order of the marking
 * steps decides the result: blockers come before erosion, ground kinds after it, and borders after
 * volumes. Tiles are built with a margin of their neighbours' geometry so that their edges match.
 * A failed step drops the whole build and returns null, never a mesh with holes.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/navigation/NavMeshImpl.h"

namespace eng {
namespace {

// Recast writes its own walkable value into the spans, and MarkAreaBorder recognises default
// ground by comparing with ours, so the two must be equal.
static_assert(kNavDetourDefaultArea == RC_WALKABLE_AREA);

// 32-bit polygon references leave 22 bits for tile and polygon indices once the salt has its 10.
constexpr int kRefIndexBits = 22;

// Passes on only Recast's errors, and as warnings, since Build logs its own error for the step
// that failed.
class RecastLog : public rcContext {
 public:
  RecastLog() : rcContext(true) { enableTimer(false); }

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int) override {
    if (category == RC_LOG_ERROR) Log::Warning(std::string("[NavMeshBuilder] ") + msg);
  }
};

// Owns one tile's intermediate results, so that the early returns and `continue`s in Build release
// them. The free functions accept null, so stages not yet reached do no harm; a member freed early
// must be set to null.
struct TileBuffers {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~TileBuffers() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

bool SettingsUsable(const NavMeshSettings& s) {
  // Phrased as conditions that must hold, so a NaN in one of the compared floats makes the
  // settings unusable.
  return s.cellSize > 0.0f && s.cellHeight > 0.0f && s.agentHeight > 0.0f && s.agentRadius >= 0.0f &&
         s.agentMaxClimb >= 0.0f && s.agentMaxSlope > 0.0f && s.agentMaxSlope < 90.0f && s.tileSize >= 16;
}

// Gives `area` to the walkable spans whose surface lies in the box (turning about Y by yawDegrees)
// between hmin and hmax. Recast marks every cell the box touches; pulling the sides in by half a cell
// rounds the footprint to the nearest cell edges instead of always outwards.
void MarkBox(rcContext& ctx, Vector3 center, Vector3 extents, float yawDegrees, float hmin, float hmax,
             unsigned char area, rcCompactHeightfield& chf) {
  // With 0.3 m cells a half size of 1.0 becomes 0.85. The lower limit of half a cell keeps a thin
  // box from shrinking to nothing or turning inside out: 0.1 becomes 0.15, not -0.05.
  extents.x = std::max(extents.x - chf.cs * 0.5f, chf.cs * 0.5f);
  extents.z = std::max(extents.z - chf.cs * 0.5f, chf.cs * 0.5f);
  if (yawDegrees == 0.0f) {
    const float lo[3] = {center.x - extents.x, hmin, center.z - extents.z};
    const float hi[3] = {center.x + extents.x, hmax, center.z + extents.z};
    rcMarkBoxArea(&ctx, lo, hi, area, chf);
    return;
  }
  const float c = std::cos(yawDegrees * kDeg2Rad), s = std::sin(yawDegrees * kDeg2Rad);
  float verts[12];
  // The corners go round the box in order, as the convex polygon test needs; a crossed order would
  // mark the wrong cells.
  const float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    const float lx = sx[i] * extents.x, lz = sz[i] * extents.z;
    // Left-handed, Y up: a positive yaw turns +Z towards +X.
    verts[i * 3 + 0] = center.x + lx * c + lz * s;
    verts[i * 3 + 1] = hmin;
    verts[i * 3 + 2] = center.z - lx * s + lz * c;
  }
  rcMarkConvexPolyArea(&ctx, verts, 4, hmin, hmax, area, chf);
}

// The null area makes the spans unwalkable. The box is stretched by `margin` up and down because
// voxel surfaces are rounded to whole cell heights, and a roof rounded up would otherwise lie just
// above its own box.
void MarkBlocker(rcContext& ctx, const NavBlocker& b, float margin, rcCompactHeightfield& chf) {
  MarkBox(ctx, b.center, b.extents, b.yawDegrees, b.center.y - b.extents.y - margin, b.center.y + b.extents.y + margin,
          RC_NULL_AREA, chf);
}

// Unlike a blocker, a volume gets no vertical margin: a surface must lie between its bottom and
// top to change kind. Unwalkable spans stay unwalkable, as Recast skips them when marking.
void MarkAreaVolume(rcContext& ctx, const NavAreaVolume& v, rcCompactHeightfield& chf) {
  MarkBox(ctx, v.center, v.extents, v.yawDegrees, v.center.y - v.extents.y, v.center.y + v.extents.y,
          ToDetourArea(v.area), chf);
}

// Widens the border kind over the default ground next to `area`, a cell at a time across the
// surface's connections (so up and down kerbs), as far as the width reaches.
void MarkAreaBorder(const NavAreaBorder& border, rcCompactHeightfield& chf, std::vector<std::array<int, 3>>& frontier,
                    std::vector<std::array<int, 3>>& next) {
  const unsigned char from = ToDetourArea(border.area), to = ToDetourArea(border.borderArea);
  // A width of 1.0 over 0.3 m cells gives 3.33 and so 4 steps. The small subtraction stops a width
  // that is a whole number of cells from gaining a step through float rounding, as when 0.9 / 0.3
  // comes out just above 3.
  const int steps = static_cast<int>(std::ceil(border.width / chf.cs - 1e-4f));
  frontier.clear();
  for (int y = 0; y < chf.height; ++y) {
    for (int x = 0; x < chf.width; ++x) {
      const rcCompactCell& c = chf.cells[x + y * chf.width];
      for (int i = static_cast<int>(c.index), end = static_cast<int>(c.index + c.count); i < end; ++i) {
        // Seeds with all the ground of the source kind, not just its rim; inner spans have no
        // default neighbours and drop out in the first step.
        if (chf.areas[i] == from) frontier.push_back({x, y, i});
      }
    }
  }
  for (int step = 0; step < steps && !frontier.empty(); ++step) {
    next.clear();
    for (const auto& [x, y, i] : frontier) {
      const rcCompactSpan& s = chf.spans[i];
      for (int dir = 0; dir < 4; ++dir) {
        // A connection exists only where an agent can step across, so the border does not leak
        // through walls or over drops. It also means the neighbour cell lies within the grid.
        if (rcGetCon(s, dir) == RC_NOT_CONNECTED) continue;
        const int nx = x + rcGetDirOffsetX(dir), ny = y + rcGetDirOffsetY(dir);
        // The connection holds the neighbour's place within its column, so the column's first span
        // index is added to get its place in the whole array.
        const int ni = static_cast<int>(chf.cells[nx + ny * chf.width].index) + rcGetCon(s, dir);
        // Only default ground changes, so blocked spans and other kinds are left alone. Marking at
        // once also keeps a span from entering the frontier twice.
        if (chf.areas[ni] != kNavDetourDefaultArea) continue;
        chf.areas[ni] = to;
        next.push_back({nx, ny, ni});
      }
    }
    // Swapping instead of copying lets both lists keep their memory from step to step and from
    // tile to tile.
    std::swap(frontier, next);
  }
}

}  // namespace

std::unique_ptr<NavMesh> NavMeshBuilder::Build(const NavGeometry& geometry, const Progress& progress) const {
  const NavMeshSettings& s = settings_;
  if (geometry.Empty()) {
    Log::Error("[NavMeshBuilder] no geometry to build a navigation mesh from");
    return nullptr;
  }
  if (!SettingsUsable(s)) {
    Log::Error(
        "[NavMeshBuilder] unusable navigation settings (sizes must be positive, slope below 90, tile "
        "size at least 16 cells)");
    return nullptr;
  }
  // An explicit build box replaces the geometry's own bounds entirely; triangles outside it are
  // left out of the tiles.
  const Bounds bounds = geometry.BuildBounds().value_or(geometry.GetBounds());
  const Vector3 bmin = bounds.Min(), bmax = bounds.Max();

  int gridW = 0, gridH = 0;
  rcCalcGridSize(&bmin.x, &bmax.x, s.cellSize, &gridW, &gridH);
  // Rounds up so that a partly filled last tile still counts: 250 cells in tiles of 64 give 313 /
  // 64 = 4 tiles.
  const int tilesX = (gridW + s.tileSize - 1) / s.tileSize;
  const int tilesZ = (gridH + s.tileSize - 1) / s.tileSize;
  // The tile count is rounded up to a power of two to find its bits: 30 tiles become 32, which
  // takes 5 bits and leaves 17 for polygons. The lower limit of 1 keeps the logarithm away from
  // zero.
  const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(std::max(1, tilesX * tilesZ)))));
  const int polyBits = kRefIndexBits - tileBits;
  // Ten bits allow 1024 polygons in a tile, so layouts of more than 4096 tiles are refused.
  if (polyBits < 10) {
    Log::Error("[NavMeshBuilder] " + std::to_string(tilesX * tilesZ) +
               " tiles leave too few polygon reference bits; raise the tile size");
    return nullptr;
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so the voxel agent is never smaller or
  // nimbler than the real one. With 0.2 m cell heights, a height of 1.75 takes 9 cells and a climb
  // of 0.5 takes 2; a radius of 0.4 takes 2 cells of 0.3 m.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The settings give the side of a square in cells while Recast wants its area, so 8 becomes 64.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSize;
  // Erosion eats in from the edge of the voxel grid by the agent radius, so the margin must be
  // wider than that or each tile would shrink away from its neighbours. The margin is cut off
  // again when the contours are made.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // Zero turns off the sampling of extra height points; smaller spacings than 0.9 cells count as
  // off.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;

  auto impl = std::make_unique<NavMesh::Impl>();
  impl->settings = s;
  impl->bounds = bounds;
  dtNavMeshParams params{};
  params.orig[0] = bmin.x;
  params.orig[1] = bmin.y;
  params.orig[2] = bmin.z;
  params.tileWidth = s.tileSize * s.cellSize;
  params.tileHeight = s.tileSize * s.cellSize;
  // Detour derives the bit layout of its polygon references from these two limits, so they must
  // use the same split that was checked above.
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  if (!impl->Init(params)) {
    Log::Error("[NavMeshBuilder] Detour rejected the tile layout");
    return nullptr;
  }

  // Sort triangles into the tiles their bounds touch (border included).
  const std::vector<float>& verts = geometry.Vertices();
  const std::vector<int>& tris = geometry.Indices();
  const int triCount = geometry.TriangleCount();
  const float tileWorld = params.tileWidth;
  const float border = cfg.borderSize * s.cellSize;
  std::vector<std::vector<int>> tileTris(static_cast<size_t>(tilesX * tilesZ));
  for (int t = 0; t < triCount; ++t) {
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (int k = 0; k < 3; ++k) {
      const float* v = &verts[tris[t * 3 + k] * 3];
      lo[0] = std::min(lo[0], v[0]);
      hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]);
      hi[1] = std::max(hi[1], v[2]);
    }
    // The border widens the triangle's bounds so that neighbours see it too: with 19.2 m tiles and
    // a 1.5 m border, a triangle ending at x = 19 from the origin reaches 20.5 and also goes into
    // tile 1. After clamping, a triangle wholly outside the grid has its first tile past its last,
    // and the loops skip it.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - border - bmin.x) / tileWorld)));
    const int x1 = std::min(tilesX - 1, static_cast<int>(std::floor((hi[0] + border - bmin.x) / tileWorld)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo[1] - border - bmin.z) / tileWorld)));
    const int z1 = std::min(tilesZ - 1, static_cast<int>(std::floor((hi[1] + border - bmin.z) / tileWorld)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) tileTris[static_cast<size_t>(z * tilesX + x)].push_back(t);
  }

  RecastLog ctx;
  const int vertCount = static_cast<int>(verts.size() / 3);
  const float blockerMargin = s.agentMaxClimb + s.cellHeight;
  std::vector<int> tileIndices;
  std::vector<std::array<int, 3>> frontier, next;
  std::vector<unsigned char> areas;
  const int tileTotal = tilesX * tilesZ;
  int tilesDone = 0;
  for (int tz = 0; tz < tilesZ; ++tz) {
    for (int tx = 0; tx < tilesX; ++tx) {
      const std::vector<int>& mine = tileTris[static_cast<size_t>(tz * tilesX + tx)];
      auto report = [&] {
        ++tilesDone;
        if (progress) progress(static_cast<float>(tilesDone) / static_cast<float>(tileTotal));
      };
      // A tile without triangles adds nothing to the mesh but still counts as progress, so the
      // fraction ends at 1.
      if (mine.empty()) {
        report();
        continue;
      }
      rcConfig tc = cfg;
      // The voxel grid starts one border before the tile proper, matching the extra cells in
      // cfg.width and cfg.height.
      tc.bmin[0] = bmin.x + tx * tileWorld - border;
      tc.bmin[1] = bmin.y;
      tc.bmin[2] = bmin.z + tz * tileWorld - border;
      tc.bmax[0] = bmin.x + (tx + 1) * tileWorld + border;
      tc.bmax[1] = bmax.y;
      tc.bmax[2] = bmin.z + (tz + 1) * tileWorld + border;

      tileIndices.clear();
      areas.assign(mine.size(), RC_NULL_AREA);
      for (size_t i = 0; i < mine.size(); ++i) {
        for (int k = 0; k < 3; ++k) tileIndices.push_back(tris[mine[i] * 3 + k]);
      }
      // Slope decides walkability, but only for triangles the level calls walkable.
      std::vector<unsigned char> slopeAreas(mine.size(), RC_NULL_AREA);
      rcMarkWalkableTriangles(&ctx, tc.walkableSlopeAngle, verts.data(), vertCount, tileIndices.data(),
                              static_cast<int>(mine.size()), slopeAreas.data());
      for (size_t i = 0; i < mine.size(); ++i) {
        // Triangles that are too steep or declared unwalkable keep the null area but are still
        // rasterised, so they go on blocking what is below and beside them.
        if (geometry.Walkable()[mine[i]]) areas[i] = slopeAreas[i];
      }

      TileBuffers b;
      b.solid = rcAllocHeightfield();
      if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, tc.width, tc.height, tc.bmin, tc.bmax, tc.cs, tc.ch) ||
          !rcRasterizeTriangles(&ctx, verts.data(), vertCount, tileIndices.data(), areas.data(),
                                static_cast<int>(mine.size()), *b.solid, tc.walkableClimb)) {
        Log::Error("[NavMeshBuilder] rasterising tile " + std::to_string(tx) + "," + std::to_string(tz) + " failed");
        return nullptr;
      }
      // The order matters: first low obstacles such as kerbs become walkable from the ground
      // beside them, then spans at a drop and spans without headroom lose it again. Run later, the
      // first filter could bring back spans the others had removed.
      rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *b.solid);
      rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *b.solid);
      rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *b.solid);

      b.chf = rcAllocCompactHeightfield();
      if (!b.chf || !rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *b.solid, *b.chf)) {
        Log::Error("[NavMeshBuilder] compacting tile " + std::to_string(tx) + "," + std::to_string(tz) + " failed");
        return nullptr;
      }
      // The solid voxels are no longer needed once compacted. The null keeps the destructor of
      // TileBuffers from freeing them again.
      rcFreeHeightField(b.solid);
      b.solid = nullptr;
      // Blockers go in before erosion so the mesh keeps the agent radius away from them too; roofs
      // and the ground inside a building never become walkable islands.
      for (const NavBlocker& blocker : geometry.Blockers()) MarkBlocker(ctx, blocker, blockerMargin, *b.chf);
      if (!rcErodeWalkableArea(&ctx, tc.walkableRadius, *b.chf)) {
        Log::Error("[NavMeshBuilder] eroding tile " + std::to_string(tx) + "," + std::to_string(tz) + " failed");
        return nullptr;
      }
      // Kinds of ground after the erosion, which only keeps agents from walls: a road beside a
      // pavement is no wall. Regions, and so polygons, never span two kinds.
      for (const NavAreaVolume& volume : geometry.AreaVolumes()) MarkAreaVolume(ctx, volume, *b.chf);
      for (const NavAreaBorder& border : geometry.AreaBorders()) MarkAreaBorder(border, *b.chf, frontier, next);
      // Regions grow along the distance field, so it is computed first, and after the last change
      // to the areas.
      if (!rcBuildDistanceField(&ctx, *b.chf) ||
          !rcBuildRegions(&ctx, *b.chf, tc.borderSize, tc.minRegionArea, tc.mergeRegionArea)) {
        Log::Error("[NavMeshBuilder] building regions of tile " + std::to_string(tx) + "," + std::to_string(tz) +
                   " failed");
        return nullptr;
      }
      b.cset = rcAllocContourSet();
      b.pmesh = rcAllocPolyMesh();
      b.dmesh = rcAllocPolyMeshDetail();
      if (!b.cset || !b.pmesh || !b.dmesh ||
          !rcBuildContours(&ctx, *b.chf, tc.maxSimplificationError, tc.maxEdgeLen, *b.cset) ||
          !rcBuildPolyMesh(&ctx, *b.cset, tc.maxVertsPerPoly, *b.pmesh) ||
          !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, tc.detailSampleDist, tc.detailSampleMaxError, *b.dmesh)) {
        Log::Error("[NavMeshBuilder] building polygons of tile " + std::to_string(tx) + "," + std::to_string(tz) +
                   " failed");
        return nullptr;
      }
      // No polygons is a normal outcome, for instance when blockers cover the whole tile, so the
      // tile is passed over rather than failing the build.
      if (b.pmesh->npolys == 0) {
        report();
        continue;
      }
      // Polygons name their vertices by 16-bit numbers, with 0xffff reserved for an unused corner,
      // and polygon numbers must fit the reference bits left for them.
      if (b.pmesh->nverts >= 0xffff || b.pmesh->npolys > params.maxPolys) {
        Log::Error("[NavMeshBuilder] tile " + std::to_string(tx) + "," + std::to_string(tz) +
                   " has too many vertices or polygons; lower the tile size");
        return nullptr;
      }
      for (int i = 0; i < b.pmesh->npolys; ++i) {
        // Recast leaves the flags at zero, and the mesh's default filter accepts only polygons
        // with this flag, so without it searches would find nothing.
        b.pmesh->flags[i] = b.pmesh->areas[i] != RC_NULL_AREA ? kNavPolyWalkable : 0;
      }

      dtNavMeshCreateParams cp{};
      cp.verts = b.pmesh->verts;
      cp.vertCount = b.pmesh->nverts;
      cp.polys = b.pmesh->polys;
      cp.polyAreas = b.pmesh->areas;
      cp.polyFlags = b.pmesh->flags;
      cp.polyCount = b.pmesh->npolys;
      cp.nvp = b.pmesh->nvp;
      cp.detailMeshes = b.dmesh->meshes;
      cp.detailVerts = b.dmesh->verts;
      cp.detailVertsCount = b.dmesh->nverts;
      cp.detailTris = b.dmesh->tris;
      cp.detailTriCount = b.dmesh->ntris;
      // These three are in metres, unlike the cell counts of the same names in cfg.
      cp.walkableHeight = s.agentHeight;
      cp.walkableRadius = s.agentRadius;
      cp.walkableClimb = s.agentMaxClimb;
      cp.tileX = tx;
      // Detour's tile grid calls its second axis y; here it runs along world Z.
      cp.tileY = tz;
      cp.tileLayer = 0;
      // The polygon mesh's bounds are used, not those of tc, because they no longer include the
      // border and so match the tile's place in the grid.
      rcVcopy(cp.bmin, b.pmesh->bmin);
      rcVcopy(cp.bmax, b.pmesh->bmax);
      cp.cs = tc.cs;
      cp.ch = tc.ch;
      cp.buildBvTree = true;
      unsigned char* data = nullptr;
      int dataSize = 0;
      if (!dtCreateNavMeshData(&cp, &data, &dataSize)) {
        Log::Error("[NavMeshBuilder] Detour could not pack tile " + std::to_string(tx) + "," + std::to_string(tz));
        return nullptr;
      }
      // With this flag the mesh takes over the data, but only when the tile is accepted; after a
      // refusal it must be freed here. Adding a tile also links it to the neighbours already
      // present.
      if (dtStatusFailed(impl->mesh->addTile(data, dataSize, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        Log::Error("[NavMeshBuilder] Detour rejected tile " + std::to_string(tx) + "," + std::to_string(tz));
        return nullptr;
      }
      report();
    }
  }
  // The query is created once the tiles are in, and a mesh without one could not answer anything,
  // so its failure fails the build.
  if (!impl->InitQuery()) {
    Log::Error("[NavMeshBuilder] could not create the navigation query");
    return nullptr;
  }
  return std::make_unique<NavMesh>(std::move(impl));
}

}  // namespace eng
