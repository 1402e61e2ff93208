#pragma once
// Hands work from other threads (advertising callbacks, downloads) to the main loop. Enqueue may be
// called from any thread at any time; the live queue object runs the oldest action once per frame.
// The queue itself exists for the whole process, so work handed over before the queue object's first
// frame, or while no queue object is alive, is kept and runs once one is.
#include <cstddef>
#include <functional>

#include "platform/scene/Component.h"

namespace tolvar {

class MainThreadQueue : public eng::Component {
 public:
  // The one live queue object (main thread only).
  inline static eng::Handle<MainThreadQueue> instance;

  static void Enqueue(std::function<void()> action);
  // Actions waiting to run.
  static std::size_t Pending();
  // Drops the waiting actions; for tests.
  static void Clear();

 protected:
  void OnCreate() override;
  void Update() override;
};

}  // namespace tolvar
