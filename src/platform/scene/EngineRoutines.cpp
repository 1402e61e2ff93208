// Scheduling of routines: starting, resuming at their waits, stopping.
#include "platform/scene/Engine.h"

#include "platform/base/Log.h"
#include "platform/scene/RoutineEntry.h"

namespace eng {

// Stores the wait of a routine about to suspend; leaf is the handle ResumeEntry will resume next.
// Timed waits keep an absolute wake time on their own clock: 2 seconds asked at scaled time 5 give
// wakeAt 7.
void detail::SetWait(RoutineEntry* entry, std::coroutine_handle<> leaf, WaitKind kind, double seconds,
                     std::function<bool()> condition) {
  Engine& e = *entry->engine;
  entry->leaf = leaf;
  entry->wait = kind;
  entry->waitFrame = e.time_.frameCount_;
  entry->condition = std::move(condition);
  if (kind == WaitKind::ScaledSeconds) entry->wakeAt = e.time_.time_ + seconds;
  if (kind == WaitKind::RealSeconds) entry->wakeAt = e.time_.unscaledTime_ + seconds;
}

// Runs the body at once up to its first wait, so the id returned may already belong to a finished
// routine.
RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
  if (!routine.valid()) return 0;
  if (owner.destroyed_ || !owner.owner_->activeInHierarchy_) {
    Log::Warning("Routine couldn't be started because the object '" + owner.name() + "' is inactive or destroyed");
    return 0;
  }
  auto entry = std::make_unique<RoutineEntry>();
  RoutineEntry& e = *entry;
  e.engine = this;
  e.id = nextRoutineId_++;
  e.owner = &owner;
  e.root = routine.release();
  e.root.promise().entry = &e;
  e.leaf = e.root;
  // Listed before its first run, so that a stop call from inside the body finds it.
  routines_.push_back(std::move(entry));
  RoutineId id = e.id;
  ResumeEntry(e);
  return id;
}

void Engine::ResumeEntry(RoutineEntry& e) {
  if (e.finished) return;
  // A body may start another routine, which nests this call; the outer one is restored afterwards.
  RoutineEntry* previous = runningRoutine_;
  runningRoutine_ = &e;
  e.running = true;
  // Cleared before the resume: the body records its next wait meanwhile, and clearing later would
  // wipe it.
  e.wait = WaitKind::None;
  e.condition = nullptr;
  e.leaf.resume();
  e.running = false;
  runningRoutine_ = previous;
  if (e.root.done()) {
    if (e.root.promise().error) {
      try {
        std::rethrow_exception(e.root.promise().error);
      } catch (const std::exception& ex) {
        LogException(e.owner, "routine", ex.what());
      } catch (...) {
        LogException(e.owner, "routine", "unknown exception");
      }
    }
    e.root.destroy();
    e.finished = true;
  } else if (e.stopRequested) {
    e.root.destroy();
    e.finished = true;
  }
}

void Engine::StopRoutine(Component& owner, RoutineId id) {
  for (auto& r : routines_) {
    if (r->id != id || r->owner != &owner || r->finished) continue;
    // A coroutine must not be destroyed while it executes; the flag leaves that to ResumeEntry
    // once the body suspends.
    if (r->running) {
      r->stopRequested = true;
    } else {
      r->root.destroy();
      r->finished = true;
    }
  }
}

void Engine::StopRoutines(Component& owner) {
  for (auto& r : routines_) {
    if (r->owner != &owner || r->finished) continue;
    if (r->running) {
      r->stopRequested = true;
    } else {
      r->root.destroy();
      r->finished = true;
    }
  }
}

void Engine::ResumeRoutines(WaitKind kind) {
  // Index loop: resumed routines may start new ones.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.finished || e.running) continue;
    bool ready = false;
    if (kind == WaitKind::NextFrame) {
      switch (e.wait) {
        // A wait set in frame 10 is due from frame 11, not in a later pass of frame 10.
        case WaitKind::NextFrame: ready = e.waitFrame < time_.frameCount_; break;
        case WaitKind::ScaledSeconds: ready = time_.time_ >= e.wakeAt; break;
        case WaitKind::RealSeconds: ready = time_.unscaledTime_ >= e.wakeAt; break;
        case WaitKind::Until:
          // A condition that throws leaves ready false, so the routine goes on waiting.
          Guarded(e.owner, "routine condition", [&] { ready = e.condition && e.condition(); });
          break;
        default: break;
      }
    } else {
      ready = e.wait == kind;
    }
    if (ready) ResumeEntry(e);
  }
}

void Engine::CompactRoutines() {
  // Erasing from within a routine would shift the entries under the index loop of ResumeRoutines,
  // which would then skip some.
  if (runningRoutine_) return;
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return r->finished; });
}

}  // namespace eng
