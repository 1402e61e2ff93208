// The interface's one button table: every button of the interface is wired to InterfaceScript::OnButton
// by its object's name, and the name picks its action here. Names the table does not know go on to the
// panels that are showing and handle buttons of their own.
#include <span>
#include <string>
#include <string_view>

#include "combat/explosions/Dynamite.h"
#include "combat/input/CharacterSwipe.h"
#include "core/ambient/AmbientManager.h"
#include "core/audio/AudioManager.h"
#include "core/data/DataError.h"
#include "core/flow/FlowAudio.h"
#include "core/flow/FlowHooks.h"
#include "core/flow/LevelScript.h"
#include "core/progress/GameData.h"
#include "core/progress/UserData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "ui/InterfaceScript.h"

namespace tolvar {

// Turns a button's name into its effect. OnButton walks the rows of Table and runs the action of
// the row whose name matches, or hands the name to PassToPanels when none does. The actions keep
// no state of their own: they work through the InterfaceScript they are given and through shared
// state such as Data, GameData and Scripts. Most are built from the small helpers above the table,
// which switch panels, camera, lighting and sound together so that related pages behave alike.
// On-screen game controls take another path and set or release virtual buttons in the input
// system.
struct InterfaceButtons {
  using Action = void (*)(InterfaceScript&);
  // One button and its action. The name is a view that owns no text, so it must refer to
  // characters that live as long as the table, as string literals do. The action is a plain
  // function pointer, so a lambda put here cannot capture anything and has to reach its data
  // through the hub or through statics.
  struct Row {
    std::string_view name;
    Action action;
  };

  static void Sound(std::string_view sound) { flow_audio::PlaySFX(sound); }
  static void Show(const eng::Handle<eng::GameObject>& panel, bool shown) { InterfaceScript::Show(panel.get(), shown); }

  // The virtual button released (as a key let go) or pressed (as a key held) by an on-screen control.
  static void InputUp(const char* name) {
    if (eng::InputSystem* input = Input()) input->SetButtonUp(name);
  }
  // The press is recorded together with the current frame number, which lets the hub tell a press
  // of this frame from an older one. Use this for buttons that have no separate release action;
  // without the record nothing here would let the virtual button go again.
  static void InputDown(InterfaceScript& hub, const char* name) {
    if (eng::InputSystem* input = Input()) input->SetButtonDown(name);
    // A press by a button lasts one frame: the hub lets it go in the late phase.
    hub.framePresses_.push_back({name, hub.engine().time().frameCount()});
  }
  // Gives null when no engine is current, so both callers test the result and drop the input in
  // that case.
  static eng::InputSystem* Input() {
    eng::Engine* engine = eng::Engine::Current();
    return engine ? engine->GetSystem<eng::InputSystem>() : nullptr;
  }

  // A DataError from the style change is logged and goes no further, so a page with bad ambient
  // data still gets its camera and sound: MenuLook calls this before it switches the camera. Other
  // kinds of exception still pass through.
  static void Ambient(std::string_view style) {
    try {
      AmbientManager::SetAmbientStyle(style);
    } catch (const DataError& e) {
      eng::Log::Error(e.what());
    }
  }

