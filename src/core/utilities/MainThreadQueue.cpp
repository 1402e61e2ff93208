/*
 * Keeps a process-wide list of actions behind a mutex and lets one surviving component run them in
 * order, one per Update.
 */
#include "core/utilities/MainThreadQueue.h"

#include <deque>
#include <mutex>

#include "platform/scene/Engine.h"

namespace tolvar {

namespace {

struct ActionQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> actions;
};

// A local static is built on first use, and the language makes that safe when several threads
// arrive together.
ActionQueue& TheQueue() {
  static ActionQueue queue;
  return queue;
}

}  // namespace

void MainThreadQueue::Enqueue(std::function<void()> action) {
  if (!action) return;
  ActionQueue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.actions.push_back(std::move(action));
}

std::size_t MainThreadQueue::Pending() {
  ActionQueue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return q.actions.size();
}

void MainThreadQueue::Clear() {
  ActionQueue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.actions.clear();
}

void MainThreadQueue::OnCreate() {
  // A second queue object removes its whole game object, leaving the first in charge.
  if (instance && instance.get() != this) {
    engine().Destroy(gameObject());
    return;
  }
  instance = this;
  engine().KeepAlive(gameObject());
}

void MainThreadQueue::Update() {
  std::function<void()> action;
  {
    ActionQueue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    if (q.actions.empty()) return;
    // Moved out and removed under the lock, so the action runs once.
    action = std::move(q.actions.front());
    q.actions.pop_front();
  }
  // Run outside the lock: the action may enqueue more work.
  action();
}

}  // namespace tolvar
