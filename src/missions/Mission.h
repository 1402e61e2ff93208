#pragma once
// The mission clock, on the level's "Mission" holder: while the mission runs, every frame's scaled
// time is added to the mission's time in whole milliseconds. The fractions of a millisecond are
// carried to the next frame, so the clock keeps time at any frame rate; it stands still while the
// game is paused (no frame time then) and outside a running mission.
#include <cstdint>
#include <memory>
#include <vector>

#include "missions/MissionData.h"
#include "platform/scene/Component.h"

namespace tolvar {

class Mission : public eng::Component {
 public:
  std::shared_ptr<MissionData> missionData;                   // the mission being played
  const std::vector<MissionData>* missionProgress = nullptr;  // the manager's stored records
  bool nextMission = false;  // never set in play: its count-down to the next level does not run
  float nextMissionCounter = 3;

  // Adds one frame of that many seconds to the running mission's time.
  void Count(float seconds);
  // A new run: no fraction carried from the last one.
  void Restart() { carriedMicroseconds_ = 0; }

 protected:
  void Update() override;

 private:
  std::int64_t carriedMicroseconds_ = 0;  // below one millisecond, not yet on the clock
};

}  // namespace tolvar