  // The camera swing, flash and lighting of a menu page.
  static void MenuLook(InterfaceScript& hub, const char* camera, const char* ambient, bool bulletTimeSound = true) {
    hub.Fade("FadeWhiteFlash");
    Ambient(ambient);
    hub.SwitchCamera("MenuNoShake", hub.engine().Find(camera));
    if (bulletTimeSound) Sound("Interface/GadgetBulletTime");
  }
  static void HideMenu(InterfaceScript& hub) {
    Show(hub.optionsPanel, false);
    Show(hub.menuPanel, false);
  }
  // The usual way into a page from the menu: the menu and options panels are hidden first, then
  // the page is opened and the scene is dressed for it. BackFrom is the way out.
  static void MenuPage(InterfaceScript& hub, const eng::Handle<eng::GameObject>& panel, const char* camera,
                       const char* ambient) {
    HideMenu(hub);
    hub.GoToMenuPanel(panel.get());
    MenuLook(hub, camera, ambient);
    Sound("Interface/Select");
  }
  // Settings and help can be opened from the menu and from the pause screen, so the pause panel is
  // hidden as well. The camera and lighting change only in the "Menu" scene; during a level the
  // view stays as it is.
  static void SettingsOrHelp(InterfaceScript& hub, const eng::Handle<eng::GameObject>& panel, const char* camera) {
    HideMenu(hub);
    Show(hub.pausePanel, false);
    hub.GoToMenuPanel(panel.get());
    if (Data::scene == "Menu") MenuLook(hub, camera, "Level1");
    Sound("Interface/Select");
  }
  // The way back depends on the scene, mirroring SettingsOrHelp: in "Menu" it returns to the menu,
  // anywhere else to the pause screen.
  static void SettingsOrHelpBack(InterfaceScript& hub, const eng::Handle<eng::GameObject>& panel) {
    Show(panel, false);
    if (Data::scene == "Menu") {
      hub.BackToMenu();
      return;
    }
    ShowPause(hub);
  }
  // Shared by the return from settings or help and by the "No" of the quit confirmation. It
  // selects the resume button, so the selection does not stay on a button of the panel just
  // hidden.
  static void ShowPause(InterfaceScript& hub) {
    Show(hub.pausePanel, true);
    hub.SetSelectedObject("PauseResumeButton");
    Show(hub.optionsPanel, true);
    Sound("Interface/Back");
  }
  static void BackFrom(InterfaceScript& hub, const eng::Handle<eng::GameObject>& panel) {
    Show(panel, false);
    hub.BackToMenu();
  }
  // With toggle set, the value of on is ignored and the display's current state is inverted.
  // Without an active render system nothing happens.
  static void SetFullScreen(bool on, bool toggle) {
    eng::RenderSystem* render = eng::RenderSystem::Active();
    if (!render) return;
    eng::Display& display = render->display();
    display.SetFullScreen(toggle ? !display.fullScreen() : on);
  }
  // A failed save is logged and not passed on, so the button's action carries on. The changed
  // settings stay in Data for the running session.
  static void Save() {
    try {
      UserData::Save();
    } catch (const std::exception& e) {
      eng::Log::Error(std::string("[InterfaceScript] The settings were not saved: ") + e.what());
    }
  }
  // Does nothing while no character swipe is registered in Scripts.
  static void Swipe(bool left) {
    if (CharacterSwipe* swipe = Scripts::characterSwipe.get()) {
      if (left) {
        swipe->MoveLeft();
      } else {
        swipe->MoveRight();
      }
    }
  }

