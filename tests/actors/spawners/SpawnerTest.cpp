// Spawners: when they release (the timer runs only while the player is near, the amount runs out, a
// refused spawn is tried again), scene spawners waiting for the mission input, spawners started where
// something died, placement and facing, vehicle kinds refused, pick-ups, and the kills credited for
// spawns a destroyed carrier never made.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "SpawnerFixture.h"
#include "combat/characters/CharacterData.h"
#include "combat/destructibles/DestructibleManager.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/Log.h"

namespace tolvar::testing {
namespace {

// ---- ticks and limits -------------------------------------------------------------------------------

struct PlayerLeg {
  float seconds;
  float distance;  // negative: no player at all
};

// One row of the tick table. Refused requests still show up in spawnTimes while counted holds only
// the accepted ones, so the refused row expects three times and a count of 0.
struct TickCase {
  const char* name;
  const char* entry;
  std::vector<PlayerLeg> legs;
  bool accept;
  std::vector<float> spawnTimes;  // seconds after the first frame at which a figure was asked for
  int counted;                    // spawns the report counts for the entry
  bool removed;                   // the spawner took itself off the list and went
};

TEST_F(SpawnerFixture, ASpawnerReleasesAtItsIntervalWhileThePlayerIsNearAndStopsAtItsAmount) {
  // The second row shows the timer pausing rather than restarting: a figure comes at 2 s, then
  // half a second runs before the player leaves at 2.5 s. On his return at 5 s the remaining 1.5 s
  // give 6.5, and a full interval after that gives 8.5.
  const TickCase cases[] = {
      {"three, two seconds apart", "Three", {{8, 10}}, true, {2, 4, 6}, 3, true},
      {"the timer stops while he is away", "Three", {{2.5f, 10}, {2.5f, 40}, {4, 10}}, true, {2, 6.5f, 8.5f}, 3, true},
      {"never in range", "Three", {{8, 31}}, true, {}, 0, false},
      {"just inside the range", "Three", {{2, 29.5f}}, true, {2}, 1, false},
      {"no player", "Three", {{8, -1}}, true, {}, 0, false},
      {"unlimited never runs out", "Endless", {{5, 1}}, true, {1, 2, 3, 4, 5}, 5, false},
      {"amount 0 never spawns, even unlimited", "Empty", {{5, 1}}, true, {}, 0, false},
      {"a refused spawn is tried again and not used up", "Three", {{6, 10}}, false, {2, 4, 6}, 0, false},
      {"a short range", "Short", {{2, 6}, {3, 4}}, true, {3, 4}, 2, true},
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    // Several rows share the entry Three, so the counts in `spawns` have to start afresh for each
    // row; the 3 of one row would otherwise spoil the 0 or 1 of a later one.
    SpawnerManager::Initialize();
    accept = c.accept;
    Spawner& spawner = SceneSpawner(c.entry);
    // Kept for comparing addresses only. A spawner that runs out is destroyed during the steps,
    // after which neither this pointer nor the reference may be followed.
    eng::GameObject* object = &spawner.gameObject();
    SpawnerManager::SetSpawnersActive(true);
    // The frame counter runs on through all rows, so times are measured from here: the 32nd frame
    // after it is 32 * 0.0625 = 2 s.
    const int start = frame;
    for (const PlayerLeg& leg : c.legs) {
      if (leg.distance < 0) {
        player.reset();
      } else {
        player = eng::Vector3{leg.distance, 0, 0};
      }
      Steps(static_cast<int>(std::lround(leg.seconds / kStep)));
    }
    std::vector<float> times;
    for (const CharacterAsked& a : asked) times.push_back((a.frame - start) * kStep);
    // Exact comparison of floats works because the times are multiples of a sixteenth, which a
    // float holds without rounding. A step such as 0.1 would need a tolerance.
    EXPECT_EQ(times, c.spawnTimes);
    for (const CharacterAsked& a : asked) EXPECT_EQ(a.controller, SpawnerManager::kControllerAI);
    const auto counted = SpawnerManager::spawns.find(c.entry);
    EXPECT_EQ(counted == SpawnerManager::spawns.end() ? 0 : counted->second, c.counted);
    EXPECT_EQ(Registered(object), !c.removed);
    eng::GameObject* still = engine_->Find(std::string("Spawner_") + c.entry);
    EXPECT_EQ(still == nullptr, c.removed);
    // A spawner that did not run out would live on into the next row, where it could release
    // figures of its own and answer to the same name.
    if (still) engine_->DestroyImmediate(*still);
  }
}

TEST_F(SpawnerFixture, ARefusedSpawnKeepsItsAmount) {
  accept = false;
  Spawner& spawner = SceneSpawner("Three");
  SpawnerManager::SetSpawnersActive(true);
  // 64 frames are 4 s, so the 2 s interval brings two requests, both refused. The next one comes
  // at 6 s and, being accepted, takes the amount from 3 to 2. Figures are still left then, so the
  // reference stays good to read.
  Steps(64);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(spawner.spawnerData.amount, 3);
  accept = true;
  Steps(32);
  EXPECT_EQ(spawner.spawnerData.amount, 2);
}

// ---- scene spawners and the mission input --------------------------------------------------------------

TEST_F(SpawnerFixture, SceneSpawnersWaitForTheMissionInputExceptTheBigBoss) {
  Spawner& waiting = SceneSpawner("A", {1, 0, 0});
  const eng::GameObject* boss = &SceneSpawner("BigBoss", {2, 0, 0}).gameObject();
  // Two seconds is twice the interval of both entries, so a single request shows both that A
  // waited and that BigBoss stopped at its amount of 1.
  Steps(32);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, "EnemySoldier");
  // `from` was noted while the request was being made, when the spawner still existed. The boss
  // pointer is only compared, never followed.
  EXPECT_EQ(asked[0].from, boss);
  EXPECT_EQ(asked[0].spawn.gameObject.get(), nullptr) << "the boss's spawner went once its one figure was out";
  EXPECT_FALSE(waiting.spawnerActive);
  EXPECT_EQ(SpawnerManager::spawners.size(), 1u);

