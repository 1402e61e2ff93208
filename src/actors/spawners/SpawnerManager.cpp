/*
 * Turns named entries of the shared data into spawner objects, and each spawn that falls due into
 * a placed record for the character, vehicle or pick-up side. Scene spawners come in through
 * Register and run-time ones through AddSpawner; both end up in one static list of handles, which
 * SetSpawnersActive walks. Spawn draws an offset, derives position and facing from it, and counts
 * the result under the entry's name. Initialize switches everything off, so the spawners have to
 * be switched on after it, not before.
 */
#include "actors/spawners/SpawnerManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

#include "actors/spawners/Spawner.h"
#include "combat/pickups/PickUpManager.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {

// What was logged since the last Reset: a refused spawner retries every interval, and says so once.
std::set<std::string, std::less<>>& Told() {
  static std::set<std::string, std::less<>> told;
  return told;
}

// The insert succeeds only the first time a key is seen, so later calls with the same key stay
// silent until Reset clears the set. The prefixes callers put in their keys ("data ", "entry ",
// "vehicle ") keep different complaints about one entry from hiding each other.
void ReportOnce(const std::string& key, const std::string& message) {
  if (Told().insert(key).second) eng::Log::Warning(message);
}

const char* TypeName(SpawnerType type) {
  switch (type) {
    case SpawnerType::Enemy: return "Enemy";
    case SpawnerType::Vehicle: return "Vehicle";
    case SpawnerType::PickUp: return "PickUp";
    case SpawnerType::Civilian: return "Civilian";
  }
  return "?";
}

// Tries the cached handle first, then an object of that name in the scene, and creates one only
// when both fail. The result is cached again, so a holder that has gone is replaced on the next
// call. Gives nullptr when no engine is running.
eng::GameObject* Holder() {
  if (eng::GameObject* holder = SpawnerManager::spawnerHolder.get()) return holder;
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return nullptr;
  eng::GameObject* holder = engine->Find("Spawners");
  if (!holder) holder = &engine->CreateObject("Spawners");
  SpawnerManager::spawnerHolder = holder;
  return holder;
}

}  // namespace

void SpawnerManager::Initialize() {
  // Handles whose object no longer exists must go before the count is taken, or the counter would
  // include spawners that are gone.
  std::erase_if(spawners, [](const eng::Handle<eng::GameObject>& held) { return !held.get(); });
  spawnerCounter = static_cast<int>(spawners.size());
  spawnerHolder = {};
  if (eng::Engine* engine = eng::Engine::Current()) spawnerHolder = &engine->CreateObject("Spawners");
  spawns.clear();
  SetSpawnersActive(false);
}

void SpawnerManager::SetSpawnersActive(bool active) {
  // The flag is kept as well as applied, because Register reads it for spawners that join after
  // this call.
  spawnersActive_ = active;
  for (const auto& held : spawners) {
    if (eng::GameObject* object = held.get()) {
      if (Spawner* spawner = object->GetComponent<Spawner>()) spawner->spawnerActive = active;
    }
  }
}

bool SpawnerManager::ReadData(const std::string& entry, SpawnerData& data) {
  // Both the section and the entry must be dictionaries; an entry of another kind is treated like
  // a missing one, returning false without a report from here.
  const DicEntry* section = Data::Shared.Find("Spawners");
  const DicEntry* found = section && section->type() == EntryType::DICT ? section->d().Find(entry) : nullptr;
  if (!found || found->type() != EntryType::DICT) return false;
  try {
    GenericFunctionsScript::ParseDictionaryToClass(found->d(), data);
  } catch (const std::exception& e) {
    ReportOnce("data " + entry,
               "[SpawnerManager] Shared \"Spawners\" -> " + entry + ": " + e.what() + "; the spawner is not made.");
    return false;
  }
  // Set after parsing, so the key used for the lookup wins over any "entry" field in the data. The
  // timer likewise starts at the full interval: with an interval of 5, the countdown begins at 5
  // whatever the entry gave for intervalTimer.
  data.entry = entry;
  data.intervalTimer = data.interval;
  return true;
}

// Looks at direct children only. A child that already has a Spawner is skipped and not counted, so
// a second call on the same parent adds nothing and returns 0.
int SpawnerManager::AddSceneSpawners(eng::GameObject* parent) {
  if (!parent) return 0;
  int given = 0;
  for (eng::Transform* child : parent->transform().children()) {
    eng::GameObject& spot = child->gameObject();
    if (spot.GetComponent<Spawner>()) continue;
    spot.AddComponent<Spawner>().spawner = spot.name();
    ++given;
  }
  return given;
}

