/*
 * Fills callback slots of the flow, mission and hero modules with lambdas that forward to the
 * interface hub. Each lambda looks the hub up when it is called, so installing needs no hub to
 * exist yet and a later hub is found without wiring again.
 */
#include "app/InterfaceHubWiring.h"

#include "combat/hero/TolvarHooks.h"
#include "core/flow/FlowHooks.h"
#include "core/startup/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/scene/TypeRegistry.h"
#include "ui/InterfaceScript.h"

namespace tolvar {

namespace {

// Null while there is no hub; callers test for that and drop the request.
InterfaceScript* Hub() { return Scripts::interfaceScript.get(); }

}  // namespace

void InstallInterfaceHub(eng::TypeRegistry& registry) {
  RegisterInterfaceScriptTypes(registry);
  FlowHooks& flow = FlowHooks::Get();
  flow.interfacePause = [] {
    if (InterfaceScript* hub = Hub()) hub->PauseGame();
  };
  flow.interfaceUnPause = [] {
    if (InterfaceScript* hub = Hub()) hub->UnPauseGame();
  };
  flow.pauseKeyTaken = [] {
    InterfaceScript* hub = Hub();
    // Without a hub the key counts as not taken.
    return hub && hub->TakePauseKey();
  };
  MissionManager::results = [] {
    if (InterfaceScript* hub = Hub()) hub->Results();
  };
  MissionManager::gameOver = [] {
    if (InterfaceScript* hub = Hub()) hub->GameOver();
  };
  TolvarHooks& hero = TolvarHooks::Get();
  hero.fade = [](std::string_view fade) {
    if (InterfaceScript* hub = Hub()) hub->Fade(std::string(fade));
  };
  hero.pressButton = [](const std::string& button) {
    if (InterfaceScript* hub = Hub()) hub->OnButton(button);
  };
}

}  // namespace tolvar