  SpawnerManager::SetSpawnersActive(true);
  Steps(16);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].kind, "EnemySuit");
}

TEST_F(SpawnerFixture, SwitchingTheSpawnersOffStopsThem) {
  Spawner& spawner = SceneSpawner("Endless");
  Steps(1);
  SpawnerManager::SetSpawnersActive(true);
  Steps(32);
  EXPECT_EQ(asked.size(), 2u);
  // Endless has no limit, so the silence afterwards comes from the switch and not from a used-up
  // amount.
  SpawnerManager::SetSpawnersActive(false);
  Steps(32);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_FALSE(spawner.spawnerActive);
}

TEST_F(SpawnerFixture, ASceneSpawnerNamingNoEntryIsLoggedAndNeverSpawns) {
  eng::LogCapture log;
  Spawner& unknown = SceneSpawner("Cabbage");
  Spawner& none = SceneSpawner("None");
  SpawnerManager::SetSpawnersActive(true);
  Steps(8);
  EXPECT_TRUE(log.Contains("[Spawner] No such spawner (Cabbage) in SharedData.txt."))
      << ::testing::PrintToString(log.Messages());
  EXPECT_FALSE(log.Contains("(None)"));
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(Registered(&unknown.gameObject()));
  EXPECT_FALSE(Registered(&none.gameObject()));
  // Neither scene spawner is counted. AddSpawners differs here: its counter takes in unknown names
  // too.
  EXPECT_EQ(SpawnerManager::spawnerCounter, 0);
}

