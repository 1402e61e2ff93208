/*
 * Spaces headless frames out in real time when pacing is on.
 */
#include "platform/scene/Backend.h"

#include <algorithm>
#include <thread>

namespace eng {

bool HeadlessBackend::PumpEvents() {
  if (paced_) {
    auto now = std::chrono::steady_clock::now();
    if (next_ > now) std::this_thread::sleep_until(next_);
    // Counting from the later time means a late frame shifts the schedule instead of causing a
    // catch-up burst.
    next_ = std::max(now, next_) + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(frameSeconds_));
  }
  return true;
}

}  // namespace eng
