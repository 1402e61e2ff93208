/*
 * Makes the spawner types known to the registry by name and connects the spawners to the managers
 * they work with. The enumerations, the record and the component are described first; then two
 * seams are filled, one carrying figure spawns out to the character manager, the other bringing
 * spawner requests in from destructibles.
 */
#include "actors/spawners/SpawnerTypes.h"

#include "actors/CharacterManager.h"
#include "actors/spawners/Spawner.h"
#include "actors/spawners/SpawnerData.h"
#include "actors/spawners/SpawnerManager.h"
#include "combat/destructibles/DestructibleManager.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

void RegisterSpawnerTypes(eng::TypeRegistry& registry) {
  // The names are written out separately from the enumerators, so renaming an enumerator leaves
  // the registered name unchanged.
  registry.RegisterEnum<SpawnerType>("SpawnerManager.TYPES", {{"Enemy", SpawnerType::Enemy},
                                                              {"Vehicle", SpawnerType::Vehicle},
                                                              {"PickUp", SpawnerType::PickUp},
                                                              {"Civilian", SpawnerType::Civilian}});
  registry.RegisterEnum<SpawnerRotation>("SpawnerManager.ROTATION",
                                         {{"None", SpawnerRotation::None},
                                          {"Random", SpawnerRotation::Random},
                                          {"SpawnerObject", SpawnerRotation::SpawnerObject},
                                          {"Offset", SpawnerRotation::Offset},
                                          {"InverseOffset", SpawnerRotation::InverseOffset}});
  using Data = SpawnerData;
  // intervalTimer is registered like the rest, but SpawnerManager::ReadData overwrites it with
  // interval after parsing.
  registry.RegisterRecord<Data>("SpawnerData", [](eng::ClassBuilder<Data>& b) {
    b.Field("entry", &Data::entry)
        .Field("type", &Data::type)
        .Field("subType", &Data::subType)
        .Field("interval", &Data::interval)
        .Field("intervalTimer", &Data::intervalTimer)
        .Field("amount", &Data::amount)
        .Field("unlimitedAmount", &Data::unlimitedAmount)
        .Field("inRange", &Data::inRange)
        .Field("range", &Data::range)
        .Field("minMaxOffset", &Data::minMaxOffset)
        .Field("rotation", &Data::rotation);
  });
  // dataRead and targetDistance are not registered, so they cannot be set by field name through
  // this description.
  registry.RegisterComponent<Spawner>("Spawner", [](eng::ClassBuilder<Spawner>& b) {
    b.Field("spawnerActive", &Spawner::spawnerActive)
        .Field("spawner", &Spawner::spawner)
        .Field("spawnerData", &Spawner::spawnerData)
        .Field("dynamic", &Spawner::dynamic);
  });
  // The seam carries the controller as a plain int, which keeps the CONTROLLER type out of
  // SpawnerManager.h. SpawnerManager::kControllerAI therefore has to stay equal to the matching
  // CONTROLLER value, since the cast does not check it.
  SpawnerManager::addCharacter = [](const std::string& kind, int controller, const SpawnData& spawn) {
    return CharacterManager::AddCharacter(kind, static_cast<CharacterManager::CONTROLLER>(controller), spawn);
  };
  DestructibleManager::addSpawners = [](eng::Vector3 position, const std::vector<std::string>& names) {
    SpawnerManager::AddSpawners(position, names);
  };
}

}  // namespace tolvar
