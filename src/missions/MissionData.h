#pragma once
// One mission's definition and results: the fields the shared "Missions" entry "Mission" + n fills by
// name (target, amounts, times, scores, spawn, enemies, rewards, ambient style, cut scene, riding,
// jumping) and what a run of it and the saved progress make of it.
#include <string>
#include <vector>

namespace tolvar {

struct MissionData {
  int mission = 1;                // the mission's number, set by the manager
  bool mainContentBuilt = false;  // the level-wide content of this scene is registered
  bool completed = false;         // completed at least once
  // What must be destroyed or collected: a character, vehicle or destructible type, or one of the
  // groups "Enemy", "Traffic", "Unit", or "Treasures".
  std::string target = "Default";
  int targetAmount = 1;
  int targetsLeft = 1;      // shown by the HUD
  int time = 0;             // milliseconds of the current run
  int targetTime = 999999;  // milliseconds to beat; doubled at set-up on phones
  int totalTime = 0;        // best completion in milliseconds; 0 until completed
  int score = 0;            // of the current run
  int targetScore = 0;
  int totalScore = 0;  // best score of a completed run
  bool hiddenPackage = false;
  std::string spawnLocation = "Default";  // only logged: the hero's start is found by object name
  std::vector<std::string> enemySet;
  std::vector<std::string> rewards;
  std::string ambientStyle = "Level1";
  bool isCutScene = false;
  std::string cutSceneName;
  bool isHorsePlayer = false;  // the hero rides: the camera setting "Horse"
  bool canJump = true;

  // Rubies collected towards a "Treasures" mission; set back to 0 when a mission is set up, so that
  // neither a failed attempt nor a finished mission counts towards the next run.
  inline static int currentTargetAmount = 0;

  // What the results and mission-select screens test.
  bool ScoreTargetMet() const { return totalScore >= targetScore; }
  bool TimeTargetMet() const { return targetTime >= totalTime; }
};

}  // namespace tolvar