Spawner* SpawnerManager::AddSpawner(const std::string& type, eng::Vector3 position) {
  // Counts requests rather than successes: the counter rises even for "None" or an entry that
  // cannot be read.
  spawnerCounter += 1;
  if (type == "None") return nullptr;
  SpawnerData data;
  if (!ReadData(type, data)) {
    ReportOnce("entry " + type, "[SpawnerManager] No such spawner (" + type + ") in SharedData.txt; none is started.");
    return nullptr;
  }
  eng::Engine* engine = eng::Engine::Current();
  eng::GameObject* holder = Holder();
  if (!engine || !holder) return nullptr;
  eng::GameObject& object = engine->CreateObject("Spawner", &holder->transform());
  object.transform().SetPosition(position);
  Spawner& spawner = object.AddComponent<Spawner>();
  spawner.spawnerData = data;
  spawner.spawner = data.entry;
  spawner.dynamic = true;
  // Marks the data as filled, which DestroySpawners requires before it credits any kills for this
  // spawner.
  spawner.dataRead = true;
  spawner.spawnerActive = true;
  spawners.emplace_back(&object);
  return &spawner;
}

void SpawnerManager::AddSpawners(eng::Vector3 position, const std::vector<std::string>& spawnerNames) {
  if (spawnerNames.empty()) return;
  if (std::find(spawnerNames.begin(), spawnerNames.end(), "Random") != spawnerNames.end()) {
    std::vector<std::string> names = spawnerNames;  // the dead thing's data keeps its list
    const std::string chosen = GetRandomSpawnerFromList(names);
    // A list may itself hold "None". Checking here keeps such a draw from reaching AddSpawner,
    // which would still raise the counter.
    if (chosen != "None") AddSpawner(chosen, position);
    return;
  }
  // Repeated names are kept: {"A", "B", "A"} asks for three spawners, two of them from entry A.
  for (const std::string& name : spawnerNames) AddSpawner(name, position);
}

std::string SpawnerManager::GetRandomSpawnerFromList(std::vector<std::string>& spawnerNames) {
  std::erase(spawnerNames, "Random");
  if (spawnerNames.empty()) {
    ReportOnce("random", "[SpawnerManager] A spawners list holds only \"Random\"; no spawner is started.");
    return "None";
  }
  return spawnerNames[eng::Random::Range(0, static_cast<int>(spawnerNames.size()))];
}

bool SpawnerManager::Spawn(eng::GameObject& spawnObject, const SpawnerData& data) {
  SpawnData record;
  record.gameObject = &spawnObject;
  // Drawn once and shared, so that with the Offset rotations the thing faces along the same
  // direction in which it was placed.
  record.offset = GetOffset(data.minMaxOffset);
  record.position = GetPosition(spawnObject, record.offset, data);
  record.rotation = GetRotation(data.rotation, spawnObject, record.offset);
  bool counted = false;
  switch (data.type) {
    case SpawnerType::Enemy:
    case SpawnerType::Civilian: counted = addCharacter(data.subType, kControllerAI, record); break;
    case SpawnerType::Vehicle:
      counted = addVehicle(data.subType, record);
      if (!counted) {
        ReportOnce("vehicle " + data.entry, std::string("[SpawnerManager] Spawner ") + data.entry + " releases " +
                                                TypeName(data.type) + " " + data.subType +
                                                ": no such vehicle is built; not counted.");
      }
      break;
    case SpawnerType::PickUp:
      PickUpManager::AddPickUp(data.subType, record.position);
      // Pick-ups take only the position and report nothing back, so each one counts; figures and
      // vehicles count only when their seam returns true.
      counted = true;
      break;
  }
  if (counted) spawns[data.entry] += 1;
  return counted;
}

eng::Vector3 SpawnerManager::GetOffset(eng::Vector2 minMaxOffset) {
  // A direction on the unit circle, so that the offset lies in the ring between the two radii.
  eng::Vector2 c = eng::Random::InsideUnitCircle();
  while (c.x * c.x + c.y * c.y < 1e-6f) c = eng::Random::InsideUnitCircle();
  // The loop above rejects points closer than 0.001 to the centre, so this length is never zero in
  // the division below. For example, c = (0.3, 0.4) has length 0.5, and with a radius of 5 the
  // offset becomes (3, 0, 4).
  const float length = std::sqrt(c.x * c.x + c.y * c.y);
  const float radius = eng::Random::Range(minMaxOffset.x, minMaxOffset.y);
  return {c.x / length * radius, 0, c.y / length * radius};
}

