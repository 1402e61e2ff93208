#pragma once
// The Detour side of NavMesh, shared by the builder, the cache and the crowd. Never included by
// headers outside this folder.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavQueryFilter.h"

namespace eng {

// Polygon flags: every polygon the builder keeps is walkable.
inline constexpr unsigned short kNavPolyWalkable = 0x01;
// The polygon area of ground outside every area volume (Recast's walkable area); the other areas keep
// their numbers.
inline constexpr unsigned char kNavDetourDefaultArea = 63;
inline unsigned char ToDetourArea(int area) {
  return area == kNavAreaDefault ? kNavDetourDefaultArea : static_cast<unsigned char>(area);
}
inline int FromDetourArea(unsigned char area) {
  return area == kNavDetourDefaultArea ? kNavAreaDefault : static_cast<int>(area);
}
// The Detour filter of a query filter: walkable polygons, with the costs of their areas.
void ToDetourFilter(const NavQueryFilter& from, dtQueryFilter& to);
inline constexpr float kNavPlacementReach[3] = {2.0f, 4.0f, 2.0f};

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  NavMeshSettings settings;
  mutable std::vector<dtPolyRef> pathPolys;  // FindPath's buffers
  mutable std::vector<float> pathCorners;
  Bounds bounds;

  Impl();
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  // Creates the mesh with these tile parameters; false when Detour rejects them.
  bool Init(const dtNavMeshParams& params);
  // Creates the query once every tile is in.
  bool InitQuery();
};

}  // namespace eng
