#pragma once
// The player's progress and the gameplay switches as typed fields, copied to and from the Globals
// dictionary. Between saves the fields are the truth; Globals catches up at the next save.
#include <memory>
#include <string>
#include <vector>

#include "core/data/DicEntry.h"
#include "platform/scene/Object.h"

namespace eng {
class GameObject;
}

namespace tolvar {

class GameData {
 public:
  GameData() = delete;

  // The same dictionary as Data::Globals (set by Init).
  inline static Dictionary* Globals = nullptr;
  // The dictionary of the Globals entry "MedalProgression", shared: changes made through it are
  // changes of Globals.
  inline static std::shared_ptr<Dictionary> medalProgression;
  inline static int cash = 0;
  inline static eng::Handle<eng::GameObject> currentObjectUnderMouse;
  inline static int defaultLayer = 0;
  inline static int interfaceLayer = 0;
  inline static int skyboxLayer = 0;
  inline static int playerLayer = 0;
  inline static int destructiblesLayer = 0;
  inline static bool buildAI = true;
  inline static bool createDestructibles = true;
  inline static bool createVehicles = true;
  inline static bool soundDebug = false;
  inline static bool skipGetReady = false;
  inline static bool AIController = true;
  inline static bool invertMouse = false;
  inline static float mouseSensitivity = 1.0f;
  inline static float mobileSensitivity = 1.0f;
  inline static int mission = 1;
  inline static std::string missionProgress;
  inline static bool missionEnds = true;
  inline static int unlockedMissions = 1;
  inline static int loopMissionsAt = 1;
  inline static bool skipMissionSelect = false;
  inline static bool fromOpenWorldMissionSelect = false;
  inline static bool skipMenuPanelSequence = false;
  inline static bool skipToEndGame = false;
  inline static std::vector<std::string> boughtShopItems;
  inline static int highscore = 0;
  inline static bool godMode = false;
  inline static std::string cheatText;
  inline static bool mobile = false;

  // Takes Data::Globals and looks up the layers "Default", "Interface", "Skybox", "Player" and
  // "Destructibles" (an unknown name gives -1).
  static void Init();
  // Globals (and the preference "SENS") into the fields. The bought items replace the list.
  static void CopyFromGlobalsToGameData();
  // The fields back into the existing Globals entries, "SENS" into the preferences (flushed by the save
  // that follows).
  static void CopyFromGameDataToGlobals();
  // The last start-up step: mobile flag, medal progress, medals manager, visual settings, language,
  // then the scene "Loading".
  static void Start();

  // Every field back to its value before start-up.
  static void ResetState();
};

}  // namespace tolvar
