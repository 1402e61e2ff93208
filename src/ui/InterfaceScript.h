#pragma once
// The one component that owns a scene's screen interface: it knows every panel, shows and hides them,
// routes every button press of the interface to its action by the button's name (one table, see
// InterfaceButtons.cpp), runs the screen fades, shows the pause screen while the level script keeps
// the game paused, opens the results and game-over screens 2 seconds after a mission ends, and keeps
// a button selected for the keyboard and the pad. It registers itself as Scripts::interfaceScript;
// every other part reaches the interface through it.
//
// The level scene gets it from the template "Prefabs/2D/Interface_Prefab" (a canvas holding the
// panels, the fades and the event system), which the game puts into each game scene it enters. The
// HUD is the template "Prefabs/2D/GamePanel_Prefab", loaded under the canvas as `gamePanel`; the hub
// shows and hides it only by activating and deactivating that object.
//
// Menu-scene panels (splash, menu, mission select, shops, settings, credits...) are fields like the
// others: a scene that has them sets them, and the buttons that lead to them work; a scene without
// them leaves them empty, and their buttons change nothing but their sounds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/utilities/Seam.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Button;
class EventSystem;
class GameObject;
class Text;
class TypeRegistry;
}  // namespace eng

namespace tolvar {

class GamePanel;

// What the end screens say about the mission that just ended.
struct MissionSummary {
  int mission = 0;  // 0: no mission was played
  bool completed = false;
  bool failed = false;
  int targetAmount = 0;
  int targetsLeft = 0;
  int timeMs = 0;
  int score = 0;
  int targetTimeMs = 0;  // the time to beat (0: none)
  int targetScore = 0;   // the score to beat (0: none)
  int bestTimeMs = 0;    // the stored best, this run included (0: never completed)
  int bestScore = 0;
  bool hiddenPackage = false;
  bool openWorld = false;  // free roam: there is nothing to complete
};

class InterfaceScript : public eng::Component {
 public:
  // ---- the panels, set in the scene (in the order the hub has always listed them) ----
  eng::Handle<eng::EventSystem> eventSystem;
  eng::Handle<eng::GameObject> preloaderPanel, splashPanel, missionSelectPanel, shopPanel, cashShopPanel,
      cashShopInGamePanel, gamePanel, fadePanel, menuPanel, achievementPanel, pausePanel, optionsPanel, gameOverPanel,
      resultsPanel, helpPanel, settingsPanel, achievementsOverviewPanel, confirmationPanel, creditsPanel, endGamePanel,
      overlayPanel, bonusRewardedViedo;
  // The HUD's component on `gamePanel`; other parts reach the HUD through it.
  eng::Handle<GamePanel> gamePanelScript;
  eng::Handle<eng::GameObject> goToPanel;
  eng::Handle<eng::GameObject> inGameShopPanel;
  eng::Handle<eng::Text> creditsVersionText;
  bool cinematicInProgress = false;
  std::string previousCameraSetting;
  eng::Handle<eng::GameObject> previousCameraObject;
  eng::Handle<eng::GameObject> selectedGUIObject;

  // The HUD's template and the seconds between a mission's end and its end screen.
  static constexpr const char* kGamePanelTemplate = "2D/GamePanel_Prefab";
  static constexpr float kEndScreenDelay = 2.0f;

  // ---- the parts of the game the hub reaches that install themselves ----
  // Panels of later parts that hear the names no case of the table handles, in this order.
  inline static Seam<void(const std::string&)> settingsPanelButton{"SettingsPanel.OnButton"};
  inline static Seam<void(const std::string&)> missionSelectPanelButton{"MissionSelectPanel.OnButton"};
  inline static Seam<void(const std::string&)> shopPanelButton{"ShopPanel.OnButton"};
  inline static Seam<void(const std::string&)> cashShopButton{"CashShop.OnButton"};
  inline static Seam<void(const std::string&)> cashShopInGameButton{"CashShopInGame.OnButton"};
  // MenuPanel.SkipMenuPanelSequence().
  inline static Seam<void()> skipMenuPanelSequence{"MenuPanel.SkipMenuPanelSequence"};
  // Local notifications: clear the pending ones and schedule (title, text) that many seconds ahead.
  inline static Seam<void(const std::string&, const std::string&, int)> scheduleNotification{"Notifications.Schedule"};

