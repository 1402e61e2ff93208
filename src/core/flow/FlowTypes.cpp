/*
 * Binds the scene-flow components to text names in the type registry, together with the fields and
 * methods that can be reached by name. The interface types are registered first, then each
 * component in its own call, with a builder callback where it has members to expose.
 */
#include "core/flow/FlowTypes.h"

#include "core/flow/ChangeTimeScale.h"
#include "core/flow/CutSceneLoader.h"
#include "core/flow/FirstEntranceLoader.h"
#include "core/flow/LevelNavigation.h"
#include "core/flow/LevelScript.h"
#include "core/flow/LoaderScript.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace tolvar {

void RegisterFlowTypes(eng::TypeRegistry& registry) {
  eng::RegisterInterfaceTypes(registry);
  // Progress and guard state that must not come from outside stays out of this list: guardPassed_
  // and gameSceneLoad_ belong to the running component alone.
  registry.RegisterComponent<LoaderScript>("LoaderScript", [](eng::ClassBuilder<LoaderScript>& b) {
    b.Field("preloaderPanel", &LoaderScript::preloaderPanel)
        .Field("loadingBarFillTransform", &LoaderScript::loadingBarFillTransform)
        .Field("loadingBarText", &LoaderScript::loadingBarText)
        .Field("loadingProgress", &LoaderScript::loadingProgress)
        .Field("minimumShowTime", &LoaderScript::minimumShowTime);
  });
  registry.RegisterComponent<LevelScript>("LevelScript", [](eng::ClassBuilder<LevelScript>& b) {
    b.Field("acceptUserInput", &LevelScript::acceptUserInput)
        .Field("pTimeScale", &LevelScript::pTimeScale)
        .Method("StartLevel", &LevelScript::StartLevel)
        .Method("PauseGame", &LevelScript::PauseGame)
        .Method("UnPauseGame", &LevelScript::UnPauseGame)
        .Method("LevelComplete", &LevelScript::LevelComplete)
        .Method("NextLevel", &LevelScript::NextLevel)
        .Method("LevelLoading", &LevelScript::LevelLoading)
        .Method("RetryGame", &LevelScript::RetryGame)
        .Method("QuitGame", &LevelScript::QuitGame);
  });
  // Left empty, cacheFile makes OnCreate fall back to CacheFile's path.
  registry.RegisterComponent<LevelNavigation>("LevelNavigation", [](eng::ClassBuilder<LevelNavigation>& b) {
    b.Field("cacheFile", &LevelNavigation::cacheFile);
  });
  // The last three have no per-object settings, so a name is enough.
  registry.RegisterComponent<FirstEntranceLoader>("FirstEntranceLoader");
  registry.RegisterComponent<CutSceneLoader>("CutSceneLoader");
  registry.RegisterComponent<ChangeTimeScale>("ChangeTimeScale");
}

}  // namespace tolvar