TEST_F(SpawnerFixture, InitializeCountsTheSceneSpawnersAlreadyRegisteredAndSwitchesThemOff) {
  SceneSpawner("A");
  SceneSpawner("B");
  SpawnerManager::SetSpawnersActive(true);
  Steps(1);
  // Runs again with two active spawners already in the list. It must keep them, count them anew
  // (2, not 4) and leave them waiting for the mission input.
  SpawnerManager::Initialize();
  EXPECT_EQ(SpawnerManager::spawnerCounter, 2);
  ASSERT_NE(SpawnerManager::spawnerHolder.get(), nullptr);
  EXPECT_EQ(SpawnerManager::spawnerHolder->name(), "Spawners");
  for (const auto& held : SpawnerManager::spawners) EXPECT_FALSE(held->GetComponent<Spawner>()->spawnerActive);
}

// ---- spawners started where something died ----------------------------------------------------------

TEST_F(SpawnerFixture, AFigureWhoseListHoldsRandomStartsExactlyOneOfTheOthers) {
  CharacterData dropper;
  GenericFunctionsScript::ParseDictionaryToClass(Data::Shared["Characters"].d()["Dropper"].d(), dropper);
  // A copy to compare with at the end. AddSpawners must leave the list it is given alone: with
  // Random taken out of it in the first round, the next would start both A and B and fail the size
  // check.
  const std::vector<std::string> list = dropper.spawners;
  ASSERT_EQ(list, (std::vector<std::string>{"Random", "A", "B"}));
  std::set<std::string> started;
  // With an even choice, forty rounds make it next to certain that both names turn up, and the
  // fixture's fixed seed keeps the outcome repeatable.
  for (int i = 0; i < 40; ++i) {
    SpawnerManager::Initialize();
    SpawnerManager::AddSpawners({3, 0, 4}, dropper.spawners);
    ASSERT_EQ(SpawnerManager::spawners.size(), 1u);
    Spawner* made = SpawnerManager::spawners[0]->GetComponent<Spawner>();
    ASSERT_NE(made, nullptr);
    started.insert(made->spawner);
    EXPECT_NE(made->spawner, "Random");
    engine_->DestroyImmediate(*SpawnerManager::spawners[0]);
  }
  EXPECT_EQ(started, (std::set<std::string>{"A", "B"}));
  EXPECT_EQ(dropper.spawners, list) << "the figure's data keeps its list";
}

TEST_F(SpawnerFixture, AListWithoutRandomStartsEachInOrderLiveAtOnceUnderTheHolder) {
  SpawnerManager::AddSpawners({3, 0, 4}, {"A", "Cabbage", "B"});
  ASSERT_EQ(SpawnerManager::spawners.size(), 2u);
  const char* expected[] = {"A", "B"};
  for (size_t i = 0; i < 2; ++i) {
    eng::GameObject* object = SpawnerManager::spawners[i].get();
    Spawner* spawner = object->GetComponent<Spawner>();
    EXPECT_EQ(spawner->spawner, expected[i]);
    EXPECT_EQ(spawner->spawnerData.entry, expected[i]);
    EXPECT_TRUE(spawner->dynamic);
    EXPECT_TRUE(spawner->spawnerActive);
    EXPECT_EQ(object->name(), "Spawner");
    EXPECT_EQ(object->transform().parent(), &SpawnerManager::spawnerHolder->transform());
    EXPECT_NEAR(eng::Vector3::Distance(object->transform().position(), {3, 0, 4}), 0, 1e-5f);
  }
  EXPECT_EQ(SpawnerManager::spawnerCounter, 3) << "the unknown name is counted too";
  // Live without the mission input: both release one figure a second later and go.
  Steps(16);
  // The player is at the origin and the spawners at (3, 0, 4), so 5 units away and well inside the
  // range of 30. 16 frames make up the 1 s interval, and the amount of 1 empties both.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, "EnemySuit");
  EXPECT_EQ(asked[1].kind, "Angela");
  EXPECT_TRUE(SpawnerManager::spawners.empty());
}

