#pragma once
// Builds a tiled navigation mesh from level geometry on the calling thread.
#include <functional>
#include <memory>

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSettings.h"

namespace eng {

class NavMeshBuilder {
 public:
  // Called after each tile with the fraction of tiles done, in (0, 1].
  using Progress = std::function<void(float)>;

  explicit NavMeshBuilder(NavMeshSettings settings = {}) : settings_(settings) {}

  // The mesh, or nullptr with an error logged when the input is empty or the settings cannot hold
  // the level (too many tiles for the polygon reference bits, bad sizes).
  std::unique_ptr<NavMesh> Build(const NavGeometry& geometry, const Progress& progress = {}) const;

  const NavMeshSettings& Settings() const { return settings_; }

 private:
  NavMeshSettings settings_;
};

}  // namespace eng
