#pragma once
// The Detour side of NavMesh, shared by the builder, the cache and the crowd. Never included by
// headers outside this folder.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/navigation/NavMesh.h"

namespace eng {

// Polygon flags: every polygon the builder keeps is walkable.
inline constexpr unsigned short kNavPolyWalkable = 0x01;
inline constexpr float kNavPlacementReach[3] = {2.0f, 4.0f, 2.0f};

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  NavMeshSettings settings;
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
