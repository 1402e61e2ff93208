#pragma once
// How a navigation mesh is voxelised and what kind of agent it is built for. Lengths are in metres,
// angles in degrees; the defaults suit human figures in a city of a few hundred metres.

namespace eng {

struct NavMeshSettings {
  float cellSize = 0.25f;       // horizontal voxel size (the mesh keeps ceil(radius / cellSize) cells clear)
  float cellHeight = 0.1f;      // vertical voxel size
  float agentHeight = 1.8f;     // clearance an agent needs under ceilings
  float agentRadius = 0.4f;     // the mesh keeps this far from walls and blockers
  float agentMaxClimb = 0.4f;   // kerbs and steps up to this height are walked over
  float agentMaxSlope = 45.0f;  // steeper triangles are not walkable
  int tileSize = 128;           // tile side in cells; bigger tiles mean fewer poly-ref bits for tiles
  float regionMinSize = 8.0f;   // islands smaller than this many cells per side are dropped
  float regionMergeSize = 20.0f;
  float edgeMaxLength = 12.0f;        // metres
  float edgeMaxError = 1.3f;          // cells
  float detailSampleDistance = 6.0f;  // cells
  float detailSampleMaxError = 1.0f;  // cells of height
};

}  // namespace eng