TEST_F(SpawnerFixture, ListsThatStartNothingAreHarmless) {
  eng::LogCapture log;
  SpawnerManager::AddSpawners({}, {});
  SpawnerManager::AddSpawners({}, {"Random"});
  SpawnerManager::AddSpawners({}, {"None"});
  EXPECT_TRUE(SpawnerManager::spawners.empty());
  EXPECT_TRUE(log.Contains("only \"Random\"")) << ::testing::PrintToString(log.Messages());
}

TEST_F(SpawnerFixture, ABrokenDestructibleStartsItsSpawnersThroughItsManager) {
  // The hook is called directly, with no destructible broken, so what the test shows is that a
  // call through it ends up in the SpawnerManager's list.
  ASSERT_TRUE(DestructibleManager::addSpawners.installed());
  DestructibleManager::addSpawners({5, 0, 5}, {"A"});
  ASSERT_EQ(SpawnerManager::spawners.size(), 1u);
  EXPECT_EQ(SpawnerManager::spawners[0]->GetComponent<Spawner>()->spawner, "A");
}

// ---- placement and facing ---------------------------------------------------------------------------

TEST_F(SpawnerFixture, SpawnerObjectPlacesAcrossAndWholeUnitsAheadFacingItsWay) {
  // For this rotation kind the offsets [4, 10] mean up to 4 units to either side and 0 to 10
  // ahead, not a ring. With yaw 90, a position of (17, 0, -3) is 7 ahead and 3 to the right.
  Spawner& row = SceneSpawner("Row", {10, 0, 0}, 90);  // facing +x: right is -z
  // One frame lets the spawner read its entry into spawnerData, which GetPosition needs. It stays
  // inactive, so it keeps its one figure and lives through the test.
  Steps(1);
  const eng::GameObject& at = row.gameObject();
  std::set<int> depths;
  for (int i = 0; i < 300; ++i) {
    const eng::Vector3 p = SpawnerManager::GetPosition(at, {}, row.spawnerData);
    const float ahead = p.x - 10;
    EXPECT_GE(ahead, -1e-4f);
    EXPECT_LE(ahead, 10 + 1e-4f);
    EXPECT_NEAR(ahead, std::round(ahead), 1e-4f);
    EXPECT_LE(std::fabs(p.z), 4 + 1e-4f);
    depths.insert(static_cast<int>(std::lround(ahead)));
  }
  EXPECT_GE(depths.size(), 9u);
  const eng::Quaternion facing = SpawnerManager::GetRotation(SpawnerRotation::SpawnerObject, at, {1, 0, 0});
  EXPECT_NEAR(eng::Vector3::Distance(facing * eng::Vector3::Forward(), {1, 0, 0}), 0, 1e-4f);
}

TEST_F(SpawnerFixture, InverseOffsetPlacesInTheRingFacingTheSpawner) {
  Spawner& ring = SceneSpawner("Ring", {0, 0, 50}, 0);
  const eng::GameObject* ringObject = &ring.gameObject();
  Steps(1);
  SpawnerManager::SetSpawnersActive(true);
  // The default place at the origin is 50 units off, beyond the range of 30, so the player is
  // moved onto the spawner.
  player = eng::Vector3{0, 0, 50};
  float nearest = 100, farthest = 0;
  // These draws have to come before the release: Ring's one figure uses up the spawner in the
  // steps below, and `ring` must not be touched after that.
  for (int i = 0; i < 200; ++i) {
    const eng::Vector3 offset = SpawnerManager::GetOffset(ring.spawnerData.minMaxOffset);
    EXPECT_FLOAT_EQ(offset.y, 0);
    nearest = std::min(nearest, offset.Magnitude());
    farthest = std::max(farthest, offset.Magnitude());
  }
  EXPECT_GE(nearest, 5 - 1e-4f);
  EXPECT_LE(farthest, 8 + 1e-4f);
  EXPECT_GT(farthest - nearest, 2) << "spread over the ring";

  Steps(16);
  ASSERT_EQ(asked.size(), 1u);
  const SpawnData& made = asked[0].spawn;
  EXPECT_EQ(asked[0].from, ringObject);
  const eng::Vector3 fromSpawner = made.position - eng::Vector3{0, 0, 50};
  EXPECT_NEAR(eng::Vector3::Distance(fromSpawner, made.offset), 0, 1e-4f);
  // The figure looks back along its offset: one placed at (6, 0, 0) from the spawner faces (-1, 0,
  // 0).
  const eng::Vector3 looking = made.rotation * eng::Vector3::Forward();
  EXPECT_NEAR(eng::Vector3::Distance(looking, fromSpawner.Normalized() * -1.0f), 0, 1e-4f) << "toward it";
}

