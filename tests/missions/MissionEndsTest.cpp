// How a mission ends: completion, failure and abort each once per run, what each keeps of the run in the
// stored records (best time and score), the next mission selected and unlocked, the events told, and
// the records in the save before any end screen opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/hero/TolvarHooks.h"
#include "core/data/TextLoader.h"
#include "missions/MissionFixture.h"
#include "missions/MissionProgressText.h"
#include "platform/base/PreferenceStore.h"

namespace tolvar::testing {
namespace {

// Runs whole missions through MissionManager's static functions, then reads back the status, the
// stored records and the fixture's counters. A run is Start, which sets a mission up and starts
// it, followed by a call that ends it; the end screens and medals are callbacks from the fixture
// that just count. MissionManager and GameData hold static state, so what one run leaves is there
// for the next run in the same test, and the expected counts add up across runs. gtest builds a
// new fixture for each test, and that resets the state.
class MissionEnds : public MissionFixture {};

TEST_F(MissionEnds, TheStoredRecordKeepsTheBestCompletedRun) {
  struct Run {
    enum Kind { Completed, Failed, Aborted } kind;
    int time;
    int score;
  };
  struct Case {
    const char* name;
    std::vector<Run> runs;
    bool completed;
    int totalTime;
    int totalScore;
  };
  const Case cases[] = {
      {"a first completion", {{Run::Completed, 81233, 1200}}, true, 81233, 1200},
      {"a first failure keeps nothing", {{Run::Failed, 5000, 300}}, false, 0, 0},
      {"an abort keeps nothing", {{Run::Aborted, 5000, 300}}, false, 0, 0},
      {"a failure, then a completion", {{Run::Failed, 5000, 300}, {Run::Completed, 70000, 900}}, true, 70000, 900},
      {"an abort, then a completion", {{Run::Aborted, 5000, 300}, {Run::Completed, 70000, 900}}, true, 70000, 900},
      {"a slower completion with a better score",
       {{Run::Completed, 60000, 500}, {Run::Completed, 90000, 800}},
       true,
       60000,
       800},
      {"a faster completion with a worse score",
       {{Run::Completed, 60000, 500}, {Run::Completed, 40000, 200}},
       true,
       40000,
       500},
      {"a failure after a completion changes nothing",
       {{Run::Completed, 60000, 500}, {Run::Failed, 1000, 5000}},
       true,
       60000,
       500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture resets the records once per test, not per case, so without this a case would
    // inherit the best time and score of the one before.
    MissionManager::missionProgress.clear();
    for (const Run& run : c.runs) {
      // Start returns the record of the run just set up, so the reference is taken again for each
      // run. Time and score are written straight into it, with no frames run and no targets hit.
      MissionData& data = Start(2);
      data.time = run.time;
      data.score = run.score;
      if (run.kind == Run::Completed) MissionManager::CompleteMission();
      if (run.kind == Run::Failed) MissionManager::FailMission();
      if (run.kind == Run::Aborted) MissionManager::AbortMission();
    }
    // Two runs of one mission share a single record, and a lone failure or abort leaves one too,
    // with zeros in it. The check also guards the dereference of GetMissionByID below.
    ASSERT_EQ(MissionManager::missionProgress.size(), 1u);
    const MissionData& stored = *MissionManager::GetMissionByID(2);
    EXPECT_EQ(stored.completed, c.completed);
    // Best time and best score are kept independently: 60000 ms with 500 points, then 90000 ms
    // with 800, stores 60000 and 800, a pair that neither run reached. The 0 left by an earlier
    // failure does not count as a best time, or the later 70000 would not be stored.
    EXPECT_EQ(stored.totalTime, c.totalTime);
    EXPECT_EQ(stored.totalScore, c.totalScore);
    // A later attempt starts from the stored record.
    MissionManager::SetupMission(2);
    EXPECT_EQ(MissionManager::missionData->totalTime, c.totalTime);
    EXPECT_EQ(MissionManager::missionData->completed, c.completed);
  }
}

// The unlocked count rises but does not fall: replaying mission 2 with 5 unlocked moves on to 3
// and leaves 5. Wrapping from 6 to 1 still raises a count of 3 to 6. The last mission comes from
// loopMissionsAt, which the fixture sets to 6 although its test data defines a Mission7.
TEST_F(MissionEnds, CompletingSelectsAndUnlocksTheNextMissionAndWrapsAfterTheLast) {
  struct Case {
    int mission;
    int unlocked;
    int mission_after;
    int unlocked_after;
  };
  // The last mission is 6.
  for (const Case c : {Case{1, 1, 2, 2}, Case{2, 5, 3, 5}, Case{5, 5, 6, 6}, Case{6, 6, 1, 6}, Case{6, 3, 1, 6}}) {
    SCOPED_TRACE("mission " + std::to_string(c.mission) + ", unlocked " + std::to_string(c.unlocked));
    GameData::mission = c.mission;
    GameData::unlockedMissions = c.unlocked;
    MissionManager::NextMission();
    EXPECT_EQ(GameData::mission, c.mission_after);
    EXPECT_EQ(GameData::unlockedMissions, c.unlocked_after);
  }
}

TEST_F(MissionEnds, EachEndHappensOncePerRunAndToldOnce) {
  int completed = 0;
  int failed = 0;
  int aborted = 0;
  eng::Subscription a = MissionManager::OnMissionCompleted.Subscribe([&] { ++completed; });
  eng::Subscription b = MissionManager::OnMissionFailed.Subscribe([&] { ++failed; });
  eng::Subscription c = MissionManager::OnMissionAborted.Subscribe([&] { ++aborted; });
  // Two completions in the same frame, then the hero's death: one results screen, nothing else.
  GameData::mission = 1;
  Start(1);
  // The first call ends the run, and the three after it find no running mission to end. That one
  // completion also selects the next mission and adds to medal 1.
  MissionManager::CompleteMission();
  MissionManager::CompleteMission();
  MissionManager::FailMission();
  MissionManager::AbortMission();
  EXPECT_EQ(results, 1);
  EXPECT_EQ(gameOvers, 0);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(failed + aborted, 0);
  EXPECT_EQ(GameData::mission, 2) << "moved on once";
  EXPECT_EQ(medals[1], 1) << "a first completion";

  // A new start makes the mission endable again. This time the failure comes first, so the
  // completion is the call ignored and results stays at the 1 from the run before.
  Start(1);
  MissionManager::FailMission();
  MissionManager::FailMission();
  MissionManager::CompleteMission();
  EXPECT_EQ(gameOvers, 1);
  EXPECT_EQ(results, 1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(medals[2], 0) << "the mission was completed before";

  Start(3);
  MissionManager::FailMission();
  // Medal 2 depends on the stored record: mission 3 has no completion, so this death counts, while
  // the one in mission 1 did not.
  EXPECT_EQ(medals[2], 1) << "died in a mission never completed";

  // Taken before the abort, so the check below does not depend on how many screens the earlier
  // runs opened.
  const int screens = gameOvers + results;
  Start(1);
  MissionManager::AbortMission();
  MissionManager::AbortMission();
  EXPECT_EQ(aborted, 1);
  EXPECT_EQ(gameOvers + results, screens) << "an abort opens no screen";
  EXPECT_EQ(MissionManager::status, MissionManager::Status::Aborted);
}

TEST_F(MissionEnds, NoEndIsHonouredWhileMissionsDoNotEnd) {
  GameData::missionEnds = false;
  Start(1);
  MissionManager::CompleteMission();
  MissionManager::FailMission();
  MissionManager::AbortMission();
  // Five reports against a target amount of 3 show that reaching the target does not end the
  // mission either, beside the three direct calls above.
  for (int i = 0; i < 5; ++i) MissionManager::ProcessTarget("EnemySuit", 1);
  EXPECT_TRUE(MissionManager::missionInProgress);
  EXPECT_EQ(results + gameOvers, 0);
  EXPECT_TRUE(MissionManager::missionProgress.empty());
}

TEST_F(MissionEnds, TheHerosDeathFailsTheMissionWhenHisFigureIsAlreadyGone) {
  Start(1);
  // The hero's figure is taken down before his death is reported.
  ASSERT_TRUE(Scripts::tolvar);
  // Removed at once rather than at a later frame, so the shared handle is already empty when
  // FailMission runs. The failure must still forbid pausing and open the game over screen without
  // the hero's object.
  engine_->DestroyImmediate(Scripts::tolvar->gameObject());
  ASSERT_FALSE(Scripts::tolvar);
  MissionManager::FailMission();
  EXPECT_EQ(MissionManager::status, MissionManager::Status::Failed);
  EXPECT_FALSE(Data::pausingAllowed);
  EXPECT_EQ(gameOvers, 1);
}

TEST_F(MissionEnds, TheHerosDeathFailsAMissionButNotTheFreeRoam) {
  Start(1);
  // Goes through the hook that the hero's code calls, so the hook's connection to MissionManager
  // is tested along with the failure.
  TolvarHooks::Get().failMission();
  EXPECT_EQ(MissionManager::status, MissionManager::Status::Failed);
  Start(MissionManager::kOpenWorldMission);
  TolvarHooks::Get().failMission();
  // The free roam ignores the same hook and keeps running, so gameOvers stays at the 1 from
  // mission 1.
  EXPECT_EQ(MissionManager::status, MissionManager::Status::Running);
  EXPECT_EQ(gameOvers, 1);
}

TEST_F(MissionEnds, TheRecordIsInTheSaveFileBeforeTheEndScreenOpens) {
  std::string savedWhenShown;
  // Replaces the fixture's counter and runs inside CompleteMission, so it sees the disk as it is
  // at the moment the screen opens. Were the callback not called, savedWhenShown would stay empty
  // and the comparison would fail.
  MissionManager::results = [&] {
    ++results;
    // What a program killed now would find on the disk.
    const eng::PreferenceStore onDisk(data_);
    Dictionary save;
    TextLoader::LoadText(onDisk.GetString("Save", ""), save);
    savedWhenShown = save.At("MissionProgress").s();
  };
  Complete(1, 81233, 600);
  EXPECT_EQ(savedWhenShown,
            "{\"Mission1\":{\"completed\":true.\"totalTime\":81233.\"totalScore\":600.\"hiddenPackage\":false}}");
}

TEST_F(MissionEnds, AListenerMayStopListeningWhileItIsTold) {
  int heard = 0;
  eng::Subscription once;
  // The lambda captures the subscription by reference, which is why it is declared first and
  // assigned here. Resetting it changes the listeners while the event is still going through them.
  once = MissionManager::OnMissionStart.Subscribe([&] {
    ++heard;
    once.Reset();
  });
  int others = 0;
  eng::Subscription other = MissionManager::OnMissionStart.Subscribe([&] { ++others; });
  Start(1);
  MissionManager::AbortMission();
  Start(1);
  EXPECT_EQ(heard, 1);
  // The second listener hears both starts, so a removal during the first one neither skips it nor
  // stops the event.
  EXPECT_EQ(others, 2);
}

}  // namespace
}  // namespace tolvar::testing
