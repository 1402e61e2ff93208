/*
 * Fills the type registry with the vehicle enums, components and records, then connects the hero
 * and the spawners to vehicles. Each field registration pairs a text name with a member pointer,
 * so the member can be reached by that name. Once the car types are added, callbacks are stored on
 * the TolvarHooks object and on SpawnerManager; they lead to VehicleManager or to the Vehicle
 * component of the object passed in. The callbacks capture nothing, so they hold no state of their
 * own.
 */
#include "vehicles/VehicleTypes.h"

#include "actors/ActorTypes.h"
#include "actors/spawners/SpawnerManager.h"
#include "combat/hero/TolvarHooks.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleDamageEffect.h"
#include "vehicles/VehicleData.h"
#include "vehicles/VehicleInputController.h"
#include "vehicles/VehicleManager.h"
#include "vehicles/cars/CarTypes.h"

namespace tolvar {

void RegisterVehicleTypes(eng::TypeRegistry& registry) {
  // Whatever this call registers is in the registry before the first vehicle type is added.
  RegisterActorTypes(registry);

  // The strings are the names the registry is given, separate from the C++ enumerators: renaming
  // an enumerator leaves its registered name as it was, so a rename has to touch both if they are
  // to match.
  registry.RegisterEnum<VehicleType>("VehicleManager.TYPES", {{"Unkown", VehicleType::Unkown},
                                                              {"Helicopter", VehicleType::Helicopter},
                                                              {"Plane", VehicleType::Plane},
                                                              {"Turret", VehicleType::Turret},
                                                              {"Tank", VehicleType::Tank},
                                                              {"Car", VehicleType::Car}});
  registry.RegisterEnum<VehicleController>(
      "VehicleManager.CONTROLLER",
      {{"Empty", VehicleController::Empty}, {"User", VehicleController::User}, {"AI", VehicleController::AI}});

  using Input = VehicleInputController;
  // Car reads verAxis, horAxis and drift in its physics step, and horAxis, horAxisAsBool and drift
  // in its frame update.
  registry.RegisterComponent<Input>("VehicleInputController", [](eng::ClassBuilder<Input>& b) {
    b.Field("type", &Input::type)
        .Field("verAxis", &Input::verAxis)
        .Field("horAxis", &Input::horAxis)
        .Field("verAxisAsBool", &Input::verAxisAsBool)
        .Field("horAxisAsBool", &Input::horAxisAsBool)
        .Field("drift", &Input::drift)
        .Field("primaryFire", &Input::primaryFire)
        .Field("secondaryFire", &Input::secondaryFire)
        .Field("use", &Input::use)
        .Field("up", &Input::up)
        .Field("down", &Input::down);
  });
  // Adds no fields here; it names the input component registered just above as its base.
  registry.RegisterComponent<EmptyVehicleController>(
      "EmptyVehicleController", [](eng::ClassBuilder<EmptyVehicleController>& b) { b.Base<Input>(); });

  // The empty builder registers the component by name and lists no fields for it.
  registry.RegisterComponent<ParticleOffset>("ParticleOffset", [](eng::ClassBuilder<ParticleOffset>&) {});
  using Effect = VehicleDamageEffect;
  registry.RegisterComponent<Effect>("VehicleDamageEffect", [](eng::ClassBuilder<Effect>& b) {
    b.Field("vehicle", &Effect::vehicle)
        .Field("referenceObject", &Effect::referenceObject)
        .Field("smoke", &Effect::smoke)
        .Field("fire", &Effect::fire)
        .Field("onFire", &Effect::onFire)
        .Field("damageTimer", &Effect::damageTimer);
  });

  using Data = VehicleData;
  // Car takes three of these when it initializes: prefab is the prefix of its wheel names,
  // typeSetting picks its "CarSettings" entry, and mass overrides the mass in its CarData.
  registry.RegisterRecord<Data>("VehicleData", [](eng::ClassBuilder<Data>& b) {
    b.Field("type", &Data::type)
        .Field("prefab", &Data::prefab)
        .Field("typeSetting", &Data::typeSetting)
        .Field("cameraSetting", &Data::cameraSetting)
        .Field("score", &Data::score)
        .Field("health", &Data::health)
        .Field("destroyed", &Data::destroyed)
        .Field("dynamic", &Data::dynamic)
        .Field("mass", &Data::mass)
        .Field("impact", &Data::impact)
        .Field("explosion", &Data::explosion)
        .Field("lifeTime", &Data::lifeTime)
        .Field("damageEffect", &Data::damageEffect)
        .Field("vehicleDamageEffect", &Data::vehicleDamageEffect)
        .Field("spawners", &Data::spawners)
        .Field("pickUps", &Data::pickUps);
  });
  using InUse = VehicleInUseData;
  registry.RegisterRecord<InUse>("VehicleInUseData", [](eng::ClassBuilder<InUse>& b) {
    b.Field("inUse", &InUse::inUse)
        .Field("driver", &InUse::driver)
        .Field("previousCameraSetting", &InUse::previousCameraSetting);
  });
  // Comes after the VehicleData and VehicleInUseData records, which match its vehicleData and
  // vehicleInUseData fields.
  registry.RegisterComponent<Vehicle>("Vehicle", [](eng::ClassBuilder<Vehicle>& b) {
    b.Field("key", &Vehicle::key)
        .Field("vehicleActive", &Vehicle::vehicleActive)
        .Field("allowInput", &Vehicle::allowInput)
        .Field("controller", &Vehicle::controller)
        .Field("vehicleInUseData", &Vehicle::vehicleInUseData)
        .Field("vehicleData", &Vehicle::vehicleData)
        .Field("rigidBody", &Vehicle::rigidBody)
        .Field("speed", &Vehicle::speed)
        .Field("vehicle", &Vehicle::vehicle)
        .Field("boundsObject", &Vehicle::boundsObject)
        .Field("spawner", &Vehicle::spawner)
        .Field("spawnData", &Vehicle::spawnData)
        .Field("staticSpawner", &Vehicle::staticSpawner);
  });
  // The kinds: cars and their player driver.
  RegisterCarTypes(registry);

  // The hero finds, names and enters vehicles through its hooks.
  TolvarHooks& hooks = TolvarHooks::Get();
  hooks.closestVehicle = [](eng::Vector3 position) { return VehicleManager::GetClosestVehicle(position); };
  // An object without a Vehicle component yields an empty string.
  hooks.vehicleType = [](eng::GameObject& object) -> std::string {
    const Vehicle* vehicle = object.GetComponent<Vehicle>();
    return vehicle ? vehicle->className() : std::string();
  };
  hooks.enterVehicle = [](eng::GameObject& object, eng::GameObject& driver) {
    Vehicle* vehicle = object.GetComponent<Vehicle>();
    // False covers two cases: the object has no Vehicle component, or EnterVehicle returned false.
    // The && keeps the call from being made through a null pointer.
    return vehicle && vehicle->EnterVehicle(VehicleController::User, driver);
  };
  // A vehicle spawner releases a computer-driven vehicle, running at once.
  SpawnerManager::addVehicle = [](const std::string& kind, const SpawnData& spawn) {
    Vehicle* vehicle = VehicleManager::AddVehicle(kind, VehicleController::AI, spawn);
    // A failed creation goes back to the spawner as false, before anything is activated.
    if (!vehicle) return false;
    vehicle->SetVehicleActive(true);
    return true;
  };
}

}  // namespace tolvar
