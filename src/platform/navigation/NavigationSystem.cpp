/*
 * Holds the navigation mesh and the crowd walking on it, and moves the registered agents. A mesh
 * comes from SetMesh, from the blocking LoadOrBuild, or from a background task whose result
 * BeginFrame installs once it is ready. A new mesh means a new crowd, so the agent list and the
 * filters are kept here and applied again. PhysicsStep pushes agent changes into the crowd, steps
 * it, then writes positions and rotations back.
 */
#include "platform/navigation/NavigationSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/scene/Engine.h"

namespace eng {

NavigationSystem::NavigationSystem(int maxAgents) : maxAgents_(maxAgents) { RegisterNavigationTypes(); }

// Waits for a running background task, then detaches agents that outlive the system so they hold
// no pointer to it.
NavigationSystem::~NavigationSystem() {
  DropPending();
  for (const Handle<NavMeshAgent>& h : agents_) {
    if (NavMeshAgent* a = h.get()) {
      a->system_ = nullptr;
      a->id_ = kNoNavAgent;
    }
  }
}

void NavigationSystem::SetMesh(std::unique_ptr<NavMesh> mesh) {
  // Keeps an older background result from replacing this mesh later. When Install calls, the
  // future is already consumed and this does nothing.
  DropPending();
  crowd_.reset();  // agents refer to the old mesh
  mesh_ = std::move(mesh);
  if (mesh_) {
    crowd_ = std::make_unique<NavCrowd>(*mesh_, maxAgents_, 2.0f);
    for (int i = 0; i < NavCrowd::kQueryFilters; ++i) crowd_->SetQueryFilter(i, filters_[i]);
  }
  for (const Handle<NavMeshAgent>& h : agents_) {
    if (NavMeshAgent* a = h.get()) {
      // Old ids belong to the discarded crowd. Without a mesh Place returns early and the agent
      // stays at kNoNavAgent.
      a->id_ = kNoNavAgent;
      Place(*a);
    }
  }
}

bool NavigationSystem::SetQueryFilter(int index, const NavQueryFilter& filter) {
  if (index < 0 || index >= NavCrowd::kQueryFilters) return false;
  filters_[index] = filter;
  if (crowd_) crowd_->SetQueryFilter(index, filter);
  return true;
}

const NavQueryFilter& NavigationSystem::QueryFilter(int index) const {
  // An index out of range yields filter 0.
  return filters_[index >= 0 && index < NavCrowd::kQueryFilters ? index : 0];
}

bool NavigationSystem::LoadOrBuild(const NavGeometry& geometry, const NavMeshSettings& settings,
                                   const std::filesystem::path& cacheFile) {
  NavMeshCache cache(cacheFile);
  auto mesh = cache.LoadOrBuild(geometry, settings);
  // On failure the current mesh and crowd stay in use.
  if (!mesh) return false;
  SetMesh(std::move(mesh));
  lastSource_ = cache.LastSource();
  return true;
}

void NavigationSystem::LoadOrBuildInBackground(NavGeometry geometry, NavMeshSettings settings,
                                               std::filesystem::path cacheFile) {
  DropPending();
  progress_ = std::make_shared<std::atomic<float>>(0.0f);
  // The task shares ownership of the counter and captures everything else by value, so it touches
  // no member of this object while it runs.
  std::shared_ptr<std::atomic<float>> progress = progress_;
  pending_ = std::async(std::launch::async,
                        [geometry = std::move(geometry), settings, file = std::move(cacheFile), progress]() -> Loaded {
                          NavMeshCache cache(file);
                          Loaded loaded;
                          loaded.mesh =
                              cache.LoadOrBuild(geometry, settings, [&](float share) { progress->store(share); });
                          loaded.source = cache.LastSource();
                          progress->store(1.0f);
                          return loaded;
                        });
}

bool NavigationSystem::FinishPendingMesh() {
  if (!pending_.valid()) return false;
  // Blocks if the task is still running. Afterwards pending_ is invalid, so a second call returns
  // false.
  Loaded loaded = pending_.get();
  const bool got = loaded.mesh != nullptr;
  Install(std::move(loaded));
  return got;
}

void NavigationSystem::DropPending() {
  // Waits for the task to end and discards its mesh.
  if (pending_.valid()) pending_.get();
}

void NavigationSystem::Install(Loaded loaded) {
  lastSource_ = loaded.source;
  if (!loaded.mesh) {
    Log::Error("[NavigationSystem] the level has no navigation mesh: loading and building it both failed");
    return;
  }
  SetMesh(std::move(loaded.mesh));
}

void NavigationSystem::BeginFrame(Engine&) {
  // A zero wait only polls, so a frame never stalls on an unfinished build.
  if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) FinishPendingMesh();
}