TEST_F(SpawnerFixture, EachRotationKindFacesAsItSaysAndNoOffsetGivesNoBrokenFacing) {
  eng::GameObject& at = engine_->CreateObject("At");
  // A yaw of 45 keeps the spawner's forward off the world axes, so a facing taken from the spawner
  // cannot pass for one taken from the offset.
  at.transform().SetRotation(eng::Quaternion::Euler(0, 45, 0));
  const eng::Vector3 offset{0, 0, -3};
  const eng::Vector3 spawnerForward = at.transform().forward();
  // The last two rows have no offset. A zero vector gives no direction to face, so both offset
  // kinds fall back to the spawner's own forward.
  struct Case {
    SpawnerRotation rotation;
    eng::Vector3 offset;
    eng::Vector3 forward;
  } cases[] = {
      {SpawnerRotation::None, offset, eng::Vector3::Forward()},
      {SpawnerRotation::SpawnerObject, offset, spawnerForward},
      {SpawnerRotation::Offset, offset, {0, 0, -1}},
      {SpawnerRotation::InverseOffset, offset, {0, 0, 1}},
      {SpawnerRotation::Offset, {}, spawnerForward},
      {SpawnerRotation::InverseOffset, {}, spawnerForward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rotation));
    const eng::Vector3 f = SpawnerManager::GetRotation(c.rotation, at, c.offset) * eng::Vector3::Forward();
    EXPECT_NEAR(eng::Vector3::Distance(f, c.forward), 0, 1e-4f);
  }
  const eng::Quaternion random = SpawnerManager::GetRotation(SpawnerRotation::Random, at, offset);
  // The direction cannot be foretold for Random, so only the unit length is checked, which a
  // quaternion needs to be a pure rotation.
  EXPECT_NEAR(random.x * random.x + random.y * random.y + random.z * random.z + random.w * random.w, 1, 1e-4f);
}

TEST_F(SpawnerFixture, AThingPlacedWithoutASpawnerGetsARecordOfItsOwnPlace) {
  eng::GameObject& parent = engine_->CreateObject("Parent");
  eng::GameObject& thing = engine_->CreateObject("Thing");
  thing.transform().SetPosition({1, 2, 3});
  thing.transform().SetRotation(eng::Quaternion::Euler(0, 30, 0));
  const SpawnData record = SpawnerManager::GetExistingSpawnData(&parent, thing);
  EXPECT_EQ(record.gameObject.get(), &parent);
  EXPECT_NEAR(eng::Vector3::Distance(record.position, {1, 2, 3}), 0, 1e-5f);
  EXPECT_NEAR(eng::Quaternion::Angle(record.rotation, thing.transform().rotation()), 0, 1e-3f);
  EXPECT_FLOAT_EQ(record.offset.Magnitude(), 0);
}

// ---- vehicles, pick-ups, carriers -----------------------------------------------------------------------

