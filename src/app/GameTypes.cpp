/*
 * Puts the game together from its modules. RegisterGameTypes registers the classes and installs
 * the hooks through which modules call each other; EnableEngineSystems adds the systems that do
 * the work of each frame. In both, the order of the calls matters, so a new line belongs beside
 * its own layer. The other two functions only pass on the start-up result and the data tools.
 */
#include "app/GameTypes.h"

#include "actors/spawners/SpawnerTypes.h"
#include "app/DataCommands.h"
#include "app/InterfaceHubWiring.h"
#include "app/demos/DemoTypes.h"
#include "combat/cameras/CameraTypes.h"
#include "combat/characters/CharacterTypes.h"
#include "combat/destructibles/DestructibleTypes.h"
#include "combat/explosions/ExplosionTypes.h"
#include "combat/input/InputManager.h"
#include "combat/input/PlayerInputTypes.h"
#include "combat/input/TouchDevice.h"
#include "combat/motor/CharacterMotor.h"
#include "combat/projectiles/ProjectileTypes.h"
#include "core/CoreTypes.h"
#include "core/audio/AudioServices.h"
#include "core/flow/FlowHooks.h"
#include "core/startup/StartUpCode.h"
#include "missions/MissionTypes.h"
#include "missions/OpenWorld.h"
#include "missions/triggers/TriggerTypes.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/PhysicsRagdollSwitch.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/UrlOpener.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"
#include "ui/GamePanel.h"

namespace tolvar {

void RegisterGameTypes(eng::TypeRegistry& registry) {
  // Engine-layer classes first: game classes may build on them.
  eng::RegisterPhysicsTypes(registry);
  eng::RegisterRenderTypes(registry);
  eng::RegisterAudioTypes();
  eng::RegisterNavigationTypes();
  eng::RegisterAnimationTypes(registry);
  RegisterDemoTypes(registry);
  RegisterCoreTypes(registry);
  RegisterMotorTypes(registry);
  RegisterCharacterTypes(registry);
  RegisterCameraTypes(registry);
  RegisterPlayerInputTypes(registry);
  RegisterProjectileTypes(registry);
  RegisterDestructibleTypes(registry);
  RegisterExplosionTypes(registry);
  RegisterSpawnerTypes(registry);
  InstallOpenWorld(registry);
  InstallMissionManager(registry);
  RegisterTriggerTypes(registry);
  GamePanel::Install();
  InstallInterfaceHub(registry);
  InstallAudioServices();
  InstallFlowServices();
  TouchDevice::InstallHooks();
  // The opener is looked up when a link is opened, not here, and code that calls openUrl needs to
  // know only FlowHooks.
  FlowHooks::Get().openUrl = [](const std::string& url) { eng::UrlOpener::Get().Open(url); };
}

void EnableEngineSystems(eng::Engine& engine) {
  // Order is frame order within each hook: navigation steps after physics, animation after the
  // updates, sound follows the objects once they have moved.
  eng::InputSystem& input = engine.AddSystem<eng::InputSystem>();
  // The bindings are optional: when the resource is not found, no file is loaded and start-up goes
  // on without an error from here.
  auto bindings = engine.resources().Find("Settings/Input", eng::ResourceKind::Json);
  if (bindings) input.LoadBindingsFile(*bindings);
  eng::EnablePhysics(engine);
  engine.AddSystem<eng::NavigationSystem>();
  engine.AddSystem<eng::AnimationSystem>();
  engine.AddSystem<eng::PhysicsRagdollSwitch>();
  eng::AudioSystem::Install(engine);
  eng::EnableRendering(engine);  // after physics, so that drawing samples each finished step
  eng::EnableInterface(engine);
}

int StartUpStatus(eng::Engine& engine) {
  (void)engine;
  // The error text doubles as the flag: an empty one gives 0, any other gives 1. The engine plays
  // no part in the answer.
  return StartUpCode::StartUpError().empty() ? 0 : 1;
}

int RunDataTool(const std::vector<std::string>& args) { return RunDataCommand(args); }

}  // namespace tolvar
