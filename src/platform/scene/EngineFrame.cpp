// The frame loop: the per-phase component lists, the order of one frame, and its physics steps.
#include "platform/scene/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"

namespace eng {

// Component masks are tested through PhaseBit, so the kPhase constants must name the same bits.
static_assert(PhaseBit(FramePhase::Update) == kPhaseUpdate && PhaseBit(FramePhase::PhysicsStep) == kPhasePhysicsStep &&
              PhaseBit(FramePhase::LateUpdate) == kPhaseLateUpdate);

void Engine::RegisterComponent(Component& c) {
  for (FramePhase p : kFramePhases) {
    if (c.phases_ & PhaseBit(p)) {
      // The stored position lets UnregisterComponent reach its entry without a search.
      c.phaseIndex_[p] = static_cast<uint32_t>(phaseLists_[p].size());
      phaseLists_[p].push_back(&c);
    }
  }
}

void Engine::UnregisterComponent(Component& c) {
  for (FramePhase p : kFramePhases) {
    if (c.phases_ & PhaseBit(p)) {
      auto& list = phaseLists_[p];
      // The slot is emptied and not erased because RunPhase may be walking this list by index, and
      // a shift would make it skip a component.
      if (c.phaseIndex_[p] < list.size() && list[c.phaseIndex_[p]] == &c) list[c.phaseIndex_[p]] = nullptr;
      phaseListsHaveHoles_ = true;
    }
  }
  c.phases_ = 0;
  UnindexComponent(c);
}

void Engine::CompactPhaseLists() {
  if (!phaseListsHaveHoles_) return;
  for (FramePhase p : kFramePhases) {
    auto& list = phaseLists_[p];
    std::erase(list, nullptr);
    // Closing holes moves entries: in [A, null, B], B goes from 2 to 1 and must learn its new
    // position.
    for (size_t i = 0; i < list.size(); ++i) list[i]->phaseIndex_[p] = static_cast<uint32_t>(i);
  }
  phaseListsHaveHoles_ = false;
}

void Engine::LogException(const Component* c, const char* hook, const char* what) {
  if (c) {
    Log::Error(std::string(what) + " [" + c->className() + "." + hook + " on '" + c->name() + "']");
  } else {
    Log::Error(std::string(what) + " [" + hook + "]");
  }
}

void Engine::RunPendingStarts() {
  // Start may create or enable more components. They queue into the emptied list, not the batch
  // being walked, and are started by the next round of this loop.
  while (!pendingStart_.empty()) {
    std::vector<Handle<Component>> batch;
    batch.swap(pendingStart_);
    for (auto& h : batch) {
      Component* c = h.get();
      if (!c) continue;
      c->startQueued_ = false;
      // One disabled before its turn is left unstarted. Its queue flag is already cleared, so
      // UpdateRunning can queue it again when it is next enabled.
      if (!c->running_ || c->started_) continue;
      c->started_ = true;
      Guarded(c, "Start", [&] { c->Start(); });
    }
  }
}

void Engine::RunPhase(FramePhase phase) {
  auto& list = phaseLists_[phase];
  const char* name = PhaseName(phase);
  // Indexed with the size read anew, since a hook may register components and grow the list. New
  // ones are reached but skipped until their Start has run.
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c || !c->running_ || !c->started_ || c->destroyed_) continue;
    try {
      switch (phase) {
        case FramePhase::Update: c->Update(); break;
        case FramePhase::PhysicsStep: c->PhysicsStep(); break;
        case FramePhase::LateUpdate: c->LateUpdate(); break;
      }
    } catch (const std::exception& e) {
      LogException(c, name, e.what());
    } catch (...) {
      LogException(c, name, "unknown exception");
    }
  }
}

void Engine::PhysicsPhase(float step) {
  // Run before each step, so what one step creates has started before the next.
  RunPendingStarts();
  time_.inPhysicsStep_ = true;
  time_.fixedTime_ += step;
  RunPhase(FramePhase::PhysicsStep);
  for (auto& [type, system] : systems_) system->PhysicsStep(*this, step);
  ResumeRoutines(WaitKind::PhysicsStep);
  time_.inPhysicsStep_ = false;
}

void Engine::RunFrame(double realSeconds) {
  ++time_.frameCount_;
  for (auto& [type, system] : systems_) system->BeginFrame(*this);

  // With a maximum of 0.1, a 3 second stall counts as 0.1, and a negative time as 0.
  float dt = static_cast<float>(std::clamp(realSeconds, 0.0, static_cast<double>(time_.maximumDeltaTime_)));
  time_.unscaledDeltaTime_ = dt;
  time_.deltaTime_ = dt * time_.timeScale_;
  // Later frames move a fifth of the way to the new value: from 0.010 towards 0.020 gives 0.012.
  time_.smoothDeltaTime_ = time_.frameCount_ == 1
                               ? time_.deltaTime_
                               : time_.smoothDeltaTime_ + (time_.deltaTime_ - time_.smoothDeltaTime_) * 0.2f;
  time_.unscaledTime_ += dt;
  time_.time_ += time_.deltaTime_;

  time_.accumulator_ += time_.deltaTime_;
  const double step = time_.fixedDeltaTime_;
  int steps = 0;
  // A tiny tolerance keeps 0.02 s of 1/60 s frames from losing a step to rounding.
  while (time_.accumulator_ + 1e-9 >= step && steps < time_.maxStepsPerFrame_) {
    // With a step of 0.02 and 0.05 gathered, two steps run and 0.01 stays for later frames, which
    // makes alpha 0.5.
    time_.accumulator_ -= step;
    PhysicsPhase(static_cast<float>(step));
    ++steps;
  }
  // Reached when the step limit ended the loop: 0.05 left with a step of 0.02 becomes 0.01, so the
  // backlog does not grow from frame to frame.
  if (time_.accumulator_ >= step) time_.accumulator_ = std::fmod(time_.accumulator_, step);  // drop the surplus
  // The tolerance above can leave the accumulator a hair below zero, hence the lower bound.
  time_.alpha_ = static_cast<float>(std::clamp(time_.accumulator_ / step, 0.0, 1.0));

  RunPendingStarts();
  RunPhase(FramePhase::Update);
  ResumeRoutines(WaitKind::NextFrame);
  RunInvokes();
  RunTimedDestroys();
  for (auto& [type, system] : systems_) system->AfterUpdate(*this);

  RunPhase(FramePhase::LateUpdate);
  for (auto& [type, system] : systems_) system->LateFrame(*this);
  ResumeRoutines(WaitKind::EndOfFrame);
  CompactRoutines();

  // Freeing waits until the phases are over. The second flush finishes whatever ProcessPending
  // destroyed, and the lists are compacted last because freeing leaves holes in them.
  FlushDestroyed();
  scenes_->ProcessPending();
  FlushDestroyed();
  CompactPhaseLists();
  for (auto& [type, system] : systems_) system->EndFrame(*this);
}

int Engine::Run(Backend& backend, uint64_t maxFrames) {
  uint64_t frames = 0;
  while (!quitRequested_) {
    if (!backend.PumpEvents()) break;
    for (const ApplicationEvent& e : backend.applicationEvents()) SendApplicationEvent(e);
    backend.ClearApplicationEvents();
    RunFrame(backend.FrameSeconds());
    ++frames;
    // A maxFrames of 0 means no limit.
    if (maxFrames && frames >= maxFrames) break;
  }
  return 0;
}

}  // namespace eng
