#include "missions/Mission.h"

#include <cmath>

#include "missions/MissionManager.h"
#include "platform/scene/Engine.h"

namespace tolvar {

void Mission::Update() { Count(engine().time().deltaTime()); }

void Mission::Count(float seconds) {
  if (!MissionManager::missionInProgress || !missionData || seconds <= 0) return;
  // Whole microseconds of the frame: 0.0167 s is 16700, exactly, at every frame.
  carriedMicroseconds_ += std::llround(static_cast<double>(seconds) * 1e6);
  const std::int64_t whole = carriedMicroseconds_ / 1000;
  carriedMicroseconds_ -= whole * 1000;
  missionData->time += static_cast<int>(whole);
}

}  // namespace tolvar
