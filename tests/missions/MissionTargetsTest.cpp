// What a reported target does to a running mission: the counts of single types and of the three groups,
// the targets left, the completion when the count reaches the amount, the doubled score, the cash for
// kills, and nothing at all outside a running mission.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/hero/TolvarHooks.h"
#include "missions/MissionFixture.h"

namespace tolvar::testing {
namespace {

class MissionTargets : public MissionFixture {};

struct TargetCase {
  const char* name;
  int mission;
  std::vector<const char*> reports;  // in order, each worth 10
  int completesOn;                   // the report (from 1) that completes the mission; 0 for none
  int targetsLeft;                   // after the last report or the completion
};

TEST_F(MissionTargets, TargetsOfTheMissionsKindCountUntilTheAmountIsReached) {
  const TargetCase cases[] = {
      {"enemies of mixed kinds", 1, {"EnemySuit", "EnemySwat", "EnemyKatie"}, 3, 0},
      {"a civilian is no enemy", 1, {"EnemySuit", "Angela", "EnemyArmored"}, 0, 1},
      {"a car of the street that is no traffic", 1, {"EnemySoldier", "TrafficTaxi", "EnemySoldier"}, 0, 1},
      {"traffic of the group", 2, {"TrafficTaxi", "EnemySuit", "TrafficTruckGasTrailer"}, 3, 0},
      {"units of the group", 3, {"Tank", "Hind"}, 2, 0},
      {"a single type", 4, {"Barrel", "Crate", "Barrel"}, 3, 0},
      {"a single type by name only", 4, {"BarrelBig", "Barrels", "Barrel"}, 0, 1},
      {"treasures as they are collected", 5, {"Treasures", "EnemySuit", "Treasures", "Treasures"}, 4, 0},
      {"a single enemy kind", 6, {"EnemySwat", "EnemySuit"}, 2, 0},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.name);
    MissionData& data = Start(c.mission);
    int completedOn = 0;
    for (size_t i = 0; i < c.reports.size(); ++i) {
      MissionManager::ProcessTarget(c.reports[i], 10);
      if (!completedOn && MissionManager::status == MissionManager::Status::Completed) {
        completedOn = static_cast<int>(i) + 1;
      }
    }
    EXPECT_EQ(completedOn, c.completesOn);
    EXPECT_EQ(data.targetsLeft, c.targetsLeft);
    EXPECT_EQ(results, c.completesOn ? 1 : 0);
    results = 0;
    if (MissionManager::missionInProgress) MissionManager::AbortMission();
  }
}

TEST_F(MissionTargets, AGroupCountPastTheAmountNeverCompletesLater) {
  // Two enemies counted before the start of a one-enemy group mission cannot happen; a count that steps
  // past the amount can, when an earlier report was not counted towards completion: the equality test
  // then never holds again.
  MissionData& data = Start(6);  // one EnemySuit
  MissionManager::targetProgress["EnemySuit"] = 1;
  MissionManager::ProcessTarget("EnemySuit", 0);
  MissionManager::ProcessTarget("EnemySuit", 0);
  EXPECT_TRUE(MissionManager::missionInProgress);
  EXPECT_EQ(data.targetsLeft, -1);
}

TEST_F(MissionTargets, RubiesCollectedBeforeCompleteATreasuresMissionOnTheNextReport) {
  MissionData& data = Start(5);
  MissionData::currentTargetAmount = data.targetAmount;
  MissionManager::ProcessTarget("EnemySuit", 10);
  EXPECT_EQ(MissionManager::status, MissionManager::Status::Completed);
  EXPECT_EQ(results, 1);
}

TEST_F(MissionTargets, RubiesCompleteATreasureHuntAndCountForNothingElse) {
  MissionData& hunt = Start(5);
  for (int i = 1; i < hunt.targetAmount; ++i) MissionManager::CollectTreasure();
  EXPECT_TRUE(MissionManager::missionInProgress);
  EXPECT_EQ(hunt.targetsLeft, 1);
  MissionManager::CollectTreasure();
  EXPECT_EQ(MissionManager::status, MissionManager::Status::Completed);
  EXPECT_EQ(results, 1);
  MissionManager::CollectTreasure();  // one more after the end changes nothing
  EXPECT_EQ(results, 1);

  MissionData& fight = Start(1);
  const int left = fight.targetsLeft;
  MissionManager::CollectTreasure();
  EXPECT_EQ(fight.targetsLeft, left);
  EXPECT_EQ(MissionData::currentTargetAmount, 0);
  EXPECT_TRUE(MissionManager::missionInProgress);
}

TEST_F(MissionTargets, EveryTargetRaisesTheScoreByTwiceItsValueAndACivilianOnlyScores) {
  MissionData& data = Start(1);
  MissionManager::ProcessTarget("EnemySuit", 100);
  EXPECT_EQ(data.score, 200) << "once by the manager, once by the HUD's notification";
  MissionManager::ProcessTarget("Angela", 25);
  EXPECT_EQ(data.score, 250);
  EXPECT_EQ(data.targetsLeft, 2);
  EXPECT_EQ(medals[4], 1) << "enemy kills only";
  MissionManager::ProcessTarget("Crate");  // the one-argument form scores nothing
  EXPECT_EQ(data.score, 250);
}

TEST_F(MissionTargets, AnEnemyKillAddsItsScoreToTheCashWhenCashForKillsIsOwned) {
  struct Case {
    bool owned;
    const char* target;
    int cash;
  };
  for (const Case c : {Case{false, "EnemySwat", 0}, Case{true, "EnemySwat", 150}, Case{true, "Angela", 0}}) {
    SCOPED_TRACE(std::string(c.target) + (c.owned ? " with the gadget" : " without it"));
    GameData::cash = 0;
    TolvarHooks::Get().gadgetOwned = [&](std::string_view gadget) { return c.owned && gadget == "CashForKills"; };
    Start(1);
    MissionManager::ProcessTarget(c.target, 150);
    EXPECT_EQ(GameData::cash, c.cash);
    MissionManager::AbortMission();
  }
  TolvarHooks::Get().gadgetOwned = nullptr;
}

TEST_F(MissionTargets, ReportsOutsideARunningMissionChangeNothing) {
  MissionManager::ProcessTarget("EnemySuit", 100);  // in the menus
  MissionManager::SetupMission(1);
  MissionData& data = *MissionManager::missionData;
  MissionManager::ProcessTarget("EnemySuit", 100);  // before the start
  EXPECT_EQ(data.score, 0);
  EXPECT_EQ(data.targetsLeft, 3);
  EXPECT_TRUE(MissionManager::targetProgress.empty());
  MissionManager::StartMission();
  MissionManager::FailMission();
  MissionManager::ProcessTarget("EnemySuit", 100);  // after the end
  EXPECT_EQ(data.score, 0);
  EXPECT_TRUE(MissionManager::targetProgress.empty());
  GamePanel::PickUp("Score", 100);  // the HUD after the end
  EXPECT_EQ(data.score, 0);
}

}  // namespace
}  // namespace tolvar::testing
