/*
 * Takes a mission from set-up to its end and keeps the results. SetupMission() reads the
 * definition into a fresh MissionData, adds the earlier results and builds the hero and the
 * content; StartMission() then opens the input and sets missionInProgress. While that flag is set,
 * ProcessTarget() counts reports by type name and calls CompleteMission() once the wanted amount
 * is reached. Completing, failing and aborting all pass through EndRun(), which lets a single end
 * through per run, and then store and save the record. The state is static and outlives a scene,
 * so ResetState() is there to clear it.
 */
#include "missions/MissionManager.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "actors/CharacterManager.h"
#include "actors/spawners/SpawnerManager.h"
#include "combat/cameras/CameraManager.h"
#include "combat/destructibles/DestructibleManager.h"
#include "combat/explosions/AreaDamageManager.h"
#include "combat/explosions/ExplosionManager.h"
#include "combat/hero/Tolvar.h"
#include "combat/hero/TolvarHooks.h"
#include "combat/input/CharacterUserInput.h"
#include "combat/pickups/PickUpManager.h"
#include "combat/projectiles/ImpactManager.h"
#include "combat/projectiles/ProjectileManager.h"
#include "combat/weapons/WeaponManager.h"
#include "core/flow/FlowHooks.h"
#include "core/pools/PoolManager.h"
#include "core/progress/GameData.h"
#include "core/progress/UserData.h"
#include "core/startup/Data.h"
#include "core/startup/GamePreferences.h"
#include "core/startup/Scripts.h"
#include "missions/Mission.h"
#include "missions/MissionProgressText.h"
#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"
#include "vehicles/VehicleData.h"
#include "vehicles/VehicleManager.h"

