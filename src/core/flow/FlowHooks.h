#pragma once
// How scene flow reaches the parts of the game built above the core (missions, cameras, interface,
// analytics, the pointer, mission select, the browser, the per-frame steps of the input and cheat
// managers). Each subsystem installs its entries when the game's types are registered; a call to an
// entry nobody installed does nothing (and says so once in the log).
#include <string>
#include "core/utilities/Seam.h"

namespace tolvar {

struct FlowHooks {
  // MissionManager.SetupMission(mission number).
  Seam<void(int)> setupMission{"FlowHooks.setupMission"};
  // CameraManager.Initialize() followed by CameraManager.AddCamera().
  Seam<void()> initializeCameras{"FlowHooks.initializeCameras"};
  // AnalyticsMain.MenuLoaded().
  Seam<void()> menuLoaded{"FlowHooks.menuLoaded"};
  // The input manager's per-frame step (the pause key among others).
  Seam<void()> inputStep{"FlowHooks.inputStep"};
  // The cheat manager's per-frame step.
  Seam<void()> cheatStep{"FlowHooks.cheatStep"};
  // CursorManager.SetCursor(free and visible).
  Seam<void(bool)> setCursor{"FlowHooks.setCursor"};
  // InterfaceScript.PauseGame() and UnPauseGame().
  Seam<void()> interfacePause{"FlowHooks.interfacePause"};
  Seam<void()> interfaceUnPause{"FlowHooks.interfaceUnPause"};
  // The interface takes the pause key for itself (a panel over the pause screen goes back to it);
  // true when it did, and the key then neither pauses nor resumes.
  Seam<bool()> pauseKeyTaken{"FlowHooks.pauseKeyTaken"};
  // MissionSelectPanel.selectedMission = n.
  Seam<void(int)> setSelectedMission{"FlowHooks.setSelectedMission"};
  // CharacterMissionData.cutSceneName and cutSceneAvalivable.
  Seam<void(const std::string&, bool)> setCutScene{"FlowHooks.setCutScene"};
  // MissionSelectPanel.LoadMission().
  Seam<void()> loadMission{"FlowHooks.loadMission"};
  // Opens an outside link with the platform's browser.
  Seam<void(const std::string&)> openUrl{"FlowHooks.openUrl"};

  static FlowHooks& Get();
};

}  // namespace tolvar
