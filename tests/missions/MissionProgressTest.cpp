// The mission progress in the save: its dotted JSON text, a save and load that restores every record,
// a fresh save that holds none, and a damaged text that is set aside without losing the rest of the save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/progress/UserData.h"
#include "missions/MissionFixture.h"
#include "missions/MissionProgressText.h"
#include "platform/base/Log.h"

namespace tolvar::testing {
namespace {

// Checks the mission records on their way out to text and back in. WriteMissionProgress turns
// records into text, GameData::missionProgress holds that text between saves, and
// LoadMissionProgress rebuilds the records from it and from the mission definitions. UserData
// moves the text to and from disk with the rest of the save, so it has to load before the records
// can. The word "Dynamic" in place of the text stands for a save without records.
class MissionProgress : public MissionFixture {};

MissionData Record(int mission, bool completed, int totalTime, int totalScore, bool hiddenPackage) {
  MissionData record;
  record.mission = mission;
  record.completed = completed;
  record.totalTime = totalTime;
  record.totalScore = totalScore;
  record.hiddenPackage = hiddenPackage;
  // This field is not part of the saved text, and neither expected string below contains it.
  record.targetsLeft = 4;
  return record;
}

TEST_F(MissionProgress, TheTextIsCompactJsonWithFullStopsForCommas) {
  EXPECT_EQ(WriteMissionProgress({Record(1, true, 81233, 1200, false), Record(3, false, 0, 0, true)}),
            R"({"Mission1":{"completed":true."totalTime":81233."totalScore":1200."hiddenPackage":false}.)"
            R"("Mission3":{"completed":false."totalTime":0."totalScore":0."hiddenPackage":true}})");
  // No records still gives a valid empty object, not the "Dynamic" of a fresh save.
  EXPECT_EQ(WriteMissionProgress({}), "{}");
}

TEST_F(MissionProgress, SavingAndLoadingRestoresEveryRecordWithNoTargetsLeft) {
  Complete(1, 81233, 600);
  Start(4);
  // Set on the running mission before it fails, so the set of records includes one that was not
  // completed but has its package found.
  MissionManager::missionData->hiddenPackage = true;
  MissionManager::FailMission();
  Complete(2, 45000, 300);
  // A copy, because the reset below clears the manager's own records before they are compared.
  const std::vector<MissionData> saved = MissionManager::missionProgress;
  const std::string text = GameData::missionProgress;

  // After this the records can come from nowhere but the text, as at a new start of the program.
  MissionManager::ResetState();
  MissionManager::LoadMissionProgress(text);
  ASSERT_EQ(MissionManager::missionProgress.size(), saved.size());
  for (const MissionData& before : saved) {
    SCOPED_TRACE("mission " + std::to_string(before.mission));
    const MissionData* after = MissionManager::GetMissionByID(before.mission);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->completed, before.completed);
    EXPECT_EQ(after->totalTime, before.totalTime);
    EXPECT_EQ(after->totalScore, before.totalScore);
    EXPECT_EQ(after->hiddenPackage, before.hiddenPackage);
    // The targets left belong to a run rather than to the record, so a loaded record has none even
    // where the saved one still had some.
    EXPECT_EQ(after->targetsLeft, 0);
  }
  // A loaded record carries its mission's definition.
  EXPECT_EQ(MissionManager::GetMissionByID(1)->targetScore, 1000);
  // The target is not in the saved text; it is read from the Mission2 definition in the shared
  // data.
  EXPECT_EQ(MissionManager::GetMissionByID(2)->target, "Traffic");
}

TEST_F(MissionProgress, AFreshSaveHoldsNoRecords) {
  eng::LogCapture log;
  // The placeholder is not JSON, yet it must not be treated as damage: no record, no message from
  // the manager, and the text left as it was.
  MissionManager::LoadMissionProgress("Dynamic");
  EXPECT_TRUE(MissionManager::missionProgress.empty());
  EXPECT_EQ(log.Count("[MissionManager]"), 0);
  EXPECT_EQ(GameData::missionProgress, "Dynamic");
}

TEST_F(MissionProgress, AProgressTextThatCannotBeUsedIsSetAsideAndTheRestOfTheSaveKept) {
  // One valid member without the outer braces, so the cases can put a damaged member after it,
  // joined by a full stop.
  const std::string good = R"("Mission2":{"completed":true."totalTime":45000."totalScore":300."hiddenPackage":false})";
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> kept;  // the missions still stored
    const char* says;       // part of the logged error
  };
  // Damage to the whole text loses all of it: cut short, even the valid Mission2 is gone. Damage
  // inside one member loses that member alone, and Mission2 stays. The time of 99999999999 is
  // well-formed JSON but above 2147483647, the largest value a 32-bit int holds.
  const Case cases[] = {
      {"cut short", "{" + good + ".\"Mission1\":{\"completed\":tr", {}, "is not JSON"},
      {"not an object", "\"Mission1\"", {}, "not a JSON object"},
      {"a mission that does not exist",
       "{" + good +
           R"(."Mission99":{"completed":true."totalTime":1.)"
           R"("totalScore":1."hiddenPackage":false}})",
       {2},
       "\"Mission99\" names no mission"},
      {"a member not named for a mission", "{" + good + R"(."Bonus":{}})", {2}, "member \"Bonus\" is not"},
      {"a field of another kind",
       "{" + good +
           R"(."Mission1":{"completed":1."totalTime":1.)"
           R"("totalScore":1."hiddenPackage":false}})",
       {2},
       "\"completed\" is not true or false"},
      {"a field missing",
       "{" + good + R"(."Mission1":{"completed":true."totalTime":1."totalScore":1}})",
       {2},
       "\"hiddenPackage\" is missing"},
      {"a time too large",
       "{" + good +
           R"(."Mission1":{"completed":true."totalTime":99999999999.)"
           R"("totalScore":1."hiddenPackage":false}})",
       {2},
       "\"totalTime\" is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MissionManager::ResetState();
    // The cases share one data folder, so a file set aside by the case before would otherwise
    // satisfy the keptAside check.
    for (const auto& file : std::filesystem::directory_iterator(data_)) {
      if (file.path().filename().string().find("discarded") != std::string::npos) std::filesystem::remove(file);
    }
    // The save as the last run left it: cash and the damaged progress text.
    GameData::cash = 4321;
    GameData::missionProgress = c.text;
    UserData::Save();
    // Overwritten after the save, so the 4321 and the damaged text checked below can only have
    // come from the load.
    GameData::cash = 0;
    GameData::missionProgress = "Dynamic";

    // Starts after the save, so the counts cover the two loading calls alone.
    eng::LogCapture log;
    // Load puts the saved text back into GameData, and the next line reads it from there, so the
    // order matters.
    UserData::Load();
    MissionManager::LoadMissionProgress(GameData::missionProgress);
    EXPECT_EQ(GameData::cash, 4321) << "the rest of the save";
    std::vector<int> kept;
    for (const MissionData& record : MissionManager::missionProgress) kept.push_back(record.mission);
    EXPECT_EQ(kept, c.kept);
    // One message per damaged text, and the check below finds the particular reason once.
    EXPECT_EQ(log.Count("[MissionManager] LoadMissionProgress: the saved entry \"MissionProgress\""), 1);
    EXPECT_EQ(log.Count(c.says), 1);
    // The text as it was is kept beside the save, and the next save holds what was read well.
    bool keptAside = false;
    for (const auto& file : std::filesystem::directory_iterator(data_)) {
      if (file.path().filename().string().find("missionprogress.discarded") != std::string::npos) keptAside = true;
    }
    EXPECT_TRUE(keptAside);
    // With nothing kept the text returns to the fresh-save word, not to "{}". Otherwise it is
    // written anew from the surviving records, so in the Mission99 case it holds Mission2 alone.
    EXPECT_EQ(GameData::missionProgress,
              kept.empty() ? std::string("Dynamic") : WriteMissionProgress(MissionManager::missionProgress));
  }
}

}  // namespace
}  // namespace tolvar::testing