  // The table is a function-local static, built on the first call and kept until the program ends,
  // so the returned span stays valid for its callers.
  static std::span<const Row> Table() {
    static const Row table[] = {
        {"PlayButton",
         [](InterfaceScript& hub) {
           HideMenu(hub);
           hub.GoToMenuPanel(hub.missionSelectPanel.get());
           // The last argument leaves out the bullet-time sound, because this button plays four
           // sounds of its own just below.
           MenuLook(hub, "MissionSelectCamera_Dummy", "Level1", false);
           for (const char* s :
                {"Interface/Select", "Interface/StartGame", "Weapons/FiftyCaliberFire", "Effects/JetPackIgnition"}) {
             Sound(s);
           }
         }},
        {"MissionSelectBackButton", [](InterfaceScript& hub) { BackFrom(hub, hub.missionSelectPanel); }},
        {"MissionEnterButton",
         [](InterfaceScript& hub) {
           // Set before the two calls that follow, so that whatever they run already sees where
           // the mission was started from.
           GameData::fromOpenWorldMissionSelect = true;
           hub.ContinueGame();
           FlowHooks::Get().loadMission();
         }},
        {"ShopButton", [](InterfaceScript& hub) { MenuPage(hub, hub.shopPanel, "ShopCamera_Dummy", "Level1"); }},
        {"CashShopButton",
         [](InterfaceScript& hub) { MenuPage(hub, hub.cashShopPanel, "ShopCamera_Dummy", "Level1"); }},
        {"ShopBackButton", [](InterfaceScript& hub) { BackFrom(hub, hub.shopPanel); }},
        {"CashShopPanelBackButton", [](InterfaceScript& hub) { BackFrom(hub, hub.cashShopPanel); }},
        {"CreditsBackButton", [](InterfaceScript& hub) { BackFrom(hub, hub.creditsPanel); }},
        {"AchievementsBackButton", [](InterfaceScript& hub) { BackFrom(hub, hub.achievementsOverviewPanel); }},
        {"EndGameBackButton", [](InterfaceScript& hub) { BackFrom(hub, hub.endGamePanel); }},
        {"AchievementsButton",
         [](InterfaceScript& hub) {
           MenuPage(hub, hub.achievementsOverviewPanel, "AchievementsCamera_Dummy", "Level6");
         }},
        {"CreditsButton",
         [](InterfaceScript& hub) { MenuPage(hub, hub.creditsPanel, "CreditsCamera_Dummy", "Level3"); }},
        {"SettingsButton",
         [](InterfaceScript& hub) { SettingsOrHelp(hub, hub.settingsPanel, "SettingsCamera_Dummy"); }},
        {"HelpButton", [](InterfaceScript& hub) { SettingsOrHelp(hub, hub.helpPanel, "HelpCamera_Dummy"); }},
        {"SettingsBackButton", [](InterfaceScript& hub) { SettingsOrHelpBack(hub, hub.settingsPanel); }},
        {"HelpBackButton", [](InterfaceScript& hub) { SettingsOrHelpBack(hub, hub.helpPanel); }},
        {"MenuSkipButton",
         [](InterfaceScript&) {
           InterfaceScript::skipMenuPanelSequence();
           Sound("Interface/Select");
         }},
        {"PauseButton",
         [](InterfaceScript&) {
           if (LevelScript* level = Scripts::levelScript.get()) level->PauseGame();
         }},
        {"PauseResumeButton",
         [](InterfaceScript&) {
           if (LevelScript* level = Scripts::levelScript.get()) level->UnPauseGame();
         }},
        {"PauseQuitButton",
         [](InterfaceScript& hub) {
           // Nothing is ended yet: the pause screen only gives way to the confirmation, with "No"
           // selected so that an immediate confirm does not lose the mission.
           // ConfirmationYesButton does the quitting.
           Show(hub.pausePanel, false);
           Show(hub.optionsPanel, false);
           Show(hub.confirmationPanel, true);
           hub.SetSelectedObject("ConfirmationNoButton");
           Sound("Interface/Back");
         }},
        {"ConfirmationYesButton",
         [](InterfaceScript& hub) {
           Show(hub.confirmationPanel, false);
           // The mission is aborted before the game is ended, so EndGame runs with the abort
           // already done.
           MissionManager::AbortMission();
           hub.EndGame();
           Sound("Interface/Quit");
         }},
        {"ConfirmationNoButton",
         [](InterfaceScript& hub) {
           Show(hub.confirmationPanel, false);
           ShowPause(hub);
         }},
        {"RetryButton",
         [](InterfaceScript& hub) {
           // All three panels are hidden, so the same button name serves whichever of them is
           // showing.
           Show(hub.pausePanel, false);
           Show(hub.gameOverPanel, false);
           Show(hub.resultsPanel, false);
           hub.RetryGame();
           Sound("Interface/Retry");
         }},
        {"ContinueButton",
         [](InterfaceScript& hub) {
           hub.ContinueGame();
           Sound("Interface/Select");
           Sound("Interface/StartGame");
         }},
        {"QuitButton",
         [](InterfaceScript& hub) {
           hub.EndGame();
           Sound("Interface/Quit");
         }},
        {"EndGameButton",
         [](InterfaceScript& hub) {
           // Has to be set before EndGame, since this flag and the sound are all that separate
           // this action from QuitButton.
           GameData::skipToEndGame = true;
           hub.EndGame();
           Sound("Interface/Select");
         }},
        {"SubmitButton",
         [](InterfaceScript& hub) {
           // Mutes through the audio manager only. The flags in Data stay untouched and nothing is
           // saved, unlike with AudioToggleButton.
           if (Scripts::audioManager) {
             Scripts::audioManager->MuteSFX(true);
             Scripts::audioManager->MuteMusic(true);
           }
           if (eng::GameObject* submit = hub.engine().Find("SubmitButton")) submit->SetActive(false);
           if (eng::GameObject* results = hub.resultsPanel.get()) {
             if (eng::Transform* cash = results->transform().Find("Cash")) cash->gameObject().SetActive(false);
           }
         }},
        {"SplashButton",
         [](InterfaceScript& hub) {
           hub.OpenURL("BrandingSplashURL");
           Sound("Interface/Select");
         }},
        {"BrandingButton",
         [](InterfaceScript& hub) {
           hub.OpenURL("BrandingURL_Android");
           Sound("Interface/Select");
         }},
        {"MoreGamesButton",
         [](InterfaceScript& hub) {
           hub.OpenURL("BrandingURL_Android");
           Sound("Interface/Select");
         }},
        {"QuitApplicationButton",
         [](InterfaceScript& hub) {
           Sound("Interface/Select");
           hub.engine().Quit();
         }},
        {"LeaderboardsButton",
         [](InterfaceScript&) {
           Sound("Interface/Select");
           SetFullScreen(false, false);
         }},
        {"FullscreenToggleButton",
         [](InterfaceScript&) {
           SetFullScreen(false, true);
           Sound("Interface/Select");
         }},
        {"AudioToggleButton",
         [](InterfaceScript&) {
           // The old mute state is the new "sound on" state. If muteAllSound was true, unmute is
           // true: the flag becomes false, sfx and music become true, and both channels get
           // Mute(false). Separate choices for sfx and music are overwritten either way.
           const bool unmute = Data::muteAllSound;
           Data::muteAllSound = !unmute;
           Data::sfx = Data::music = unmute;
           if (Scripts::audioManager) {
             Scripts::audioManager->MuteSFX(!unmute);
             Scripts::audioManager->MuteMusic(!unmute);
           }
           // Played only when sound has just come back, and after the channels are unmuted so that
           // it can be heard.
           if (unmute) Sound("Interface/Select");
           Save();
         }},
        {"EffectsQualityToggleButton",
         [](InterfaceScript&) {
           // Cycles Fantastic, Fastest, Simple and back to Fantastic. The else branches matter: as
           // separate tests, Fantastic would run through all three steps in one press and end
           // where it began. Any other value is left unchanged, though the visuals are still
           // applied and saved.
           if (Data::quality == "Fantastic") {
             Data::quality = "Fastest";
           } else if (Data::quality == "Fastest") {
             Data::quality = "Simple";
           } else if (Data::quality == "Simple") {
             Data::quality = "Fantastic";
           }
           Scripts::Factories().setVisuals();
           Save();
           Sound("Interface/Select");
         }},
        {"JumpButton", [](InterfaceScript&) { InputUp("Jump"); }},
        {"DriftButton", [](InterfaceScript&) { InputUp("Jump"); }},
        {"CrouchButton", [](InterfaceScript&) { InputUp("Crouch"); }},
        {"TolvarTimeButton", [](InterfaceScript&) { InputUp("TolvarTime"); }},
        {"PrimaryFireButton", [](InterfaceScript&) { InputUp("Fire1"); }},
        {"Weapon", [](InterfaceScript&) { InputUp("Fire1"); }},
        {"SecondaryFireButton", [](InterfaceScript&) { InputUp("Fire2"); }},
        {"Explosive", [](InterfaceScript&) { InputUp("Fire2"); }},
        {"VehicleEnter", [](InterfaceScript& hub) { InputDown(hub, "Use"); }},
        {"VehicleExit", [](InterfaceScript& hub) { InputDown(hub, "Use"); }},
        {"CycleWeaponButton", [](InterfaceScript& hub) { InputDown(hub, "NextPrimaryWeapon"); }},
        {"RunnerMoveLeftButton", [](InterfaceScript&) { Swipe(true); }},
        {"RunnerMoveRightButton", [](InterfaceScript&) { Swipe(false); }},
        {Dynamite::kPlaceButton, [](InterfaceScript&) { Dynamite::PressPlaceButton(); }},
    };
    return table;
  }

