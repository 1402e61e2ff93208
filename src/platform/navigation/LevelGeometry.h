#pragma once
// Gathers the input of a navigation mesh build from the static colliders of a loaded level: every
// StaticBoxSet on an active object. The sets are read through the type registry by field name, so
// this library needs no physics. Which boxes agents may stand on and which are buildings is chosen
// by layer.
#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/navigation/NavGeometry.h"

namespace eng {

class Engine;

struct LevelGeometrySettings {
  // Boxes on these layers are solid and may carry a walkable top (ground, pavements, street furniture).
  uint32_t walkableLayers = 1u << 0;
  // Boxes on these layers are solid and their footprints unwalkable (buildings: no roof islands).
  uint32_t blockerLayers = 1u << 13;
  // A box on a walkable layer gets a walkable top when it is a low slab (kerbs, paths, pavements) ...
  float slabHeight = 0.4f;
  // ... or when its top is at least this wide both ways (the ground). Car roofs, tree crowns and
  // lamp heads stay solid but are never walked on.
  float minTopWidth = 6.0f;

  // "Default" walkable and "Buildings" blocking, from the layer table.
  static LevelGeometrySettings FromLayerTable();
};

// One StaticBoxSet: boxes in the object's local space (sizes are full sizes, rotations Euler
// degrees per box or empty).
struct LevelBoxSet {
  int layer = 0;
  Matrix4x4 localToWorld = Matrix4x4::Identity();
  std::vector<Vector3> centers;
  std::vector<Vector3> sizes;
  std::vector<Vector3> rotations;
};

struct LevelGeometryStats {
  int boxSets = 0;
  int walkableBoxes = 0;  // boxes with a walkable top
  int solidBoxes = 0;     // boxes on walkable layers without one
  int blockers = 0;
  int ignoredBoxes = 0;  // on layers that are neither
};

class LevelGeometry {
 public:
  // Every enabled StaticBoxSet on an active object of the engine (the loaded scenes and kept-alive
  // objects). Mismatched list lengths are reported with the object's name; the common part is used.
  static NavGeometry Gather(const Engine& engine, const LevelGeometrySettings& settings,
                            LevelGeometryStats* stats = nullptr);
  // Adds one set of boxes.
  static void AddBoxSet(NavGeometry& geometry, const LevelBoxSet& set, const LevelGeometrySettings& settings,
                        LevelGeometryStats* stats = nullptr);
};

}  // namespace eng
