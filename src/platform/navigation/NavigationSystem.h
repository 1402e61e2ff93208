#pragma once
// The navigation mesh of the current level and the crowd of agents walking it, stepped once per
// physics step. Add it to the engine after the physics system so agents see this step's moves.
#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <vector>

#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshCache.h"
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

  // The same on a worker thread, so that a large level's first build does not stop the frames. The
  // mesh goes in at the start of the first frame after it is ready. SetMesh, a new load or the
  // system's end waits for the worker and drops its mesh.
  void LoadOrBuildInBackground(NavGeometry geometry, NavMeshSettings settings, std::filesystem::path cacheFile);
  bool meshPending() const { return pending_.valid(); }
  // Share of the pending load done, 0 to 1 (loading from the cache is one step); 1 when none is pending.
  float meshProgress() const { return pending_.valid() ? progress_->load() : 1.0f; }
  // Waits for the pending load and puts its mesh in; false when there was none or it gave no mesh.
  bool FinishPendingMesh();
  // Where the last mesh put in by LoadOrBuild or a background load came from.
  NavMeshCache::Source lastMeshSource() const { return lastSource_; }

  // The query filters the agents name by number (NavMeshAgent::queryFilter); they outlive a change of
  // mesh. False for a number outside 0 .. NavCrowd::kQueryFilters - 1.
  bool SetQueryFilter(int index, const NavQueryFilter& filter);
  const NavQueryFilter& QueryFilter(int index) const;

  NavMesh* mesh() const { return mesh_.get(); }
  NavCrowd* crowd() const { return crowd_.get(); }

  void BeginFrame(Engine& engine) override;
  void PhysicsStep(Engine& engine, float step) override;

 private:
  friend class NavMeshAgent;
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  void Place(NavMeshAgent& agent);

  int maxAgents_;
  NavQueryFilter filters_[NavCrowd::kQueryFilters];
  std::unique_ptr<NavMesh> mesh_;
  std::unique_ptr<NavCrowd> crowd_;
  std::vector<Handle<NavMeshAgent>> agents_;  // in the order they were enabled

  struct Loaded {
    std::unique_ptr<NavMesh> mesh;
    NavMeshCache::Source source = NavMeshCache::Source::None;
  };
  void DropPending();
  void Install(Loaded loaded);
  std::future<Loaded> pending_;
  std::shared_ptr<std::atomic<float>> progress_ = std::make_shared<std::atomic<float>>(0.0f);
  NavMeshCache::Source lastSource_ = NavMeshCache::Source::None;
};

}  // namespace eng
