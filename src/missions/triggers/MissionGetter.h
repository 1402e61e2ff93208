#pragma once
// Where the hero picks a mission in the open world: a getter carries the mission's number and, when
// he walks into it, hands the mission (and any cut scene it starts with) to the mission select; its
// ring shows only for missions unlocked, with the effect for a mission still to do and a minimap
// marker on the newest, and the effect for a done one on the older ones.
#include <string>

#include "combat/characters/CharacterRecords.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tolvar {

class MissionGetter : public eng::Component {
 public:
  CharacterMissionData missionData;
  std::string cutSceneName;

  // The hero came into the getter: its cut scene and its mission go to the mission select.
  void SetMissionData();
  // The ring's own mission button: a mission started here does not return to the open world.
  void OnMissionButtonClick();

 protected:
  void OnCreate() override;
  void Start() override;
};

class MissionRing : public eng::Component {
 public:
  eng::Handle<eng::GameObject> minimapTarget;
  eng::Handle<eng::GameObject> completeMissionParticle;
  eng::Handle<eng::GameObject> uncompleteMissionParticle;
  eng::Handle<MissionGetter> missionGetter;

  // `isActive`: the mission is still to do (its effect shows), else the done effect shows.
  void SetupMissionParticle(bool isActive);

 protected:
  void OnCreate() override;
};

}  // namespace tolvar
