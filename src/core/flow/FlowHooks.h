#pragma once
// How scene flow reaches the parts of the game built above the core (missions, cameras, interface,
// analytics, the pointer, mission select, the browser, the per-frame steps of the input and cheat
// managers). Each subsystem installs its entries when the game's types are registered; an empty entry
// means that part is not in the game yet and the call is skipped.
#include <functional>
#include <string>

namespace tolvar {

struct FlowHooks {
  // MissionManager.SetupMission(mission number).
  std::function<void(int)> setupMission;
  // CameraManager.Initialize() followed by CameraManager.AddCamera().
  std::function<void()> initializeCameras;
  // AnalyticsMain.MenuLoaded().
  std::function<void()> menuLoaded;
  // The input manager's per-frame step (the pause key among others).
  std::function<void()> inputStep;
  // The cheat manager's per-frame step.
  std::function<void()> cheatStep;
  // CursorManager.SetCursor(free and visible).
  std::function<void(bool)> setCursor;
  // InterfaceScript.PauseGame() and UnPauseGame().
  std::function<void()> interfacePause;
  std::function<void()> interfaceUnPause;
  // MissionSelectPanel.selectedMission = n.
  std::function<void(int)> setSelectedMission;
  // CharacterMissionData.cutSceneName and cutSceneAvalivable.
  std::function<void(const std::string&, bool)> setCutScene;
  // MissionSelectPanel.LoadMission().
  std::function<void()> loadMission;
  // Opens an outside link with the platform's browser.
  std::function<void(const std::string&)> openUrl;

  static FlowHooks& Get();
};

}  // namespace tolvar
