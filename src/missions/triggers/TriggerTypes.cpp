/*
 * Tells the type registry the names under which trigger components and their editable members are
 * known, and connects the hero's mission hook to MissionGetter. Components are paired with a
 * builder callback only where they have members to expose. The hook is replaced on each call, so
 * the latest registration is the one in force.
 */
#include "missions/triggers/TriggerTypes.h"

#include "combat/hero/TolvarHooks.h"
#include "missions/triggers/MissionGetter.h"
#include "missions/triggers/RenameMissionsInOrder.h"
#include "missions/triggers/TriggerVolumes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

void RegisterTriggerTypes(eng::TypeRegistry& registry) {
  registry.RegisterComponent<TriggerController>("TriggerController", [](eng::ClassBuilder<TriggerController>& b) {
    b.Field("sceneAction", &TriggerController::sceneAction);
  });
  // Only the per-object name is exposed; the static trigger seam is shared by all instances and is
  // bound elsewhere in code.
  registry.RegisterComponent<TriggerInterface>("TriggerInterface", [](eng::ClassBuilder<TriggerInterface>& b) {
    b.Field("triggerName", &TriggerInterface::triggerName);
  });
  // This component and the next have no per-object settings, so the name alone is enough.
  registry.RegisterComponent<GameOverTrigger>("GameOverTrigger");
  registry.RegisterComponent<BossActivationTrigger>("BossActivationTrigger");
  registry.RegisterComponent<MissionGetter>("MissionGetter", [](eng::ClassBuilder<MissionGetter>& b) {
    b.Field("missionData", &MissionGetter::missionData).Field("cutSceneName", &MissionGetter::cutSceneName);
  });
  registry.RegisterComponent<MissionRing>("MissionRing", [](eng::ClassBuilder<MissionRing>& b) {
    b.Field("minimapTarget", &MissionRing::minimapTarget)
        .Field("completeMissionParticle", &MissionRing::completeMissionParticle)
        .Field("uncompleteMissionParticle", &MissionRing::uncompleteMissionParticle)
        .Field("missionGetter", &MissionRing::missionGetter);
  });
  registry.RegisterComponent<RenameMissionsInOrder>(
      "RenameMissionsInOrder", [](eng::ClassBuilder<RenameMissionsInOrder>& b) {
        // The strings are separate from the C++ identifiers: renaming a member leaves its
        // registered name as it was.
        b.Field("format", &RenameMissionsInOrder::format)
            .Field("inputForEnglishUS", &RenameMissionsInOrder::inputForEnglishUS)
            .Field("outputForEnglishUS", &RenameMissionsInOrder::outputForEnglishUS)
            .Field("inputForSharedData", &RenameMissionsInOrder::inputForSharedData)
            .Field("outputForSharedData", &RenameMissionsInOrder::outputForSharedData)
            .Field("changeValue", &RenameMissionsInOrder::changeValue)
            .Field("onlyChangeInputs", &RenameMissionsInOrder::onlyChangeInputs);
      });
  // The lambda captures nothing, so it can outlive this call and the registry reference. A volume
  // without a MissionGetter is ignored.
  TolvarHooks::Get().setMissionData = [](eng::GameObject& volume) {
    if (MissionGetter* getter = volume.GetComponent<MissionGetter>()) getter->SetMissionData();
  };
}

}  // namespace tolvar
