#pragma once
// Registers the mission records and the clock, and installs the mission manager where the rest of the
// game reports to it: the level's set-up, destroyed targets, the hero's death, the saved progress at
// start-up, whether a mission is running.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

void InstallMissionManager(eng::TypeRegistry& registry);

// The mission the first start of the level sets up and starts (it becomes GameData::mission); later
// starts (continuing after a win, retrying) play GameData::mission. 0, the default: the open world at
// every start, whatever mission the progress has selected.
void ChooseLevelMission(int mission);

}  // namespace tolvar
