#pragma once
// The scheduler's record of one running routine; private to the engine's sources.
#include <functional>

#include "platform/scene/Routine.h"

namespace eng {

class Engine;
class Component;

struct RoutineEntry {
  Engine* engine = nullptr;
  RoutineId id = 0;
  Component* owner = nullptr;  // routines are stopped before their owner is freed
  Routine::Handle root;
  std::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::None;
  double wakeAt = 0;
  uint64_t waitFrame = 0;
  std::function<bool()> condition;
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
};

}  // namespace eng
