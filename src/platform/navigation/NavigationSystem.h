#pragma once
// The navigation mesh of the current level and the crowd of agents walking it, stepped once per
// physics step. Add it to the engine after the physics system so agents see this step's moves.
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/Object.h"

namespace eng {

class NavMeshAgent;

class NavigationSystem : public EngineSystem {
 public:
  explicit NavigationSystem(int maxAgents = 512);
  ~NavigationSystem() override;

  // Replaces the mesh (nullptr removes it). The crowd is made anew for it and every enabled agent is
  // placed again where its object stands, its path cleared.
  void SetMesh(std::unique_ptr<NavMesh> mesh);
  // The mesh from the cache file when it matches the geometry and settings, else built and cached.
  bool LoadOrBuild(const NavGeometry& geometry, const NavMeshSettings& settings,
                   const std::filesystem::path& cacheFile);

  NavMesh* mesh() const { return mesh_.get(); }
  NavCrowd* crowd() const { return crowd_.get(); }

  void PhysicsStep(Engine& engine, float step) override;

 private:
  friend class NavMeshAgent;
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  void Place(NavMeshAgent& agent);

  int maxAgents_;
  std::unique_ptr<NavMesh> mesh_;
  std::unique_ptr<NavCrowd> crowd_;
  std::vector<Handle<NavMeshAgent>> agents_;  // in the order they were enabled
};

}  // namespace eng
