/*
 * Decides which missions can be picked in the open world and passes the picked one on. A getter
 * settles its availability on creation and fetches its cut scene from the shared data in Start, so
 * SetMissionData can hand over that cut scene only afterwards. The ring reads the getter's verdict
 * once, at its own creation, which is why the getter has to be created first.
 */
#include "missions/triggers/MissionGetter.h"

#include "core/data/DicEntry.h"
#include "core/flow/FlowHooks.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "platform/scene/GameObject.h"

namespace tolvar {

void MissionGetter::OnCreate() {
  // With 5 missions unlocked, numbers up to 5 are available and 6 is not; a later unlock does not
  // change a getter already created.
  missionData.isMissionAvalivable = GameData::unlockedMissions >= missionData.missionNumber;
}

void MissionGetter::Start() {
  // Whether the mission opens with a cut scene is the shared data's to say.
  const DicEntry* missions = Data::Shared.Find("Missions");
  if (!missions || missions->type() != EntryType::DICT) return;
  const DicEntry* entry = missions->d().Find("Mission" + std::to_string(missionData.missionNumber));
  if (!entry || entry->type() != EntryType::DICT) return;
  // Each key counts only when it is present and of the right type; otherwise the getter keeps the
  // value it had.
  if (const DicEntry* cut = entry->d().Find("isCutScene"); cut && cut->type() == EntryType::BOOL) {
    missionData.isCutScene = cut->b();
  }
  if (const DicEntry* name = entry->d().Find("cutSceneName"); name && name->type() == EntryType::STRING) {
    cutSceneName = name->s();
  }
}

void MissionGetter::SetMissionData() {
  CharacterMissionData::cutSceneName = cutSceneName;
  CharacterMissionData::cutSceneAvalivable = missionData.isCutScene;
  FlowHooks::Get().setSelectedMission(missionData.missionNumber);
}

void MissionGetter::OnMissionButtonClick() { GameData::fromOpenWorldMissionSelect = false; }

void MissionRing::OnCreate() {
  if (!missionGetter.get()) missionGetter = gameObject().GetComponent<MissionGetter>();
  MissionGetter* getter = missionGetter.get();
  if (!getter) return;
  // The getter decided availability when it was created, before the ring.
  if (!getter->missionData.isMissionAvalivable) {
    gameObject().SetActive(false);
    return;
  }
  // With 5 unlocked, the ring of mission 5 gets the to-do effect and the marker, while that of
  // mission 3 gets the done effect and no marker.
  const bool newest = getter->missionData.missionNumber == GameData::unlockedMissions;
  SetupMissionParticle(newest);
  if (eng::GameObject* marker = minimapTarget.get()) marker->SetActive(newest);
}

void MissionRing::SetupMissionParticle(bool isActive) {
  if (eng::GameObject* done = completeMissionParticle.get()) done->SetActive(!isActive);
  if (eng::GameObject* todo = uncompleteMissionParticle.get()) todo->SetActive(isActive);
}

}  // namespace tolvar
