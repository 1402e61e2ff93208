/*
 * Holds the physics step to at least 1e-5 seconds and measures real time on the steady clock.
 */
#include "platform/scene/Time.h"

#include <chrono>

namespace eng {

void Time::SetFixedDeltaTime(float step) { fixedDeltaTime_ = step > 1e-5f ? step : 1e-5f; }

double Time::realtimeSinceStartup() const {
  using namespace std::chrono;
  double now = duration<double>(steady_clock::now().time_since_epoch()).count();
  return now - startSteady_;
}

}  // namespace eng