namespace tolvar {

namespace {

// Members are compared by whole name. ProcessTarget() gives its kill rewards to every name
// containing "Enemy", so a type missing from this list still earns those but does not count
// towards an "Enemy" target.
constexpr std::array<std::string_view, 5> kEnemyGroup = {"EnemySuit", "EnemySwat", "EnemySoldier", "EnemyArmored",
                                                         "EnemyKatie"};
constexpr std::array<std::string_view, 12> kTrafficGroup = {
    "TrafficBus",       "TrafficSchoolBus", "TrafficSedan",        "TrafficDeliveryTruck",
    "TrafficHatchback", "TrafficVan",       "TrafficPolice",       "TrafficTaxi",
    "TrafficSportsCar", "TrafficTruck",     "TrafficTruckTrailer", "TrafficTruckGasTrailer"};
constexpr std::array<std::string_view, 13> kUnitGroup = {
    "Apache",      "ArmyTruck",     "ArmyTruckCloth", "F22",  "Helicopter", "Hind", "Limousine",
    "MammothTank", "MissileTurret", "SwatVan",        "Tank", "Turret",     "Van"};

// Where the mission progress text that could not be used is kept, beside the preferences.
constexpr const char* kDiscardedProgress = "missionprogress.discarded";

template <size_t N>
bool In(const std::array<std::string_view, N>& group, std::string_view name) {
  return std::find(group.begin(), group.end(), name) != group.end();
}

// The members of the target's group, or none when the target is one type.
const std::string_view* GroupOf(std::string_view target, size_t& size) {
  // The caller gets a pointer to the first name and the count through size. A null pointer with
  // size 0 tells ProcessTarget() to compare the target as a single type.
  if (target == "Enemy") {
    size = kEnemyGroup.size();
    return kEnemyGroup.data();
  }
  if (target == "Traffic") {
    size = kTrafficGroup.size();
    return kTrafficGroup.data();
  }
  if (target == "Unit") {
    size = kUnitGroup.size();
    return kUnitGroup.data();
  }
  size = 0;
  return nullptr;
}

eng::GameObject* FindOrCreate(eng::Engine& engine, const char* name) {
  if (eng::GameObject* found = engine.Find(name)) return found;
  return &engine.CreateObject(name);
}

// The holder's child path "Mission" + n + "/" + rest, or none.
eng::GameObject* MissionChild(int mission, const char* rest) {
  eng::GameObject* holder = MissionManager::missionHolder.get();
  if (!holder) return nullptr;
  // A mission need not have every branch: a missing path gives nullptr, as a missing holder does,
  // and the set-up steps test for it.
  eng::Transform* found = holder->transform().Find("Mission" + std::to_string(mission) + "/" + rest);
  return found ? &found->gameObject() : nullptr;
}

}  // namespace

const char* MissionManager::StatusName(Status s) {
  switch (s) {
    case Status::None: return "none";
    case Status::Setup: return "setup";
    case Status::Running: return "running";
    case Status::Completed: return "completed";
    case Status::Failed: return "failed";
    case Status::Aborted: return "aborted";
  }
  return "none";
}

// Prepares a run without starting it. The order matters: the data and the holder must be in place
// before the hero and the content are built from them, and missionInProgress stays false until
// StartMission(), so neither the clock nor ProcessTarget() counts anything yet.
void MissionManager::SetupMission(int mission) {
  eng::Log::Info("[MissionManager] SetupMission(" + std::to_string(mission) + ")");
  missionStarted(mission);

  CurrentMissionNumber = mission;
  auto data = std::make_shared<MissionData>();
  std::string problem;
  // A definition that cannot be read does not stop the set-up; the problem is logged and the
  // mission goes on with what data holds.
  if (!ReadMissionDefinition(Data::Shared, mission, *data, problem)) {
    eng::Log::Error("[MissionManager] SetupMission(" + std::to_string(mission) + "): " + problem +
                    "; the mission is set up with the defaults");
  }
  // Set after the read, so the number asked for wins over anything the definition put there. The
  // countdown for the HUD starts at the full amount, and on phones a target of 60000 ms becomes
  // 120000 ms.
  data->mission = mission;
  data->targetsLeft = data->targetAmount;
  if (GameData::mobile) data->targetTime *= 2;
  CharacterUserInput::jumpAllowed = data->canJump;
  // Rubies of an earlier run do not count towards this one.
  MissionData::currentTargetAmount = 0;
  // Shared, not copied: what is written through data below is seen through missionData and by the
  // clock.
  missionData = data;

  eng::Engine* engine = eng::Engine::Current();
  if (engine) {
    eng::GameObject& holder = *FindOrCreate(*engine, "Mission");
    missionHolder = &holder;
    // One clock per scene: a second set-up in the same scene restarts it rather than adding another.
    Mission* clock = holder.GetComponent<Mission>();
    if (!clock) clock = &holder.AddComponent<Mission>();
    clock->missionData = data;
    clock->missionProgress = &missionProgress;
    clock->Restart();
    missionScript = clock;
    // The level-wide content is registered once per scene.
    data->mainContentBuilt = contentBuiltFor_.get() == &holder;
  }
  ActivateMissionObject(mission);

  // Earlier results go into the fresh data so that CompleteMission() can compare this run with the
  // best one. The run's own time and score are not touched and start from the new data.
  if (const MissionData* stored = GetMissionByID(mission)) {
    data->completed = stored->completed;
    data->totalTime = stored->totalTime;
    data->totalScore = stored->totalScore;
    data->hiddenPackage = stored->hiddenPackage;
    if (data->hiddenPackage && engine) {
      // Found once: it cannot be collected again.
      if (eng::GameObject* package = engine->Find("HiddenPackage")) engine->DestroyImmediate(*package);
      if (eng::GameObject* pickUp = engine->Find("PickUpHiddenPackage_Prefab")) engine->Destroy(*pickUp);
    }
  }

  // Counts left from an earlier run would end this one too early or, as the tests are for
  // equality, let it pass the amount unnoticed.
  targetProgress.clear();
  missionInProgress = false;
  status = Status::Setup;

  InitializeManagers();
  initializeGamePanel();
  BuildUser();
  initializeShopItems();
  BuildMissionContent(mission);
  // Emitted last, so listeners find the hero and the content already built.
  OnMissionSetup.Emit();
}

void MissionManager::ActivateMissionObject(int mission) {
  eng::GameObject* holder = missionHolder.get();
  if (!holder) return;
  const std::string own = "Mission" + std::to_string(mission);
  // The whole name must match: for mission 1 the child "Mission1" is on, while "Mission10" and any
  // child not named for a mission are switched off.
  for (eng::Transform* child : holder->transform().children())
    child->gameObject().SetActive(child->gameObject().name() == own);
}

void MissionManager::InitializeManagers() {
  eng::Log::Info("[MissionManager] InitalizeManagers()");
  PoolManager::Initialize();
  CharacterManager::Initialize();
  VehicleManager::Initialize();
  ProjectileManager::Initialize();
  PickUpManager::Initialize();
  SpawnerManager::Initialize();
  ImpactManager::Initialize();
  ExplosionManager::Initialize();
  DestructibleManager::Initialize();
  AreaDamageManager::Initialize();
  WeaponManager::Initialize();
}

void MissionManager::BuildUser() {
  const std::string location = missionData ? missionData->spawnLocation : "Default";
  eng::Log::Info("[MissionManager] BuildUser() at location:" + location);
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return;
  eng::GameObject* start = engine->Find("TolvarSpawn");
  if (!start) start = engine->Find("TolvarSpawnDefault");
  // Only logged: the hero is still requested, with a null start.
  if (!start) eng::Log::Error("[MissionManager] The level has no start object \"TolvarSpawnDefault\"");
  // When no hero could be added, lastCharacter() would not be him, so the camera settings are left
  // alone.
  if (!CharacterManager::AddCharacter("Tolvar", CharacterManager::CONTROLLER::User, start)) return;
  eng::GameObject* hero = CharacterManager::lastCharacter();
  CameraManager::UpdateSettings(missionData && missionData->isHorsePlayer ? "Horse" : "Tolvar", hero);
}

void MissionManager::BuildMissionContent(int mission) {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return;
  // The flag was set in SetupMission() by comparing the scene's holder with contentBuiltFor_. A
  // second mission in the same scene therefore skips this block and does not register the street,
  // buildings and player units twice.
  if (missionData && !missionData->mainContentBuilt) {
    DestructibleManager::AddDestructiblesFromChildren(engine->Find("Street"), "Dynamic", "Street");
    DestructibleManager::AddDestructiblesFromChildren(engine->Find("Buildings"), "Building", "None",
                                                      "DestructibleBuilding");
    DestructibleManager::AddDestructiblesFromChildren(engine->Find("Misc"), "Dynamic", "None", "Destructible", true);
    DestructibleManager::AddDestructiblesFromChildren(engine->Find("MissionGetters"), "Dynamic", "None", "Destructible",
                                                      true);
    for (const char* units : {"PlayerUnitsMain", "PlayerUnits"}) {
      if (eng::GameObject* group = engine->Find(units)) {
        VehicleManager::AddVehiclesFromChildren(*group, VehicleController::Empty, false);
      }
    }
    missionData->mainContentBuilt = true;
    // Remembering the holder itself ties the registration to this scene: another scene has another
    // holder, so its content is registered anew.
    contentBuiltFor_ = missionHolder;
  }
  SetupDestructibles(mission);
  SetupUnits(mission);
  SetupTraffic(mission);
  // The mission's own enemy posts, each named for its spawner, wait for the mission input.
  SpawnerManager::AddSceneSpawners(MissionChild(mission, "SpawnPoints"));
}

void MissionManager::SetupDestructibles(int mission) {
  eng::Log::Info("[MissionManager] SetupDestructibles()");
  if (eng::GameObject* misc = MissionChild(mission, "Misc")) {
    DestructibleManager::AddDestructiblesFromChildren(misc, "Dynamic", "None", "Destructible", true);
  }
}

void MissionManager::SetupUnits(int mission) {
  eng::Log::Info("[MissionManager] SetupUnits()");
  if (eng::GameObject* units = MissionChild(mission, "Units")) {
    // The AI drives the mission's units only while GameData::AIController is set. Traffic, below,
    // gets the Empty controller regardless.
    const VehicleController driver = GameData::AIController ? VehicleController::AI : VehicleController::Empty;
    VehicleManager::AddVehiclesFromChildren(*units, driver);
    // The city generator places a mission's vehicles as markers named by their kind.
    VehicleManager::AddVehiclesAtMarkers(*units, driver, true);
  }
}

void MissionManager::SetupTraffic(int mission) {
  if (eng::GameObject* traffic = MissionChild(mission, "Traffic")) {
    VehicleManager::AddVehiclesFromChildren(*traffic, VehicleController::Empty);
    VehicleManager::AddVehiclesAtMarkers(*traffic, VehicleController::Empty, true);
  }
}

void MissionManager::CollectTreasure() {
  if (!missionInProgress || !missionData || missionData->target != "Treasures") return;
  // ProcessTarget() usually ends the mission itself. With an amount of 3, the third treasure
  // brings its own count to 3 and completes the run; the counter below then reaches 3 too, and
  // that second CompleteMission() is turned away by EndRun().
  ProcessTarget("Treasures");
  ++MissionData::currentTargetAmount;
  if (MissionData::currentTargetAmount == missionData->targetAmount) CompleteMission();
}

void MissionManager::StartMission() {
  // Input opens before the run is marked as running, and the signal and the event come last, so
  // whoever reacts to them finds the mission in progress.
  MissionInput(true);
  missionInProgress = true;
  status = Status::Running;
  // Input scripts that play a mission wait for this moment ("sync MissionStart").
  if (eng::Engine* engine = eng::Engine::Current()) {
    if (auto* input = engine->GetSystem<eng::InputSystem>()) input->RaiseSignal("MissionStart");
  }
  OnMissionStart.Emit();
}

void MissionManager::MissionInput(bool state) {
  // The hero may be gone already: his death is reported after his figure has been taken down.
  if (Tolvar* hero = Scripts::tolvar.get()) hero->AllowInput(state);
  CameraManager::AllowInput(state);
  CharacterManager::AllowInputEnemies(state);
  VehicleManager::SetVehiclesActive(state);
  SpawnerManager::SetSpawnersActive(state);
  // The cursor gets the opposite of state, while pausing follows it: both change together with the
  // input when a run starts or ends.
  FlowHooks::Get().setCursor(!state);
  Data::pausingAllowed = state;
}

// Takes one report of something destroyed or collected: credits the score, counts the type, then
// tests whether the mission's target is met. Reports outside a running mission are dropped.
void MissionManager::ProcessTarget(const std::string& target, int score) {
  if (!missionInProgress || !missionData) return;
  MissionData& data = *missionData;
  data.score += score;
  // The HUD's notification credits the score once more.
  PickUpManager::gamePanelPickUp("Score", score);

  if (target.find("Enemy") != std::string::npos) {
    if (TolvarHooks::Get().gadgetOwned("CashForKills")) GameData::cash += score;
    addKillStreakKill();
    progressMedal(4, 1);
  }
  // A type reported for the first time starts from 0. Types that are not wanted are counted as
  // well, which does no harm because the tests below read only the wanted names.
  ++targetProgress[target];

  // The end of this report may have ended the mission already (a score that completes it elsewhere).
  if (!missionInProgress) return;
  const std::string& wanted = data.target;
  if (wanted == "Treasures") {
    eng::Log::Info("treasures target");
    // CollectTreasure() raises this counter after its call here, so during that call it still
    // lacks the treasure being reported.
    if (MissionData::currentTargetAmount == data.targetAmount) {
      CompleteMission();
      return;
    }
    // Other reports, such as a kill, leave the countdown alone.
    if (target == "Treasures") --data.targetsLeft;
    eng::Log::Info("Treasures got - left:  " + std::to_string(data.targetsLeft));
    const auto got = targetProgress.find("Treasures");
    if (got != targetProgress.end() && got->second == data.targetAmount) CompleteMission();
    return;
  }
  size_t size = 0;
  if (const std::string_view* group = GroupOf(wanted, size)) {
    // The group is met by the sum over its members, not by one type: for "Traffic" with an amount
    // of 3, two "TrafficBus" and one "TrafficVan" complete it. The loop runs to the end even after
    // finding the reported type, since the sum needs every member.
    int sum = 0;
    bool member = false;
    for (size_t i = 0; i < size; ++i) {
      const auto it = targetProgress.find(std::string(group[i]));
      if (it != targetProgress.end()) sum += it->second;
      member = member || group[i] == target;
    }
    if (member) --data.targetsLeft;
    // Equality is enough because a report raises one count by one, so the sum cannot jump over the
    // amount.
    if (sum == data.targetAmount) CompleteMission();
    return;
  }
  // A single type must match by whole name here, unlike the substring test for kill rewards above.
  if (target == wanted) --data.targetsLeft;
  const auto it = targetProgress.find(wanted);
  if (it != targetProgress.end() && it->second == data.targetAmount) CompleteMission();
}

// The gate for all three ways to end. It returns true to the one caller that ended the run and
// must carry on with storing and saving; on false that caller has to return at once. With
// GameData::missionEnds off, the run simply continues.
bool MissionManager::EndRun(Status ended, const char* log) {
  if (!missionInProgress || !GameData::missionEnds || !missionData) return false;
  // First of all: a second end request of this run is ignored, even one made while this one is told.
  missionInProgress = false;
  status = ended;
  eng::Log::Info(std::string("[MissionManager] ") + log);
  // Told for a completed run only; failing and aborting do not report here.
  if (ended == Status::Completed) missionEnded(missionData->mission);
  MissionInput(false);
  return true;
}

void MissionManager::CompleteMission() {
  if (!EndRun(Status::Completed, "CompleteMission()")) return;
  // A copy of the pointer: should a listener set up another mission, missionData is replaced, but
  // this run's record stays alive and is the one stored.
  const std::shared_ptr<MissionData> data = missionData;
  // Listeners run before the lines below, so they still see the earlier best time and score in the
  // data.
  OnMissionCompleted.Emit();
  data->completed = true;
  // A best time of 0 means never completed and must not win the comparison. A first run of 61000
  // ms is stored as 61000; a later one of 70000 leaves it there.
  data->totalTime = data->totalTime == 0 ? data->time : std::min(data->totalTime, data->time);
  data->totalScore = std::max(data->score, data->totalScore);
  // Advances GameData before SaveMissionProgress() is called, not after it.
  NextMission();
  StoreMissionProgress(*data);
  SaveMissionProgress();
  showInterstitial();
  resetBonusReward();
  ResetManagers();
  results();
}

void MissionManager::FailMission() {
  if (!EndRun(Status::Failed, "FailMission()")) return;
  const std::shared_ptr<MissionData> data = missionData;
  OnMissionFailed.Emit();
  // The flag marks the hero's death for the medal count. Best time and score are not touched by a
  // failed run, since only CompleteMission() updates them.
  StoreMissionProgress(*data, true);
  SaveMissionProgress();
  ResetManagers();
  resetBonusReward();
  gameOver();
}

void MissionManager::AbortMission() {
  if (!EndRun(Status::Aborted, "AbortMission()")) return;
  const std::shared_ptr<MissionData> data = missionData;
  OnMissionAborted.Emit();
  // Stored without the death flag, and no closing screen is called as the other two ends do.
  StoreMissionProgress(*data);
  SaveMissionProgress();
  resetBonusReward();
  ResetManagers();
}

void MissionManager::ResetManagers() {
  SpawnerManager::Reset();
  VehicleManager::Reset();
}

void MissionManager::NextMission() {
  // With loopMissionsAt at 10, finishing mission 10 gives 11: the unlocked count is held at 10 and
  // the current mission wraps to 1. Replaying an early mission never lowers the unlocked count,
  // because of the max.
  GameData::mission += 1;
  // Unlocked up to the next mission, never past the last one.
  GameData::unlockedMissions =
      std::max(GameData::unlockedMissions, std::min(GameData::mission, GameData::loopMissionsAt));
  if (GameData::mission > GameData::loopMissionsAt) GameData::mission = 1;
}

// Records are matched by mission number alone; -1 means the mission has none yet.
int MissionManager::GetMissionIndex(const MissionData& record) {
  for (size_t i = 0; i < missionProgress.size(); ++i) {
    if (missionProgress[i].mission == record.mission) return static_cast<int>(i);
  }
  return -1;
}

// The pointer leads into the missionProgress vector, so adding a record can invalidate it. Use it
// at once and do not keep it.
MissionData* MissionManager::GetMissionByID(int mission) {
  for (MissionData& record : missionProgress) {
    if (record.mission == mission) return &record;
  }
  return nullptr;
}

// Merges a run into the stored records, one per mission number. Results only improve: completed
// and hiddenPackage are never taken back, and time and score keep the better value.
void MissionManager::StoreMissionProgress(const MissionData& record, bool tolvarDead) {
  const int index = GetMissionIndex(record);
  if (index < 0) {
    MissionData stored = record;
    if (!stored.completed) {
      // A run that was not completed keeps no time and no score.
      stored.totalTime = 0;
      stored.totalScore = 0;
    } else {
      // Counted at the first completion only, either here or in the branch below for a record
      // stored earlier as not completed.
      progressMedal(1, 1);
    }
    missionProgress.push_back(std::move(stored));
  } else {
    MissionData& stored = missionProgress[static_cast<size_t>(index)];
    if (!stored.completed && record.completed) {
      stored.completed = true;
      progressMedal(1, 1);
    }
    // For a run that was not completed, the stored bests stay as they are.
    if (record.completed) {
      stored.totalScore = std::max(stored.totalScore, record.totalScore);
      // 0 is "never completed", not a time to beat.
      stored.totalTime = stored.totalTime == 0 ? record.totalTime : std::min(stored.totalTime, record.totalTime);
    }
    if (!stored.hiddenPackage && record.hiddenPackage) stored.hiddenPackage = true;
  }
  // The completed flag comes from the stored record at set-up, so dying while replaying a mission
  // already completed does not count.
  if (tolvarDead && !record.completed) progressMedal(2, 1);
}

void MissionManager::SaveMissionProgress() {
  // The save works on GameData, so the records are turned into text there first.
  GameData::missionProgress = WriteMissionProgress(missionProgress);
  // A failed save must not break off the end of a mission: the callers still have to reset the
  // managers and show their screens.
  try {
    UserData::Save();
  } catch (const std::exception& e) {
    // Logged by the save, which keeps the previous one; the records stay for the next save.
    eng::Log::Error(std::string("[MissionManager] The mission progress was not saved: ") + e.what());
  }
}

void MissionManager::LoadMissionProgress(const std::string& text) {
  // Reading can give good records and faults from the same text. The good ones are taken in either
  // case, replacing a record held for the same mission.
  MissionProgressReading reading = ReadMissionProgress(text, Data::Shared);
  for (MissionData& record : reading.records) {
    if (MissionData* stored = GetMissionByID(record.mission)) {
      *stored = std::move(record);
    } else {
      missionProgress.push_back(std::move(record));
    }
  }
  // Without faults the saved text is left untouched.
  if (reading.faults.empty()) return;
  std::string faults;
  for (const std::string& fault : reading.faults) faults += (faults.empty() ? "" : "; ") + fault;
  std::string aside;
  // The full text is kept, not just the faulty part. If it could not be put aside, the message
  // simply leaves out the place.
  if (auto kept = GamePreferences().KeepAside(kDiscardedProgress, text)) aside = ", kept in " + kept->string();
  eng::Log::Error(
      "[MissionManager] LoadMissionProgress: the saved entry \"MissionProgress\" cannot be used as it is (" + faults +
      "); that part is set aside" + aside + " and the rest of the save is kept");
  // The next save holds what was read well.
  GameData::missionProgress = missionProgress.empty() ? std::string("Dynamic") : WriteMissionProgress(missionProgress);
}

// Returns the static state to what it was before any set-up. Without clearing the records and
// handles, a later session would begin with those of the last one.
void MissionManager::ResetState() {
  missionHolder.reset();
  missionScript.reset();
  missionData.reset();
  missionProgress.clear();
  targetProgress.clear();
  missionInProgress = false;
  CurrentMissionNumber = -1;
  status = Status::None;
  contentBuiltFor_.reset();
  // A mission may have forbidden jumping through canJump, so the permission is given back here.
  CharacterUserInput::jumpAllowed = true;
  MissionData::currentTargetAmount = 0;
}

}  // namespace tolvar
