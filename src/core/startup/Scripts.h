#pragma once
// The registry through which every part of the game reaches the central objects. The services are
// plain objects owned here for the whole process; the scene components are weak handles that read as
// none once their object is gone (each component fills its entry when created and clears it when
// destroyed).
//
// The services live in subsystems built on top of this one (input, debug tools, medals), so this
// registry cannot construct them itself: each subsystem installs its factory in ServiceFactories()
// when the game's types are registered, and Scripts::Initialize / GameData::Start call the factories.
#include <memory>
#include <string>

#include "core/utilities/Seam.h"
#include "platform/scene/Object.h"

namespace tolvar {

class InputManager;
class AudioManager;
class CheatManager;
class MedalsBaseManager;
class LevelScript;
class InterfaceScript;
class ResultsPanel;
class GamePanel;
class IAdvertising;
class Tolvar;
class Map;
class CharacterSwipe;

// How the start-up sequence makes the services and reaches the subsystems above this one. An entry
// nobody installed makes nothing (and says so once in the log); start-up then goes on without it.
struct ServiceFactories {
  Seam<std::shared_ptr<AudioManager>()> audioManager{"ServiceFactories.audioManager"};
  Seam<std::shared_ptr<InputManager>()> inputManager{"ServiceFactories.inputManager"};
  Seam<std::shared_ptr<CheatManager>()> cheatManager{"ServiceFactories.cheatManager"};
  Seam<std::shared_ptr<MedalsBaseManager>()> medalsManager{"ServiceFactories.medalsManager"};
  // MissionManager.LoadMissionProgress: hands the saved mission progress text to the mission manager.
  Seam<void(const std::string&)> loadMissionProgress{"ServiceFactories.loadMissionProgress"};
  // Options.SetVisuals: applies the visual settings.
  Seam<void()> setVisuals{"ServiceFactories.setVisuals"};
  // AnalyticsMain.GameStarted: reports the start of the game.
  Seam<void()> gameStarted{"ServiceFactories.gameStarted"};
  // MissionManager.missionInProgress and LevelScript.PauseGame, for the pause on a focus change.
  Seam<bool()> missionInProgress{"ServiceFactories.missionInProgress"};
  Seam<void()> pauseLevel{"ServiceFactories.pauseLevel"};
};

class Scripts {
 public:
  Scripts() = delete;

  inline static std::shared_ptr<InputManager> inputManager;
  inline static std::shared_ptr<AudioManager> audioManager;
  inline static std::shared_ptr<CheatManager> cheatManager;
  inline static std::shared_ptr<MedalsBaseManager> medalsManager;
  inline static eng::Handle<LevelScript> levelScript;
  inline static eng::Handle<InterfaceScript> interfaceScript;
  inline static eng::Handle<ResultsPanel> resultsPanelScripts;
  inline static eng::Handle<GamePanel> gamePanel;
  inline static eng::Handle<IAdvertising> advertising;
  inline static eng::Handle<Tolvar> tolvar;
  inline static eng::Handle<Map> map;
  inline static eng::Handle<CharacterSwipe> characterSwipe;

  // Logs "[Scripts] Initialize()" and makes the audio manager, the input manager and the cheat manager,
  // in that order.
  static void Initialize();

  static ServiceFactories& Factories();

  // Empties every entry (the factories stay); for tests and tools that start up more than once.
  static void ResetState();
};

}  // namespace tolvar
