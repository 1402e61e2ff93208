/*
 * Registers the core components with the type registry, handing the tween, flow and audio types to
 * their own functions, and clears the class-wide core state one class after another.
 */
#include "core/CoreTypes.h"

#include "core/ambient/AmbientManager.h"
#include "core/audio/AudioServices.h"
#include "core/flow/FlowTypes.h"
#include "core/localization/XLocalization.h"
#include "core/localization/XLocalize.h"
#include "core/pools/PoolVisualizer.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "core/startup/StartUpCode.h"
#include "core/tweens/TweenTypes.h"
#include "core/utilities/MainThreadQueue.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

void RegisterCoreTypes(eng::TypeRegistry& registry) {
  registry.RegisterComponent<StartUpCode>("StartUpCode", [](eng::ClassBuilder<StartUpCode>& b) {
    b.Field("globalsText", &StartUpCode::globalsText).Field("sharedText", &StartUpCode::sharedText);
  });
  registry.RegisterComponent<XLocalize>("XLocalize", [](eng::ClassBuilder<XLocalize>& b) {
    // The quoted names are what the registry is given, so they are separate from the C++ member
    // names and do not follow a rename.
    b.Field("Key", &XLocalize::Key).Field("filePath", &XLocalize::filePath).Method("LoadKey", &XLocalize::LoadKey);
  });
  registry.RegisterComponent<MainThreadQueue>("MainThreadQueue");
  registry.RegisterComponent<PoolVisualizer>("PoolVisualizer");
  RegisterTweenTypes(registry);
  RegisterFlowTypes(registry);
  RegisterAudioManagerTypes(registry);
}

void ResetCoreState() {
  Data::ResetState();
  GameData::ResetState();
  Scripts::ResetState();
  XLocalization::ResetState();
  StartUpCode::ResetState();
  // Unlike its neighbours the queue is not reset as a whole; only its instance is cleared.
  MainThreadQueue::instance.reset();
  AmbientManager::ResetState();
}

}  // namespace tolvar