TEST_F(SpawnerFixture, AVehicleSpawnerIsRefusedWithALogLineNamingItAndKeepsItsAmount) {
  eng::LogCapture log;
  Spawner& tanks = SceneSpawner("Tanks");
  SpawnerManager::SetSpawnersActive(true);
  // 80 frames are 5 s, five intervals of the entry, yet the line is expected once, so the refusal
  // must not be logged again with each interval.
  Steps(80);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(log.Count("Spawner Tanks releases Vehicle Tank"), 1) << ::testing::PrintToString(log.Messages());
  EXPECT_EQ(tanks.spawnerData.amount, 2);
  EXPECT_TRUE(SpawnerManager::spawns.empty());
}

TEST_F(SpawnerFixture, APickUpSpawnerDropsItsKindThroughThePickUpManager) {
  SceneSpawner("Health", {20, 0, 20});
  SpawnerManager::SetSpawnersActive(true);
  // He stands 10 units from the spawner, inside its range of 30, while a drop at most 3 units out
  // stays at least 7 from him. The 36 frames below are 2.25 s, enough for the releases at 1 s and
  // 2 s.
  player = eng::Vector3{20, 0, 30};  // out of reach of what drops
  Steps(36);
  ASSERT_EQ(PickUpManager::pickUps.size(), 2u);
  for (const auto& held : PickUpManager::pickUps) {
    const eng::Vector3 p = held->transform().position();
    const float across = eng::Vector2::Distance({p.x, p.z}, {20, 20});
    EXPECT_GE(across, 2 - 1e-3f);
    EXPECT_LE(across, 3 + 1e-3f);
    EXPECT_EQ(held->GetComponent<PickUp>()->pickUp, "HealthSmall");
  }
  EXPECT_EQ(SpawnerManager::spawns["Health"], 2);
  EXPECT_EQ(engine_->Find("Spawner_Health"), nullptr);
  EXPECT_TRUE(asked.empty());
}

TEST_F(SpawnerFixture, ADestroyedCarrierCreditsTheSpawnsItNeverMadeAsKills) {
  eng::GameObject& van = engine_->CreateObject("Van");
  eng::GameObject& inside = engine_->CreateObject("Spawners", &van.transform());
  Spawner& troops = inside.AddComponent<Spawner>();
  troops.spawner = "Troops";
  Spawner& unread = engine_->CreateObject("Odd", &van.transform()).AddComponent<Spawner>();
  unread.spawner = "Cabbage";
  // With no player nothing is released, so all four troopers are still unmade when the van goes.
  // The one frame lets Troops read its entry first.
  player.reset();
  Steps(1);
  SpawnerManager::DestroySpawners(&van, true);
  // Spawns are credited one by one: an amount of 4 at Trooper's score of 30 gives four entries,
  // not one of 120. The spawner with the unknown entry adds nothing.
  EXPECT_EQ(credited, (std::vector<std::pair<std::string, int>>(4, {"Trooper", 30})));
  Steps(1);
  EXPECT_EQ(engine_->Find("Van/Spawners"), nullptr);
  EXPECT_TRUE(SpawnerManager::spawners.empty());

  credited.clear();
  SpawnerManager::DestroySpawners(nullptr, true);
  eng::GameObject& bare = engine_->CreateObject("Bare");
  SpawnerManager::DestroySpawners(&bare, true);
  EXPECT_TRUE(credited.empty());
}

TEST_F(SpawnerFixture, TheScoreOfTheSpawnedKindComesFromItsData) {
  SpawnerData data;
  data.subType = "Trooper";
  EXPECT_EQ(SpawnerManager::GetScore(data), 30);
  // The subType still names a kind worth 30, so the 0 comes from the type: pick-ups carry no
  // score. The vehicle below gets 0 because its kind has no data.
  data.type = SpawnerType::PickUp;
  EXPECT_EQ(SpawnerManager::GetScore(data), 0);
  data.type = SpawnerType::Vehicle;
  data.subType = "Cabbage";
  EXPECT_EQ(SpawnerManager::GetScore(data), 0);
}

}  // namespace
}  // namespace tolvar::testing