eng::Vector3 SpawnerManager::GetPosition(const eng::GameObject& spawnObject, eng::Vector3 offset,
                                         const SpawnerData& data) {
  const eng::Transform& at = spawnObject.transform();
  if (data.rotation != SpawnerRotation::SpawnerObject) return at.position() + offset;
  // For SpawnerObject the ring offset is ignored and the two values mean something else: x is the
  // sideways spread, y the reach ahead. With (3, 10) the thing lands up to 3 to either side and 0
  // to 10 ahead, cut to whole units, so 7.9 becomes 7.
  const float across = eng::Random::Range(-data.minMaxOffset.x, data.minMaxOffset.x);
  const float ahead = std::trunc(eng::Random::Range(0.0f, data.minMaxOffset.y));
  return at.position() + at.right() * across + at.forward() * ahead;
}

eng::Quaternion SpawnerManager::GetRotation(SpawnerRotation rotation, const eng::GameObject& spawnObject,
                                            eng::Vector3 offsetPosition) {
  const eng::Transform& at = spawnObject.transform();
  switch (rotation) {
    case SpawnerRotation::None: return eng::Quaternion::Identity();
    case SpawnerRotation::Random: return eng::Random::RotationUniform();
    case SpawnerRotation::SpawnerObject: return at.rotation();
    case SpawnerRotation::Offset:
    case SpawnerRotation::InverseOffset: {
      // No offset gives no direction: the spawner's own facing then.
      if (offsetPosition.SqrMagnitude() < 1e-8f) return at.rotation();
      // The spawner lies at the centre of the offset: Offset faces away from it, InverseOffset
      // back towards it. An offset of (0, 0, 2) gives forward (0, 0, 1) for the first and (0, 0,
      // -1) for the second.
      const eng::Vector3 away = offsetPosition.Normalized();
      return eng::Quaternion::LookRotation(rotation == SpawnerRotation::Offset ? away : away * -1.0f);
    }
  }
  return eng::Quaternion::Identity();
}

SpawnData SpawnerManager::GetExistingSpawnData(eng::GameObject* parent, const eng::GameObject& object) {
  SpawnData record;
  record.gameObject = parent;
  record.position = object.transform().position();
  record.rotation = object.transform().rotation();
  return record;
}

int SpawnerManager::GetScore(const SpawnerData& data) {
  const char* sectionName = nullptr;
  switch (data.type) {
    case SpawnerType::Enemy:
    case SpawnerType::Civilian: sectionName = "Characters"; break;
    case SpawnerType::Vehicle: sectionName = "Vehicles"; break;
    case SpawnerType::PickUp: return 0;
  }
  // Each step down yields null when a level is missing or not a dictionary, so a gap ends as a
  // score of 0. Only an INT entry is accepted; a score of another type also gives 0.
  const DicEntry* section = Data::Shared.Find(sectionName);
  const DicEntry* kind = section && section->type() == EntryType::DICT ? section->d().Find(data.subType) : nullptr;
  const DicEntry* score = kind && kind->type() == EntryType::DICT ? kind->d().Find("score") : nullptr;
  return score && score->type() == EntryType::INT ? score->i() : 0;
}

void SpawnerManager::DestroySpawners(eng::GameObject* object, bool creditKills) {
  if (!object) return;
  for (Spawner* spawner : object->GetComponentsInChildren<Spawner>(true)) {
    // A spawner whose data was never read has no amount to credit.
    if (creditKills && spawner->dataRead) {
      // Credit comes before removal, while the spawner's data is still at hand. With amount 3 and
      // a score of 50, the mission gets three separate kills of 50 each.
      const int score = GetScore(spawner->spawnerData);
      for (int i = 0; i < spawner->spawnerData.amount; ++i) processTarget(spawner->spawnerData.subType, score);
    }
    spawner->Destroy();
  }
}

void SpawnerManager::Reset() {
  spawnerCounter = 0;
  spawners.clear();
  spawns.clear();
  spawnersActive_ = false;
  Told().clear();
}

void SpawnerManager::Destroy() {
  // Reset leaves the holder handle alone, so it can still be used here to find the object to
  // destroy.
  Reset();
  eng::Engine* engine = eng::Engine::Current();
  if (eng::GameObject* holder = spawnerHolder.get(); holder && engine) engine->Destroy(*holder);
  spawnerHolder = {};
}

void SpawnerManager::Register(Spawner& spawner) {
  eng::GameObject& object = spawner.gameObject();
  for (const auto& held : spawners) {
    // An object already listed keeps its switch as it is, so registering a spawner made by
    // AddSpawner would not turn it off.
    if (held.get() == &object) return;
  }
  spawners.emplace_back(&object);
  spawner.spawnerActive = spawner.spawner == "BigBoss" || spawnersActive_;
}

void SpawnerManager::Unregister(const eng::GameObject& spawnerObject) {
  // Handles to objects that have meanwhile gone are dropped in the same pass.
  std::erase_if(spawners,
                [&](const eng::Handle<eng::GameObject>& held) { return !held.get() || held.get() == &spawnerObject; });
}

}  // namespace tolvar
