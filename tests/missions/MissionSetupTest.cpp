// Setting a mission up: its definition read into the mission's record, the stored results carried
// over, the mission's own content the only one active, a found package gone, the level-wide content
// and the clock once per scene; and the clock itself.
#include <gtest/gtest.h>

#include <string>

#include "combat/destructibles/Destructible.h"
#include "combat/input/CharacterUserInput.h"
#include "missions/Mission.h"
#include "missions/MissionFixture.h"
#include "platform/base/Log.h"
#include "platform/scene/Transform.h"
#include "vehicles/Vehicle.h"

namespace tolvar::testing {
namespace {

// Calls SetupMission and inspects what it leaves behind: the record in missionData, a few global
// switches, and the components and active flags of the scene's objects. Definitions come from the
// fixture's test missions, while scene objects are created by the tests and must exist before the
// set-up that is to find them. The clock is a Mission component on the object named "Mission", so
// time passes only when a test runs engine frames. Several tests set up more than once to show
// what is replaced, what is carried over and what must not be doubled.
class MissionSetup : public MissionFixture {};

TEST_F(MissionSetup, TheDefinitionFillsTheMissionsRecord) {
  MissionManager::SetupMission(1);
  const MissionData& data = *MissionManager::missionData;
  EXPECT_EQ(MissionManager::CurrentMissionNumber, 1);
  EXPECT_EQ(data.mission, 1);
  EXPECT_EQ(data.target, "Enemy");
  EXPECT_EQ(data.targetAmount, 3);
  // The countdown starts at the full target amount.
  EXPECT_EQ(data.targetsLeft, 3);
  EXPECT_EQ(data.targetTime, 120000);
  EXPECT_EQ(data.targetScore, 1000);
  EXPECT_EQ(data.spawnLocation, "Harbour");
  EXPECT_EQ(data.enemySet, (std::vector<std::string>{"EnemySuit", "EnemySwat"}));
  EXPECT_EQ(data.rewards, (std::vector<std::string>{"Cash500"}));
  EXPECT_EQ(data.ambientStyle, "Level3");
  // Mission1 does not mention jumping, so this is the default, and set-up copies it to the input
  // switch checked next.
  EXPECT_TRUE(data.canJump);
  EXPECT_TRUE(CharacterUserInput::jumpAllowed);
  EXPECT_EQ(MissionManager::status, MissionManager::Status::Setup);
  // Set-up alone does not start the mission; that takes StartMission.
  EXPECT_FALSE(MissionManager::missionInProgress);

  MissionManager::SetupMission(6);
  EXPECT_TRUE(MissionManager::missionData->isHorsePlayer);
  EXPECT_FALSE(MissionManager::missionData->canJump);
  EXPECT_FALSE(CharacterUserInput::jumpAllowed) << "the jump keys do nothing in this mission";
  EXPECT_EQ(MissionManager::missionData->targetTime, 999999) << "the default";

  // Set before the set-up, which applies the doubling as it reads the definition: 120000 becomes
  // 240000.
  GameData::mobile = true;
  MissionManager::SetupMission(1);
  EXPECT_EQ(MissionManager::missionData->targetTime, 240000) << "doubled on phones";
  GameData::mobile = false;
}

TEST_F(MissionSetup, AMissionWithoutAUsableDefinitionIsLoggedAndSetUpWithTheDefaults) {
  struct Case {
    int mission;
    const char* says;
  };
  // Two ways to fail: no entry at all, and an entry with a value of the wrong kind.
  for (const Case c : {Case{42, "Shared \"Missions\" has no \"Mission42\""},
                       Case{7, "Shared \"Missions\" -> Mission7: "}}) {  // a count written as 3.0
    SCOPED_TRACE(c.mission);
    eng::LogCapture log;
    MissionManager::SetupMission(c.mission);
    EXPECT_EQ(log.Count(c.says), 1);
    EXPECT_EQ(MissionManager::missionData->mission, c.mission);
    // Mission7 does name a valid target, Enemy, but one unusable value discards the whole
    // definition, so even that field falls back to its default.
    EXPECT_EQ(MissionManager::missionData->target, "Default");
    EXPECT_EQ(MissionManager::missionData->targetAmount, 1);
  }
}

TEST_F(MissionSetup, OnlyTheMissionsOwnContentIsActive) {
  eng::GameObject& holder = engine_->CreateObject("Mission");
  // Mission12 begins like Mission1 and ends like Mission2, so it catches a match on part of the
  // name.
  for (const char* name : {"Mission1", "Mission2", "Mission12"}) engine_->CreateObject(name, &holder.transform());
  MissionManager::SetupMission(2);
  EXPECT_FALSE(holder.transform().Find("Mission1")->gameObject().activeSelf());
  EXPECT_TRUE(holder.transform().Find("Mission2")->gameObject().activeSelf());
  EXPECT_FALSE(holder.transform().Find("Mission12")->gameObject().activeSelf());
  // The existing object is adopted as the holder rather than a second one being created.
  EXPECT_EQ(MissionManager::missionHolder.get(), &holder);
}

TEST_F(MissionSetup, AFoundHiddenPackageIsGoneOnEveryLaterAttempt) {
  Start(1);
  // The find outlives the abort, although an abort keeps neither time nor score.
  MissionManager::missionData->hiddenPackage = true;
  MissionManager::AbortMission();
  // Created after the first run, as a freshly loaded scene would bring the package back.
  engine_->CreateObject("HiddenPackage");
  engine_->CreateObject("PickUpHiddenPackage_Prefab");
  MissionManager::SetupMission(1);
  // One frame passes before the lookups, so a removal that waits for the end of the frame has also
  // taken effect.
  engine_->RunFrame(1.0 / 60);
  EXPECT_EQ(engine_->Find("HiddenPackage"), nullptr);
  EXPECT_EQ(engine_->Find("PickUpHiddenPackage_Prefab"), nullptr);
  EXPECT_TRUE(MissionManager::missionData->hiddenPackage);
}

TEST_F(MissionSetup, RubiesOfAnEarlierRunDoNotCountTowardsTheNext) {
  Start(5);
  // The count is static, not part of a mission's record, so a new record does not clear it. Left
  // at 2, it would let the next run reach its target of 3 after a single ruby.
  MissionData::currentTargetAmount = 2;  // two rubies, then the hero died
  MissionManager::FailMission();
  Start(5);
  EXPECT_EQ(MissionData::currentTargetAmount, 0);
}

TEST_F(MissionSetup, ASecondSetUpInTheSameSceneKeepsOneClockAndTheLevelsContentOnce) {
  eng::GameObject& misc = engine_->CreateObject("Misc");
  eng::GameObject& prop = engine_->CreateObject("Crate_1", &misc.transform());
  prop.AddComponent("MeshRenderer");
  MissionManager::SetupMission(1);
  MissionManager::SetupMission(1);
  // A second component would be a second clock for the same mission.
  EXPECT_EQ(engine_->Find("Mission")->GetComponents<Mission>().size(), 1u);
  EXPECT_TRUE(MissionManager::missionData->mainContentBuilt);
  // The prop is registered by the first set-up and must not be given the component again by the
  // second.
  EXPECT_EQ(prop.GetComponents<Destructible>().size(), 1u);

  // A new scene is built afresh.
  engine_->DestroyImmediate(*engine_->Find("Mission"));
  // The clock went with the destroyed object, so this set-up has to create both again.
  MissionManager::SetupMission(1);
  EXPECT_EQ(engine_->Find("Mission")->GetComponents<Mission>().size(), 1u);
}

TEST_F(MissionSetup, TheLevelsAndTheMissionsContentIsRegistered) {
  struct Case {
    const char* path;  // the object's parent, from a top-level object
    const char* name;
    bool destructible;
    bool vehicle;
  };
  // The expectations are for mission 1, which is why the same kinds of object under Mission2 stay
  // unregistered.
  const Case cases[] = {
      {"Street", "Bench_1", true, false},
      {"Street", "StreetSign", false, false},  // the street's own pieces stay as they are
      {"Buildings", "Building_1", true, false},
      {"Misc", "Crate_1", true, false},
      {"MissionGetters", "Bin_1", true, false},
      {"Mission/Mission1/Misc", "Barrel_1", true, false},
      {"Mission/Mission2/Misc", "Barrel_2", false, false},  // another mission's
      {"PlayerUnitsMain", "SportsCar_Prefab", false, true},
      {"PlayerUnits", "SportsCar_Prefab", false, true},
      {"Mission/Mission1/Units", "SportsCar_Prefab", false, true},
      {"Mission/Mission1/Traffic", "TrafficSportsCar_Prefab", false, true},
      {"Mission/Mission2/Traffic", "TrafficSportsCar_Prefab", false, false},
  };
  std::vector<eng::GameObject*> objects;
  for (const Case& c : cases) {
    eng::Transform* parent = nullptr;
    std::string path = c.path;
    // Walks the path one name at a time, where "at" is the start of the current name and npos ends
    // the loop. For "Mission/Mission1/Misc" it takes the values 0, 8 and 17, and the last name has
    // no slash after it.
    for (size_t at = 0; at != std::string::npos;) {
      const size_t slash = path.find('/', at);
      const std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
      eng::Transform* found = parent ? parent->Find(part) : nullptr;
      // The first name has no parent to search under, so it is looked up among the engine's
      // objects.
      if (!parent) {
        if (eng::GameObject* top = engine_->Find(part)) found = &top->transform();
      }
      // Existing parents are reused, so both Street rows hang from one Street and all the Mission
      // rows from one holder.
      parent = found ? found : &engine_->CreateObject(part, parent).transform();
      at = slash == std::string::npos ? slash : slash + 1;
    }
    eng::GameObject& object = engine_->CreateObject(c.name, parent);
    if (!c.vehicle) object.AddComponent("MeshRenderer");
    // Kept in the order of the cases, because several objects share the name SportsCar_Prefab and
    // could not be told apart by a lookup.
    objects.push_back(&object);
  }
  MissionManager::SetupMission(1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string(cases[i].path) + "/" + cases[i].name);
    // Both components are checked on every object, so a vehicle that also became destructible
    // would fail.
    EXPECT_EQ(objects[i]->GetComponent<Destructible>() != nullptr, cases[i].destructible);
    EXPECT_EQ(objects[i]->GetComponent<Vehicle>() != nullptr, cases[i].vehicle);
  }
}

TEST_F(MissionSetup, TheClockKeepsTimeAtAnyFrameRateWhileTheMissionRuns) {
  struct Case {
    const char* name;
    float frame;
    int frames;
    int milliseconds;
    int within;  // a frame time the engine cannot hold exactly is off by a fraction of a millisecond
  };
  // The fractions of a millisecond have to be carried from frame to frame. At 144 a second a frame
  // lasts about 6.94 ms, and cutting each to 6 would give 8640 after 1440 frames instead of 10000.
  // At 2000 a second a frame is half a millisecond, which would be cut to nothing.
  for (const Case c : {Case{"60 a second", 0.0167f, 100, 1670, 0}, Case{"144 a second", 1.0f / 144, 1440, 10000, 1},
                       Case{"2000 a second", 0.0005f, 4000, 2000, 0}, Case{"paused", 0.0f, 100, 0, 0}}) {
    SCOPED_TRACE(c.name);
    MissionManager::SetupMission(1);
    engine_->RunFrame(0.0167f);
    // The frame ran with the clock already in place, so it must wait for the start. From the
    // second case on, this also shows that set-up cleared the time of the run before.
    EXPECT_EQ(MissionManager::missionData->time, 0) << "not before the start";
    MissionManager::StartMission();
    for (int i = 0; i < c.frames; ++i) engine_->RunFrame(c.frame);
    EXPECT_NEAR(MissionManager::missionData->time, c.milliseconds, c.within);
    MissionManager::AbortMission();
    // Copied after the abort, so a clock still running would show as a difference after one more
    // frame.
    const int ended = MissionManager::missionData->time;
    engine_->RunFrame(0.0167f);
    EXPECT_EQ(MissionManager::missionData->time, ended) << "not after the end";
  }
}

}  // namespace
}  // namespace tolvar::testing
