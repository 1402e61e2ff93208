#pragma once
// The one mission of the level, driven through its life. Set-up builds mission n from the shared
// "Missions" entry "Mission" + n: the managers in their fixed order, the hero at the level's start,
// the level-wide content once per scene and the mission's own content under "Mission" + n. Start
// hands the controls to the player and switches the world on; the clock runs and reported targets
// are counted until the mission completes, fails or is aborted. The best time and score of every
// mission are kept in the progress records and written into the save before any end screen opens.
//
// Everything is class-wide: exactly one mission exists at a time. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/utilities/Seam.h"
#include "missions/MissionData.h"
#include "platform/base/Event.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

class Mission;

class MissionManager {
 public:
  MissionManager() = delete;

  // News of the mission's moments, with no arguments. A listener may remove itself while it hears it.
  using MissionStatus = eng::Event<>;

  // Where the mission stands, for the play report and the end screens.
  enum class Status { None, Setup, Running, Completed, Failed, Aborted };
  static const char* StatusName(Status status);

  // The level's mission for the open world: free roam in the city.
  static constexpr int kOpenWorldMission = 25;

  inline static eng::Handle<eng::GameObject> missionHolder;  // "Mission", holding "Mission" + n
  inline static eng::Handle<Mission> missionScript;          // the clock on the holder
  inline static std::shared_ptr<MissionData> missionData;    // the mission being played, or none
  inline static std::vector<MissionData> missionProgress;    // one record per mission ever ended
  inline static std::map<std::string, int> targetProgress;   // reported targets of this run, by type
  inline static bool missionInProgress = false;
  inline static int CurrentMissionNumber = -1;
  inline static Status status = Status::None;

  inline static MissionStatus OnMissionSetup{"MissionManager.OnMissionSetup"};
  inline static MissionStatus OnMissionStart{"MissionManager.OnMissionStart"};
  inline static MissionStatus OnMissionCompleted{"MissionManager.OnMissionCompleted"};
  inline static MissionStatus OnMissionFailed{"MissionManager.OnMissionFailed"};
  inline static MissionStatus OnMissionAborted{"MissionManager.OnMissionAborted"};

  // The parts of the game a mission reaches that install themselves here.
  inline static Seam<void(int mission)> missionStarted{"AnalyticsMain.MissionStarted"};
  inline static Seam<void(int mission)> missionEnded{"AnalyticsMain.MissionEnded"};
  inline static Seam<void()> initializeShopItems{"ShopItemManager.InitializeShopItems"};
  inline static Seam<void()> showInterstitial{"Advertising.ShowInterstitial"};
  inline static Seam<void()> resetBonusReward{"CashShop.ResetBonusReward"};
  // Advances a medal by that much; a medal already obtained does not move.
  inline static Seam<void(int medal, int amount)> progressMedal{"MedalsManager.ProgressMedal"};
  inline static Seam<void()> addKillStreakKill{"GamePanel.AddKillStreakKill"};
  // The HUD's crediting starts afresh for the mission being set up.
  inline static Seam<void()> initializeGamePanel{"GamePanel.Initialize"};
  // The interface hub's hand-over to the results and game-over screens.
  inline static Seam<void()> results{"InterfaceScript.Results"};
  inline static Seam<void()> gameOver{"InterfaceScript.GameOver"};

  // Builds mission n in the current scene; it waits, with the input as the level left it, for StartMission.
  static void SetupMission(int mission);
  static void StartMission();
  // The hero's, camera, enemy, vehicle and spawner input, the pointer and pausing, on or off together.
  static void MissionInput(bool state);
  // A destroyed or collected target of that type, worth that score. Nothing outside a running mission.
  static void ProcessTarget(const std::string& target, int score = 0);
  static void CompleteMission();
  // A ruby came in: in a treasure hunt it is counted as a target, and the mission completes once the
  // rubies collected reach its amount. Outside a running mission it counts for nothing.
  static void CollectTreasure();
  static void FailMission();
  static void AbortMission();
  // The mission after this one is selected and unlocked; past the last it goes back to the first.
  static void NextMission();

  // The saved text into the records; a text or member that cannot be used is logged and set aside.
  static void LoadMissionProgress(const std::string& text);
  // The records into GameData::missionProgress, then the save is written.
  static void SaveMissionProgress();
  // Merges a finished run into the stored records.
  static void StoreMissionProgress(const MissionData& record, bool tolvarDead = false);
  static int GetMissionIndex(const MissionData& record);
  static MissionData* GetMissionByID(int mission);

  static void ActivateMissionObject(int mission);
  static void InitializeManagers();
  static void BuildUser();
  static void BuildMissionContent(int mission);
  static void SetupDestructibles(int mission);
  static void SetupUnits(int mission);
  static void SetupTraffic(int mission);
  static void ResetManagers();

  // Back to the state before any mission: no records, no listeners' news changed.
  static void ResetState();

 private:
  // Ends the run: input off, not in progress any more. False when no end may be made now.
  static bool EndRun(Status ended, const char* log);
  // The holder whose scene's level-wide content is registered.
  inline static eng::Handle<eng::GameObject> contentBuiltFor_;
};

}  // namespace tolvar
