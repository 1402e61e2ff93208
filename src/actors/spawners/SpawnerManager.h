#pragma once
// Creates and switches the spawners and turns one spawner tick into a spawn record handed to the
// character or pick-up manager. Scene spawners register themselves when they start; run-time ones are
// made where a figure or a destructible dies, from the names in its data's spawners list, under the
// holder object "Spawners". Figures go to the character manager and kills to the mission through seams.
#include <map>
#include <string>
#include <vector>

#include "actors/spawners/SpawnerData.h"
#include "combat/characters/SpawnData.h"
#include "core/utilities/Seam.h"
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

class Spawner;

class SpawnerManager {
 public:
  SpawnerManager() = delete;

  static constexpr int kControllerAI = 1;

  inline static int spawnerCounter = 0;
  inline static std::vector<eng::Handle<eng::GameObject>> spawners;  // every registered spawner object
  inline static eng::Handle<eng::GameObject> spawnerHolder;          // "Spawners", parent of run-time ones
  // Spawns that counted since the last Initialize, by the spawner's data entry (the play-state report).
  inline static std::map<std::string, int, std::less<>> spawns;

  // Where a figure spawn goes: the character manager's AddCharacter (installed with the spawner types;
  // tests put their own here). False when the figure was not made.
  inline static Seam<bool(const std::string& kind, int controller, const SpawnData& spawn)> addCharacter{
      "SpawnerManager.addCharacter"};
  // Where a vehicle spawn goes: the vehicle manager's AddVehicle with the computer driver and a map icon,
  // the vehicle then switched on (installed with the vehicle types). False when no vehicle was made.
  inline static Seam<bool(const std::string& kind, const SpawnData& spawn)> addVehicle{"SpawnerManager.addVehicle"};
  // A spawn not made, credited to the mission as a kill: MissionManager.ProcessTarget.
  inline static Seam<void(const std::string& target, int score)> processTarget{"MissionManager.ProcessTarget"};

  // At level start: the counter is the number of scene spawners already registered, the holder
  // "Spawners" is made, every spawner is switched off and no spawns are counted.
  static void Initialize();
  // Every registered spawner that still exists is switched on or off.
  static void SetSpawnersActive(bool active);
  // Every child of the parent (the level's spawn points, each named for its entry) gets a Spawner of
  // that entry, which registers itself when it starts. Returns how many were given one.
  static int AddSceneSpawners(eng::GameObject* parent);
  // A live spawner of that entry at the position, under the holder; nullptr for "None" or an entry
  // "Spawners" lacks (logged).
  static Spawner* AddSpawner(const std::string& type, eng::Vector3 position);
  // The spawners of a dead thing's list: one of the others at random when it holds "Random", else
  // one for each name, in order.
  static void AddSpawners(eng::Vector3 position, const std::vector<std::string>& spawnerNames);
  // Takes "Random" out of the list (the list itself changes) and returns a random element of the rest,
  // "None" when nothing is left.
  static std::string GetRandomSpawnerFromList(std::vector<std::string>& spawnerNames);
  // One spawn from the spawner object; true when it counts.
  static bool Spawn(eng::GameObject& spawnObject, const SpawnerData& data);
  // A flat random offset in the ring between the two radii.
  static eng::Vector3 GetOffset(eng::Vector2 minMaxOffset);
  static eng::Vector3 GetPosition(const eng::GameObject& spawnObject, eng::Vector3 offset, const SpawnerData& data);
  static eng::Quaternion GetRotation(SpawnerRotation rotation, const eng::GameObject& spawnObject,
                                     eng::Vector3 offsetPosition);
  // A record for something placed without a spawner: the parent, and the object's place and facing.
  static SpawnData GetExistingSpawnData(eng::GameObject* parent, const eng::GameObject& object);
  // The "score" of the spawned kind in "Characters" (figures) or "Vehicles"; 0 for pick-ups.
  static int GetScore(const SpawnerData& data);
  // Removes every spawner on the object and below it; with creditKills, each spawn not yet made is
  // first credited to the mission as a kill of its kind.
  static void DestroySpawners(eng::GameObject* object, bool creditKills = false);
  // Reads "Spawners" -> entry into data; false (logged once per entry) when it is missing or broken.
  static bool ReadData(const std::string& entry, SpawnerData& data);

  // Forgets every registration (between missions and tests); the seams stay as installed.
  static void Reset();
  // Reset, and the holder goes.
  static void Destroy();

  // A scene spawner that has read its data joins the list; it is switched on when it is "BigBoss" or
  // when the mission input already switched the spawners on (scene spawners may start after that).
  static void Register(Spawner& spawner);
  static void Unregister(const eng::GameObject& spawnerObject);

 private:
  inline static bool spawnersActive_ = false;  // the last SetSpawnersActive since Initialize
};

}  // namespace tolvar