  // Names no case handles go to every panel showing that has buttons of its own.
  static void PassToPanels(InterfaceScript& hub, const std::string& name) {
    // These are independent tests, not a chain, so a name reaches each of these panels that is
    // showing, and has no effect when none is. Each test is made just before its call, so a
    // handler that shows or hides a later panel changes who gets the name next.
    if (InterfaceScript::Showing(hub.settingsPanel.get())) InterfaceScript::settingsPanelButton(name);
    if (InterfaceScript::Showing(hub.missionSelectPanel.get())) InterfaceScript::missionSelectPanelButton(name);
    if (InterfaceScript::Showing(hub.shopPanel.get())) InterfaceScript::shopPanelButton(name);
    if (InterfaceScript::Showing(hub.cashShopPanel.get())) InterfaceScript::cashShopButton(name);
    if (InterfaceScript::Showing(hub.cashShopInGamePanel.get())) InterfaceScript::cashShopInGameButton(name);
  }
};

// The comparison is exact, including case, and the first match ends the search. A second row with
// the same name would never run, and a name in the table never reaches the panels.
void InterfaceScript::OnButton(const std::string& buttonName) {
  for (const InterfaceButtons::Row& row : InterfaceButtons::Table()) {
    if (row.name == buttonName) {
      row.action(*this);
      return;
    }
  }
  InterfaceButtons::PassToPanels(*this, buttonName);
}

// Returns copies in table order. Names handled only by the panels are not included.
std::vector<std::string> InterfaceScript::ButtonNames() {
  std::vector<std::string> names;
  for (const InterfaceButtons::Row& row : InterfaceButtons::Table()) names.emplace_back(row.name);
  return names;
}

}  // namespace tolvar