  // ---- buttons ----
  // The dispatcher every interface button is wired to, by the button object's name.
  void OnButton(const std::string& buttonName);
  void OnButtonObject(eng::GameObject* button);
  // Press and release of the on-screen game buttons (touch builds).
  void ButtonOnPointerDown(eng::GameObject* object);
  void ButtonOnPointerExit(eng::GameObject* object);
  void OnRollover(const std::string& buttonName);
  // Every name the button table handles, in its order.
  static std::vector<std::string> ButtonNames();
  // Releases every virtual button an on-screen control may hold.
  void ResetDynamicallySetButtons();

  // ---- fades and panels ----
  void Fade(const std::string& fadeName);
  void FadeDone();
  void GoToMenuPanel(eng::GameObject* panel);
  void OpenMenuPanel();
  void BackToMenu();
  void EndMenu();

  // ---- pad and keyboard selection ----
  // Selects the object for the keyboard and the pad (both navigate the interface).
  void SetSelectedObject(eng::GameObject* object);
  void SetSelectedObject(std::string_view name);
  void SelectAnyButtonObject();
  // Wires every button below `root` (except "CPWidget") to OnButton with its name, once per button.
  void SetUpButtonsInHierarchy(eng::GameObject& root);
  void SetUpButton(eng::Button& button);

  // ---- level ----
  void PauseGame();
  void UnPauseGame();
  // The pause key pressed while paused: a panel over the pause screen (confirmation, settings, help)
  // goes back to it instead of the game resuming under it. True when the key was taken.
  bool TakePauseKey();
  void Results();
  void ResultsInvoke();
  void GameOver();
  void GameOverInvoke();
  void EndGame();
  void RetryGame();
  void ContinueGame();
  void LevelQuitGame();
  void LevelRetryGame();
  void AddCash(int value);
  void MusicFadeOut();
  void MusicFadeOutSequence();

  // ---- start-up steps ----
  void StartSplash();
  void StartMenu();
  void StartGame();
  void StartPreloader();
  void Notification();
  void OpenURL(const std::string& url);
  void CheckForControllers();

  // The HUD shown or hidden (by its object).
  void SetGamePanelActive(bool active);
  // The name of the panel on top ("Confirmation", "Pause", "Results", "GameOver", "Game", ...) or
  // "None"; what the play report says is showing.
  std::string ShownPanel() const;
  // The object at the path below the panel: its first name anywhere below it, the rest from there.
  static eng::GameObject* FindBelow(eng::GameObject* panel, std::string_view path);
  // The mission that is running or just ended, as the end screens tell of it.
  static MissionSummary SummaryOfMission();
  // The mission the last end screen was filled for.
  const MissionSummary& endedMission() const { return ended_; }

 protected:
  void OnCreate() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  friend void RegisterInterfaceScriptTypes(eng::TypeRegistry& registry);
  friend struct InterfaceButtons;

  void OnButtonMessage(const eng::MessageArg& arg);
  void OnRolloverMessage(const eng::MessageArg& arg);
  static void Show(eng::GameObject* panel, bool shown);
  static bool Showing(const eng::GameObject* panel);
  void LoadGamePanel();
  void PlaySound(std::string_view sound) const;
  // Camera preset by name at the target, when the shared "Cameras" hold it.
  static bool CameraPresetExists(const std::string& setting);
  // The object the active camera follows, or none.
  static eng::GameObject* CameraTarget();
  void SwitchCamera(const std::string& setting, eng::GameObject* target);
  void RememberCamera();
  void RestoreCamera();
  void FillResults(const MissionSummary& summary);
  void FillGameOver(const MissionSummary& summary);
  // The text at the path below the panel takes `text`; the text, or none (logged once) without one.
  eng::Text* SetChildText(eng::GameObject* panel, std::string_view path, const std::string& text);
  // The button selected on the level's screen that is showing (pause, confirmation, end screens).
  const char* DefaultButtonShowing() const;
  // Escape on the menu-scene panels: credits, then help, then quit from the menu.
  void HandleEscape();
  eng::Routine FadeMusicOut();

  std::vector<eng::Handle<eng::Button>> wired_;
  struct FramePress {
    std::string button;
    uint64_t frame;
  };
  std::vector<FramePress> framePresses_;  // virtual buttons the interface's buttons pressed
  MissionSummary ended_;
  bool guardPassed_ = false;
  bool cameraRemembered_ = false;
  int retryMission_ = 0;
  uint64_t escapeFrame_ = UINT64_MAX;  // the frame whose Escape press the hub used
};

// Registers InterfaceScript with its fields and the methods its delayed calls name.
void RegisterInterfaceScriptTypes(eng::TypeRegistry& registry);

}  // namespace tolvar
