#include "missions/OpenWorld.h"

#include <string>
#include <vector>

#include "actors/ActorTypes.h"
#include "actors/CharacterManager.h"
#include "actors/civilians/Waypoint.h"
#include "actors/spawners/SpawnerManager.h"
#include "combat/cameras/CameraManager.h"
#include "combat/explosions/Dynamite.h"
#include "combat/hero/Tolvar.h"
#include "combat/pickups/PickUpManager.h"
#include "core/progress/GameData.h"
#include "core/startup/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"
#include "vehicles/VehicleManager.h"
#include "vehicles/VehicleTypes.h"

namespace tolvar {

namespace {

eng::GameObject* FindOrCreate(eng::Engine& engine, const char* name) {
  if (eng::GameObject* found = engine.Find(name)) return found;
  return &engine.CreateObject(name);
}

}  // namespace

void OpenWorld::BuildOpenWorld() {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return;
  eng::Log::Info("[OpenWorld] BuildOpenWorld(): free roam in the city");
  Tolvar::ResetReport();
  eng::GameObject& holder = *FindOrCreate(*engine, "OpenWorld");
  OpenWorld* world = holder.GetComponent<OpenWorld>();
  if (!world) world = &holder.AddComponent<OpenWorld>();
  current = world;
  // The people of the city and its vehicles come with the free roam.
  GameData::buildAI = true;
  GameData::createVehicles = true;
  ArmUser();
  BuildLevelContent();
  PlaceTryOutPickUps();
}

bool OpenWorld::Running() {
  return MissionManager::missionData && MissionManager::missionData->mission == MissionManager::kOpenWorldMission;
}

void OpenWorld::BuildLevelContent() {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return;
  // The level's dynamite spots (tagged "Dynamite") become places to plant a charge.
  for (eng::GameObject* spot : engine->FindObjectsWithTag("Dynamite")) {
    if (!spot->GetComponent<Dynamite>()) spot->AddComponent<Dynamite>();
  }
  BuildParkedCars(engine->Find("ParkedCars"));
  // The spawn points, each named for its spawner: they wait for the mission input.
  SpawnerManager::AddSceneSpawners(engine->Find("SpawnPoints"));
  // The civilians' routes: every point of every route under "Waypoints" is a waypoint.
  if (eng::GameObject* routes = engine->Find("Waypoints")) {
    for (eng::Transform* route : routes->transform().children()) {
      for (eng::Transform* point : route->children()) {
        if (!point->gameObject().GetComponent<Waypoint>()) point->gameObject().AddComponent<Waypoint>();
      }
    }
  }
}

int OpenWorld::BuildParkedCars(eng::GameObject* group) {
  if (!group) return 0;
  const int built = VehicleManager::AddVehiclesAtMarkers(*group, VehicleController::Empty, false);
  eng::Log::Info("[OpenWorld] BuildParkedCars(): " + std::to_string(built) + " of " +
                 std::to_string(group->transform().childCount()) + " markers");
  return built;
}

Tolvar* OpenWorld::ArmUser() {
  Tolvar* built = Scripts::tolvar.get();
  if (!built) return nullptr;
  Tolvar& hero = *built;
  // Until pick-ups exist, every kind is in the hero's hands from the start; the pistol is drawn.
  for (const std::string& kind : hero.availableWeapons) {
    const int slot = static_cast<int>(&kind - hero.availableWeapons.data());
    if (!hero.weapons[slot]->initialized) hero.AddWeapon(kind);
  }
  while (hero.currentSlot() > 0) hero.PreviousWeapon();
  if (OpenWorld* world = current.get()) world->hero_ = &hero.gameObject();
  return &hero;
}

void OpenWorld::PlaceTryOutPickUps() {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return;
  eng::GameObject* start = engine->Find("TolvarSpawnDefault");
  if (!start) return;
  // The hero makes a quarter turn to the left at set-up: his first view is the start object's left.
  const eng::Transform& at = start->transform();
  const eng::Vector3 ahead = eng::Quaternion::AngleAxis(-90, eng::Vector3::Up()) * at.forward();
  const eng::Vector3 right = eng::Vector3::Cross(eng::Vector3::Up(), ahead);
  for (const TryOutPickUp& laid : kTryOutPickUps) {
    PickUpManager::AddPickUp(laid.kind, at.position() + ahead * laid.ahead + right * laid.right);
  }
}

void OpenWorld::HeroDied() {
  eng::Log::Info("[OpenWorld] The hero died: free roam goes on");
  if (OpenWorld* world = current.get()) world->StartRoutine(world->RebuildHero());
}

eng::Routine OpenWorld::RebuildHero() {
  co_await eng::WaitSeconds(kRebuildDelay);
  // The body of the dead hero goes; the new hero starts afresh at the start point, with the controls
  // of the running free roam.
  if (eng::GameObject* body = hero_.get()) engine().Destroy(*body);
  MissionManager::BuildUser();
  if (Tolvar* hero = ArmUser()) {
    CameraManager::AllowInput(MissionManager::missionInProgress);
    hero->AllowInput(MissionManager::missionInProgress);
  }
}

void OpenWorld::OnDestroy() {
  if (current.get() == this) current.reset();
}

void InstallOpenWorld(eng::TypeRegistry& registry) {
  RegisterVehicleTypes(registry);
  registry.RegisterComponent<OpenWorld>("OpenWorld");
  // For the life of the program: every set-up of mission 25 builds the open world over it.
  static eng::Subscription built;
  built = MissionManager::OnMissionSetup.Subscribe([] {
    if (OpenWorld::Running()) OpenWorld::BuildOpenWorld();
  });
}

}  // namespace tolvar