void NavigationSystem::Place(NavMeshAgent& agent) {
  if (!crowd_) return;
  // The pushed values record what the crowd was last given; PhysicsStep compares against them and
  // sends only differences.
  agent.pushed_ = agent.CrowdParams();
  agent.id_ = crowd_->AddAgent(agent.transform().position(), agent.pushed_);
  if (agent.id_ == kNoNavAgent) return;
  agent.pushedStopping_ = agent.stoppingDistance;
  agent.pushedStopped_ = agent.isStopped;
  crowd_->SetStoppingDistance(agent.id_, agent.stoppingDistance);
  crowd_->SetStopped(agent.id_, agent.isStopped);
}

void NavigationSystem::Register(NavMeshAgent& agent) {
  agents_.emplace_back(&agent);
  Place(agent);
}

void NavigationSystem::Unregister(NavMeshAgent& agent) {
  if (crowd_ && agent.id_ != kNoNavAgent) crowd_->RemoveAgent(agent.id_);
  agent.id_ = kNoNavAgent;
  const Handle<NavMeshAgent> me(&agent);
  // Also clears out handles whose agents are gone.
  std::erase_if(agents_, [&](const Handle<NavMeshAgent>& h) { return h == me || !h; });
}

void NavigationSystem::PhysicsStep(Engine&, float step) {
  // Written as a negation so that a NaN step is refused along with zero and negative ones.
  if (!crowd_ || !(step > 0.0f)) return;
  std::erase_if(agents_, [](const Handle<NavMeshAgent>& h) { return !h; });
  // Hand each figure's position and changed settings to the crowd first.
  for (const Handle<NavMeshAgent>& h : agents_) {
    NavMeshAgent* a = h.get();
    if (!a || a->id_ == kNoNavAgent) continue;
    const NavAgentParams p = a->CrowdParams();
    if (p.radius != a->pushed_.radius || p.height != a->pushed_.height || p.speed != a->pushed_.speed ||
        p.acceleration != a->pushed_.acceleration || p.avoidOthers != a->pushed_.avoidOthers ||
        p.queryFilter != a->pushed_.queryFilter) {
      crowd_->SetParams(a->id_, p);
      a->pushed_ = p;
    }
    if (a->stoppingDistance != a->pushedStopping_) {
      crowd_->SetStoppingDistance(a->id_, a->stoppingDistance);
      a->pushedStopping_ = a->stoppingDistance;
    }
    if (a->isStopped != a->pushedStopped_) {
      crowd_->SetStopped(a->id_, a->isStopped);
      a->pushedStopped_ = a->isStopped;
    }
    crowd_->SyncPosition(a->id_, a->transform().position());
  }
  crowd_->Step(step);
  for (const Handle<NavMeshAgent>& h : agents_) {
    NavMeshAgent* a = h.get();
    if (!a || a->id_ == kNoNavAgent || !a->updatePosition) continue;
    const Vector3 velocity = crowd_->DesiredVelocity(a->id_);
    Transform& t = a->transform();
    // With no desired velocity the transform is left alone, so a standing figure isn't moved by
    // the crowd.
    if (velocity != Vector3{}) t.SetPosition(crowd_->Position(a->id_));
    const Vector3 flat{velocity.x, 0.0f, velocity.z};
    // Height is dropped so figures turn without tilting on slopes. The squared limit 1e-4 means a
    // flat speed of 0.01, below which the direction is too weak to face.
    if (a->updateRotation && flat.SqrMagnitude() > 1e-4f) {
      const Quaternion facing = Quaternion::LookRotation(flat);
      // The turn is limited per step: an angularSpeed of 120 with a step of 0.02 allows 2.4.
      t.SetRotation(Quaternion::RotateTowards(t.rotation(), facing, a->angularSpeed * step));
    }
  }
}

}  // namespace eng
