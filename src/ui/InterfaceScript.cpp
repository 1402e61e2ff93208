/*
 * Runs the interface hub of a scene: it finds or loads the panels, picks splash, menu or play from
 * Data::scene, and shows and hides screens as play moves on. Clicks from the buttons wired in
 * Update end in OnButton under the button's name, while touch buttons hold virtual input buttons
 * until they are released or the HUD hides. Steps that must wait go through Invoke by method name,
 * so they work only while the registration at the end lists them. End screens are filled from a
 * summary taken when the mission ends, and the pause keeps the camera preset it has to restore.
 * OnCreate has to come first, since it publishes the hub in Scripts::interfaceScript and hides the
 * panels that later steps show one by one.
 */
#include "ui/InterfaceScript.h"

#include "ui/AtlasManager.h"
#include "ui/GamePanel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "combat/cameras/CameraData.h"
#include "combat/cameras/CameraManager.h"
#include "combat/characters/CharacterRecords.h"
#include "combat/hero/Tolvar.h"
#include "core/audio/AudioManager.h"
#include "core/flow/FlowAudio.h"
#include "core/flow/FlowHooks.h"
#include "core/flow/LevelScript.h"
#include "core/localization/XLocalization.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "core/tweens/XTweener.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "missions/MissionManager.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace tolvar {

namespace {

// The virtual buttons the on-screen game buttons hold while pressed.
const char* HeldButtonOf(std::string_view name) {
  // Two on-screen buttons may hold the same virtual button, so letting go of either releases it
  // for both. Null means the object holds nothing, and the pointer handlers then ignore it.
  if (name == "JumpButton" || name == "DriftButton") return "Jump";
  if (name == "CrouchButton") return "Crouch";
  if (name == "TolvarTimeButton") return "TolvarTime";
  if (name == "PrimaryFireButton" || name == "Weapon") return "Fire1";
  if (name == "SecondaryFireButton" || name == "Explosive") return "Fire2";
  return nullptr;
}

// Null while no engine is running, for instance during shutdown, so callers check the result
// before using it.
eng::InputSystem* Virtual() {
  eng::Engine* engine = eng::Engine::Current();
  return engine ? engine->GetSystem<eng::InputSystem>() : nullptr;
}

// m:ss of a time in milliseconds.
std::string MinutesSeconds(int ms) {
  // Negative times count as 0 and part seconds are cut off, not rounded: 125999 ms gives 125 s and
  // reads "2:05". There is no hour field, so an hour reads "60:00".
  const int seconds = std::max(ms, 0) / 1000;
  char text[16];
  std::snprintf(text, sizeof(text), "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

// Whole numbers with "," between the thousands.
std::string Grouped(int value) {
  // Widened before the sign is turned, because the lowest int has no positive int counterpart and
  // negating it would overflow. The sign goes into the result apart from the digits, so it does
  // not disturb the grouping.
  const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  std::string grouped = value < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
    // before the 2 (six left) and one before the 5 (three left), giving "1,234,567". The check on
    // i keeps a three-digit number such as 250 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

constexpr eng::Color kGoalMet{1.0f, 0.82f, 0.33f, 1.0f};
constexpr eng::Color kGoalMissed{0.6f, 0.64f, 0.72f, 1.0f};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Life

void InterfaceScript::OnCreate() {
  // A scene without a "StartUp" object gets no hub. Leaving before guardPassed_ is set also tells
  // OnDestroy that this instance never registered itself.
  if (!engine().Find("StartUp")) {
    eng::Log::Warning("[InterfaceScript] Deactivating InterfaceScript.");
    gameObject().SetActive(false);
    return;
  }
  guardPassed_ = true;
  engine().time().SetTimeScale(1.0f);
  Scripts::interfaceScript = this;
  AtlasManager::Initialize();
  if (eng::GameObject* credits = creditsPanel.get()) {
    if (eng::Transform* version = credits->transform().Find("Version")) {
      if (eng::Text* text = version->gameObject().GetComponent<eng::Text>()) {
        text->SetText(XLocalization::Get("VersionText") + " : " + Data::versionNumber);
      }
    }
  }
  // Controllers are looked for before the first Update, which uses the flag to decide whether a
  // button should be selected for the pad.
  CheckForControllers();
  LoadGamePanel();
  // This has to follow LoadGamePanel: the HUD is a child of the hub by then, so it is hidden with
  // the other panels until StartGame shows it. The three panels switched on again below must stay
  // active, since a fade, for one, turns on only a child of fadePanel and would not be seen under
  // an inactive parent.
  for (eng::Transform* child : transform().children()) child->gameObject().SetActive(false);
  Show(overlayPanel.get(), true);
  Show(fadePanel.get(), true);
  Show(achievementPanel.get(), true);
  if (!eventSystem) {
    if (eng::GameObject* found = engine().Find("EventSystem")) eventSystem = found->GetComponent<eng::EventSystem>();
  }
}

void InterfaceScript::LoadGamePanel() {
  // A HUD that the scene already binds is kept, and no second one is created.
  if (gamePanel) return;
  const std::string path = std::string("Prefabs/") + kGamePanelTemplate;
  eng::GameObject* prototype = engine().resources().Exists(path, eng::ResourceKind::Template)
                                   ? engine().resources().LoadTemplate(path)
                                   : nullptr;
  // Without a template gamePanel stays empty. Show and Showing accept null, so pausing, end
  // screens and StartGame still run and simply have no HUD to switch.
  if (!prototype) {
    eng::Log::WarningOnce("[InterfaceScript] No HUD template \"" + path + "\": the level plays without a HUD");
    return;
  }
  eng::GameObject& hud = engine().Instantiate(*prototype, &transform());
  hud.SetName("GamePanel");
  // The HUD draws under the screens the hub lays over it (pause, end screens, fades).
  hud.transform().SetAsFirstSibling();
  gamePanel = &hud;
  gamePanelScript = hud.GetComponent<GamePanel>();
}

void InterfaceScript::Start() {
  CharacterMissionData::ResetCutSceneData();
  engine().time().SetTimeScale(1.0f);
  // Data::scene outlives the scene and is how one scene tells the next what to begin with;
  // EndGame, for example, leaves "Menu" here. Any value other than "Mission" and "Menu" starts
  // play.
  if (Data::scene == "Mission") {
    FlowHooks::Get().loadMission();
  } else if (Data::scene == "Menu") {
    if (Data::splash) {
      StartSplash();
    } else {
      StartMenu();
    }
  } else {
    StartGame();
  }
  Notification();
}

void InterfaceScript::Update() {
  eng::EventSystem* events = eventSystem.get();
  // The event system may appear after the hub or be replaced, so an empty handle is looked up
  // again each frame. Until one is found nothing counts as selected, and setting a selection does
  // nothing.
  if (!events) {
    if (eng::GameObject* found = engine().Find("EventSystem"))
      eventSystem = events = found->GetComponent<eng::EventSystem>();
  }
  selectedGUIObject = events ? events->currentSelectedGameObject() : nullptr;
  // Buttons that appear later (the HUD's, notifications, panels of other parts) are wired as they come.
  SetUpButtonsInHierarchy(gameObject());
  eng::GameObject* selected = selectedGUIObject.get();
  // A selection is of no use if it is gone, hidden or not a button. "PlayButton" also counts as
  // useless once the menu is away, so that Enter cannot press it from another screen.
  const bool useless = !selected || !selected->activeInHierarchy() || !selected->GetComponent<eng::Button>() ||
                       (selected->name() == "PlayButton" && !Showing(menuPanel.get()));
  if (useless) {
    // A click beside the buttons of a screen leaves nothing selected: Enter and the pad's A would do
    // nothing. The screen's own button comes back.
    if (const char* own = DefaultButtonShowing()) {
      SetSelectedObject(own);
    } else if (Data::controllerUseDetected && (GameData::mobile || !Showing(gamePanel.get()))) {
      // Not while a desktop HUD shows: the pad's A jumps, it must not press the HUD's buttons too.
      SelectAnyButtonObject();
    }
  }
  if (eng::Input::GetKeyUp(eng::KeyCode::Escape)) HandleEscape();
}

void InterfaceScript::LateUpdate() {
  eng::InputSystem* input = Virtual();
  if (!input) return;
  // What a button pressed (entering a vehicle, the next weapon) is a press of one frame, on every build:
  // let go at the end of the first frame whose updates all ran after the press.
  const uint64_t frame = engine().time().frameCount();
  // The predicate does the release as well as the test. A press noted in frame 10 is kept by the
  // LateUpdate of frame 10 and let go in that of frame 11, so every Update of frame 11 has seen it
  // held.
  std::erase_if(framePresses_, [&](const FramePress& press) {
    if (press.frame >= frame) return false;
    input->SetButtonUp(press.button);
    return true;
  });
  if (GameData::mobile) {
    input->SetButtonUp("Use");
    input->SetButtonUp("NextPrimaryWeapon");
  }
}

void InterfaceScript::OnDestroy() {
  if (!guardPassed_) return;
  // The global is cleared only if it still points here. When another hub has registered itself
  // before this one is destroyed, its entry must survive.
  if (Scripts::interfaceScript.get() == this) Scripts::interfaceScript.reset();
}

void InterfaceScript::HandleEscape() {
  // escapeFrame_ is shared with TakePauseKey: whichever of the two runs first in a frame takes the
  // key press, and the other sees the matching frame number and leaves it alone.
  if (escapeFrame_ == engine().time().frameCount()) return;
  // Credits and help are asked before the menu, because Escape on the menu quits the program. With
  // one of them open over the menu, the key must only close that panel.
  if (Showing(creditsPanel.get())) {
    OnButton("CreditsBackButton");
  } else if (Showing(helpPanel.get())) {
    OnButton("HelpBackButton");
  } else if (Showing(menuPanel.get())) {
    engine().Quit();
  } else {
    // Nothing here used the press, so the frame is not marked and TakePauseKey can still act on
    // it.
    return;
  }
  escapeFrame_ = engine().time().frameCount();
}

const char* InterfaceScript::DefaultButtonShowing() const {
  // The order is that of the layers: a confirmation opened from the pause screen wins over the
  // pause button beneath it. Null means none of these screens is up, and Update then goes on to
  // its rule for controllers.
  if (Showing(confirmationPanel.get())) return "ConfirmationNoButton";
  if (Showing(pausePanel.get())) return "PauseResumeButton";
  if (Showing(resultsPanel.get())) return "ContinueButton";
  if (Showing(gameOverPanel.get())) return "RetryButton";
  return nullptr;
}

bool InterfaceScript::TakePauseKey() {
  const uint64_t frame = engine().time().frameCount();
  // One owner per press: an Escape the hub used already does not resume the game as well.
  if (escapeFrame_ == frame) return true;
  // Only the topmost panel is closed per press. With settings open over the pause, the first
  // Escape goes back to the pause screen and returns true; the next one finds none of the three
  // open and returns false, which leaves the key to the caller.
  const char* back = Showing(confirmationPanel.get()) ? "ConfirmationNoButton"
                     : Showing(settingsPanel.get())   ? "SettingsBackButton"
                     : Showing(helpPanel.get())       ? "HelpBackButton"
                                                      : nullptr;
  if (!back) return false;
  OnButton(back);
  escapeFrame_ = frame;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Panels

void InterfaceScript::Show(eng::GameObject* panel, bool shown) {
  // Panels are optional in a scene, so null is accepted here and callers need no checks of their
  // own.
  if (panel) panel->SetActive(shown);
}

// A panel that is active itself but sits under a hidden parent does not count as showing.
bool InterfaceScript::Showing(const eng::GameObject* panel) { return panel && panel->activeInHierarchy(); }

void InterfaceScript::SetGamePanelActive(bool active) {
  Show(gamePanel.get(), active);
  // A hidden HUD cannot release what its touch buttons hold.
  if (!active) ResetDynamicallySetButtons();
}

std::string InterfaceScript::ShownPanel() const {
  // The first panel showing wins, so the list runs from what lies on top to what lies beneath:
  // settings opened from the pause report "Settings", and "Game" is reported only when no other
  // listed screen is up. A new panel has to be placed by its layer, not appended. The table points
  // at the member handles, so it copies none.
  const std::pair<const eng::Handle<eng::GameObject>*, const char*> order[] = {
      {&confirmationPanel, "Confirmation"},
      {&settingsPanel, "Settings"},
      {&helpPanel, "Help"},
      {&pausePanel, "Pause"},
      {&resultsPanel, "Results"},
      {&gameOverPanel, "GameOver"},
      {&endGamePanel, "EndGame"},
      {&missionSelectPanel, "MissionSelect"},
      {&shopPanel, "Shop"},
      {&cashShopPanel, "CashShop"},
      {&achievementsOverviewPanel, "Achievements"},
      {&creditsPanel, "Credits"},
      {&menuPanel, "Menu"},
      {&splashPanel, "Splash"},
      {&gamePanel, "Game"},
  };
  for (const auto& [panel, name] : order) {
    if (Showing(panel->get())) return name;
  }
  return "None";
}

void InterfaceScript::PlaySound(std::string_view sound) const { flow_audio::PlaySFX(sound); }

eng::GameObject* InterfaceScript::FindBelow(eng::GameObject* panel, std::string_view path) {
  if (!panel) return nullptr;
  // The first name anywhere below the panel (layouts nest their lines), the rest of the path from there.
  const size_t slash = path.find('/');
  // "Time/Value" first looks for "Time" at any depth and then for "Value" from there. Only the
  // first "Time" is tried: if it has no "Value", the result is null even when another "Time" has
  // one. Without a slash the whole path is the name.
  eng::GameObject* first = GenericFunctionsScript::FindChild(panel, path.substr(0, slash));
  if (!first || slash == std::string_view::npos) return first;
  eng::Transform* rest = first->transform().Find(path.substr(slash + 1));
  return rest ? &rest->gameObject() : nullptr;
}

// Returns the label so that the caller can go on to colour it, or null when the text is absent. A
// layout lacking a line costs one warning, and the rest of the screen is still filled.
eng::Text* InterfaceScript::SetChildText(eng::GameObject* panel, std::string_view path, const std::string& text) {
  if (!panel) return nullptr;
  eng::GameObject* child = FindBelow(panel, path);
  eng::Text* label = child ? child->GetComponent<eng::Text>() : nullptr;
  if (label) {
    label->SetText(text);
  } else {
    eng::Log::WarningOnce("[InterfaceScript] " + panel->name() + " has no text \"" + std::string(path) + "\"");
  }
  return label;
}

// ---------------------------------------------------------------------------------------------------
// Fades and menu panels

void InterfaceScript::Fade(const std::string& fadeName) {
  eng::GameObject* fades = fadePanel.get();
  if (!fades) return;
  // A fade still running is replaced, and its pending end must not cut the new one short.
  CancelInvoke("FadeDone");
  for (eng::Transform* child : fades->transform().children()) child->gameObject().SetActive(false);
  eng::Transform* found = fades->transform().Find(fadeName);
  // The search can reach deeper than one level, but only a direct child of fadePanel is a fade.
  // For an unknown name the method ends with all fades hidden and no end pending.
  if (!found || found->parent() != &fades->transform()) return;
  eng::GameObject& fade = found->gameObject();
  fade.SetActive(true);
  float duration = 0;
  if (XTweener* tween = fade.GetComponent<XTweener>()) {
    // Switched off and on again, so the tween is enabled afresh even if it was left enabled by an
    // earlier fade.
    tween->SetEnabled(false);
    tween->SetEnabled(true);
    // The start delay counts too: a delay of 0.5 and a duration of 1 keep the fade up for 1.5. A
    // fade without a tween keeps 0 and is hidden by the next FadeDone.
    duration = tween->duration + tween->startDelay;
  }
  Invoke("FadeDone", duration);
}

void InterfaceScript::FadeDone() {
  if (eng::GameObject* fades = fadePanel.get()) {
    for (eng::Transform* child : fades->transform().children()) child->gameObject().SetActive(false);
  }
}

void InterfaceScript::GoToMenuPanel(eng::GameObject* panel) {
  goToPanel = panel;
  const float scale = engine().time().timeScale();
  // At a time scale of 0 the division below has no usable result, so the panel opens at once. The
  // panel is kept in goToPanel meanwhile, and a second call before the opening replaces it.
  if (scale <= 0) {
    OpenMenuPanel();
  } else {
    // 1.5 real seconds at any time scale.
    Invoke("OpenMenuPanel", 1.5f / scale);
  }
}

void InterfaceScript::OpenMenuPanel() {
  eng::GameObject* panel = goToPanel.get();
  if (!panel) return;
  // Shown before the selection below, because SetSelectedObject by name passes over objects that
  // are not active.
  panel->SetActive(true);
  std::string back = panel->name();
  // The back button is named after the panel: "ShopPanel" is cut to "Shop", which gives
  // "ShopBackButton". A name without "Panel" is used whole.
  if (const size_t at = back.find("Panel"); at != std::string::npos) back.erase(at);
  SetSelectedObject(back + "BackButton");
  PlaySound("Interface/Respawn");
}

void InterfaceScript::BackToMenu() {
  Show(menuPanel.get(), true);
  SetSelectedObject("PlayButton");
  Show(optionsPanel.get(), true);
  Fade("FadeInBack");
  SwitchCamera("Instant", engine().Find("MenuCamera_Dummy"));
  PlaySound("Interface/Back");
}

void InterfaceScript::EndMenu() {
  MusicFadeOut();
  Fade("FadeOutMenu");
  Show(missionSelectPanel.get(), false);
  Show(menuPanel.get(), false);
  Show(optionsPanel.get(), false);
  Show(bonusRewardedViedo.get(), false);
  SwitchCamera("MenuNoShake", engine().Find("EndMenuCamera_Dummy"));
  // The fade-out and the camera move get one second before play starts. StartGame then begins its
  // own fade, which replaces this one.
  Invoke("StartGame", 1.0f);
}

// ---------------------------------------------------------------------------------------------------
// Selection and wiring

void InterfaceScript::SetSelectedObject(eng::GameObject* object) {
  eng::EventSystem* events = eventSystem.get();
  if (!events || !object) return;
  events->SetSelectedGameObject(object);
}

void InterfaceScript::SetSelectedObject(std::string_view name) {
  eng::Transform* found = transform().Find(name);
  // Names are unique in the interface; one that is not below the hub may still be in the scene.
  eng::GameObject* object = found ? &found->gameObject() : engine().Find(name);
  // A hidden button is not selected, so callers must show its panel first. The overload taking an
  // object makes no such check.
  if (object && object->activeInHierarchy()) SetSelectedObject(object);
}

void InterfaceScript::SelectAnyButtonObject() {
  for (eng::Button* button : gameObject().GetComponentsInChildren<eng::Button>()) {
    // Takes the first button that can be pressed, in hierarchy order, and never "BrandingButton".
    // If there is none, the selection stays as it is.
    if (button->name() == "BrandingButton" || !button->IsInteractable()) continue;
    SetSelectedObject(&button->gameObject());
    return;
  }
}

void InterfaceScript::SetUpButtonsInHierarchy(eng::GameObject& root) {
  // Handles of destroyed buttons are dropped first. As this runs every frame, the list would
  // otherwise keep growing while panels come and go.
  std::erase_if(wired_, [](const eng::Handle<eng::Button>& b) { return !b; });
  for (eng::Button* button : root.GetComponentsInChildren<eng::Button>(true)) {
    if (button->name() == "CPWidget") continue;
    SetUpButton(*button);
  }
}

void InterfaceScript::SetUpButton(eng::Button& button) {
  // Wired once: the listeners other parts add, and what the scene binds, stay.
  for (const eng::Handle<eng::Button>& done : wired_) {
    if (done.get() == &button) return;
  }
  wired_.emplace_back(&button);
  // The listener may outlive both the hub and the moment of wiring, so it holds handles and tests
  // them at the click instead of keeping raw pointers. The name is read at the click as well, so a
  // button renamed later is dispatched under its new name.
  eng::Handle<eng::Button> pressed(&button);
  eng::Handle<InterfaceScript> hub(this);
  button.onClick().AddListener([pressed, hub] {
    if (hub && pressed) hub->OnButton(pressed->name());
  });
}

void InterfaceScript::OnButtonObject(eng::GameObject* button) {
  if (button) OnButton(button->name());
}

void InterfaceScript::OnRollover(const std::string& buttonName) {
  (void)buttonName;
  PlaySound("Interface/RollOver");
}

void InterfaceScript::ButtonOnPointerDown(eng::GameObject* object) {
  // Virtual buttons are held by touch on mobile only; elsewhere pointer events on these objects
  // change no input.
  if (!GameData::mobile || !object) return;
  if (const char* held = HeldButtonOf(object->name())) {
    if (eng::InputSystem* input = Virtual()) input->SetButtonDown(held);
  }
}

void InterfaceScript::ButtonOnPointerExit(eng::GameObject* object) {
  if (!GameData::mobile || !object) return;
  // Looks the name up in the same table as the press, so what is released is exactly what was
  // pressed.
  if (const char* held = HeldButtonOf(object->name())) {
    if (eng::InputSystem* input = Virtual()) input->SetButtonUp(held);
  }
}

void InterfaceScript::ResetDynamicallySetButtons() {
  eng::InputSystem* input = Virtual();
  if (!input) return;
  // Every name that HeldButtonOf can return has to be listed here. One left out would stay pressed
  // after the HUD hides, since the hidden button gets no more pointer events. Buttons not held are
  // skipped, so they get no stray release.
  for (const char* name : {"Fire1", "Fire2", "Jump", "Crouch", "TolvarTime", "NextPrimaryWeapon"}) {
    if (input->GetButton(name)) input->SetButtonUp(name);
  }
}

// ---------------------------------------------------------------------------------------------------
// Camera

bool InterfaceScript::CameraPresetExists(const std::string& setting) {
  const DicEntry* cameras = Data::Shared.Find("Cameras");
  // The type is checked before the entry is read as a dictionary.
  return cameras && cameras->type() == EntryType::DICT && cameras->d().Contains(setting);
}

void InterfaceScript::SwitchCamera(const std::string& setting, eng::GameObject* target) {
  // Without an active camera or a preset of that name the switch is skipped silently, so scenes
  // can do without some presets and callers need not ask first.
  if (!CameraManager::activeCamera || !CameraPresetExists(setting)) return;
  try {
    CameraManager::UpdateSettings(setting, target);
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("[InterfaceScript] Camera setting \"") + setting + "\": " + e.what());
  }
}

eng::GameObject* InterfaceScript::CameraTarget() {
  if (!CameraManager::activeCamera) return nullptr;
  if (auto target = CameraManager::GetSetting("target")) {
    // A setting can hold values of several types, and only a game object handle gives a target. A
    // handle whose object is gone gives null.
    if (auto* object = std::get_if<eng::Handle<eng::GameObject>>(&*target)) return object->get();
  }
  return nullptr;
}

void InterfaceScript::RememberCamera() {
  CameraData* data = CameraManager::activeCameraData();
  // The flag says whether this pause stored anything. The setting string alone cannot tell, as it
  // keeps its value from an earlier pause.
  cameraRemembered_ = data != nullptr;
  if (!data) return;
  previousCameraSetting = data->settings;
  previousCameraObject = CameraTarget();
}

void InterfaceScript::RestoreCamera() {
  // Nothing to go back to when the pause did not remember a setting.
  if (!cameraRemembered_ || previousCameraSetting.empty()) return;
  // Cleared before the switch, so one pause restores the camera at most once. If the camera
  // already has the remembered preset, it is not applied a second time.
  cameraRemembered_ = false;
  CameraData* data = CameraManager::activeCameraData();
  if (!data || data->settings == previousCameraSetting) return;
  SwitchCamera(previousCameraSetting, previousCameraObject.get());
}

// ---------------------------------------------------------------------------------------------------
// Level

void InterfaceScript::PauseGame() {
  SetGamePanelActive(false);
  PlaySound("Interface/Pause");
  Show(optionsPanel.get(), true);
  Show(pausePanel.get(), true);
  SetSelectedObject("PauseResumeButton");
  // Remembered before the switch to "Pause"; the other way round, the pause preset itself would be
  // stored and resuming would have nothing else to return to. The target is passed on, so the
  // pause camera looks at the same object.
  RememberCamera();
  if (cameraRemembered_) SwitchCamera("Pause", previousCameraObject.get());
}

void InterfaceScript::UnPauseGame() {
  Show(pausePanel.get(), false);
  Show(optionsPanel.get(), false);
  Show(confirmationPanel.get(), false);
  PlaySound("Interface/UnPause");
  SetGamePanelActive(true);
  RestoreCamera();
}

void InterfaceScript::Results() {
  if (GameData::mobile) ResetDynamicallySetButtons();
  SetGamePanelActive(false);
  if (Scripts::audioManager) Scripts::audioManager->StopAllMusic();
  PlaySound("Interface/VictoryJingle");
  // The figures are taken now and not when the screen opens, because the mission data can move on
  // during the delay. ResultsInvoke and RetryGame both work from this copy.
  ended_ = SummaryOfMission();
  retryMission_ = ended_.mission;
  Invoke("ResultsInvoke", kEndScreenDelay);
}

void InterfaceScript::ResultsInvoke() {
  Tolvar* hero = Scripts::tolvar.get();
  // Without a hero the on-foot preset is used.
  const bool driving = hero && hero->vehicleData.isInVehicle;
  SwitchCamera(driving ? "VehicleResults" : "TolvarResults", CameraTarget());
  // Hidden again, in case the HUD was switched on during the delay.
  SetGamePanelActive(false);
  FillResults(ended_);
  Show(resultsPanel.get(), true);
  FlowHooks::Get().setCursor(true);
  SetSelectedObject("ContinueButton");
}

// Runs the same two stages as Results: the summary and the mission to retry are fixed here, and
// GameOverInvoke opens the screen after the delay.
void InterfaceScript::GameOver() {
  SetGamePanelActive(false);
  if (Scripts::audioManager) Scripts::audioManager->StopAllMusic();
  PlaySound("Interface/DeathJingle");
  ended_ = SummaryOfMission();
  retryMission_ = ended_.mission;
  Invoke("GameOverInvoke", kEndScreenDelay);
}

void InterfaceScript::GameOverInvoke() {
  Tolvar* hero = Scripts::tolvar.get();
  const bool driving = hero && hero->vehicleData.isInVehicle;
  SwitchCamera(driving ? "VehicleGameOver" : "TolvarGameOver", CameraTarget());
  SetGamePanelActive(false);
  FillGameOver(ended_);
  Show(gameOverPanel.get(), true);
  FlowHooks::Get().setCursor(true);
  SetSelectedObject("RetryButton");
}

MissionSummary InterfaceScript::SummaryOfMission() {
  MissionSummary summary;
  const MissionData* data = MissionManager::missionData.get();
  // With no mission loaded the summary keeps its default values, and the end screens are filled
  // from those.
  if (!data) return summary;
  summary.mission = data->mission;
  summary.completed = MissionManager::status == MissionManager::Status::Completed;
  summary.failed = MissionManager::status == MissionManager::Status::Failed;
  summary.targetAmount = data->targetAmount;
  summary.targetsLeft = data->targetsLeft;
  summary.timeMs = data->time;
  summary.score = data->score;
  summary.targetTimeMs = data->targetTime;
  summary.targetScore = data->targetScore;
  summary.hiddenPackage = data->hiddenPackage;
  summary.openWorld = data->mission == MissionManager::kOpenWorldMission;
  // Bests come from the stored record, and only if that mission was completed before; otherwise
  // they are 0, which FillResults shows as "-". The package counts as found if either this run or
  // the record has it.
  if (const MissionData* stored = MissionManager::GetMissionByID(data->mission)) {
    summary.bestTimeMs = stored->completed ? stored->totalTime : 0;
    summary.bestScore = stored->completed ? stored->totalScore : 0;
    summary.hiddenPackage = summary.hiddenPackage || stored->hiddenPackage;
  }
  return summary;
}

void InterfaceScript::FillResults(const MissionSummary& s) {
  eng::GameObject* panel = resultsPanel.get();
  if (!panel) return;
  const std::string n = std::to_string(s.mission);
  SetChildText(panel, "Header",
               XLocalization::Get("MissionText") + " " + n + ": " + XLocalization::Get("Mission" + n + "HeaderText"));
  SetChildText(panel, "Title", XLocalization::Get("ResultsCompletedText"));
  // A target of 0 means the mission sets no goal, so it is never beaten and its line stays empty.
  // Reaching the target exactly is enough: 120000 ms against 120000 is beaten, while 125000 is
  // missed and the line ends in " 2:00", the time to beat.
  const bool timeBeaten = s.targetTimeMs > 0 && s.timeMs <= s.targetTimeMs;
  const bool scoreBeaten = s.targetScore > 0 && s.score >= s.targetScore;
  SetChildText(panel, "Time/Value", MinutesSeconds(s.timeMs));
  // A goal met reads in gold, one missed in grey.
  const auto goal = [](eng::Text* line, bool met) {
    if (line) line->SetColor(met ? kGoalMet : kGoalMissed);
  };
  goal(SetChildText(panel, "Time/Goal",
                    s.targetTimeMs > 0 ? XLocalization::Get(timeBeaten ? "BeatTimeSuccesText" : "BeatTimeText") +
                                             (timeBeaten ? "" : " " + MinutesSeconds(s.targetTimeMs))
                                       : ""),
       timeBeaten);
  SetChildText(panel, "Score/Value", Grouped(s.score));
  goal(SetChildText(panel, "Score/Goal",
                    s.targetScore > 0 ? XLocalization::Get(scoreBeaten ? "BeatScoreSuccesText" : "BeatScoreText") +
                                            (scoreBeaten ? "" : " " + Grouped(s.targetScore))
                                      : ""),
       scoreBeaten);
  SetChildText(panel, "Best/Value",
               s.bestTimeMs > 0 ? MinutesSeconds(s.bestTimeMs) + "   " + Grouped(s.bestScore) : std::string("-"));
  goal(
      SetChildText(panel, "Package", XLocalization::Get(s.hiddenPackage ? "FindPackageSuccesText" : "FindPackageText")),
      s.hiddenPackage);
}

void InterfaceScript::FillGameOver(const MissionSummary& s) {
  eng::GameObject* panel = gameOverPanel.get();
  if (!panel) return;
  const std::string n = std::to_string(s.mission);
  SetChildText(panel, "Header",
               s.openWorld ? std::string()
                           : XLocalization::Get("MissionText") + " " + n + ": " +
                                 XLocalization::Get("Mission" + n + "HeaderText"));
  SetChildText(panel, "Title", XLocalization::Get("GameOverTitleText"));
  SetChildText(panel, "Description", XLocalization::Get("GameOverDescriptionText"));
  // The mission counts down what is left, and the screen shows what was done: 10 targets with 3
  // left read "7 / 10".
  const int done = s.targetAmount - s.targetsLeft;
  SetChildText(panel, "Targets/Value", std::to_string(done) + " / " + std::to_string(s.targetAmount));
  SetChildText(panel, "Time/Value", MinutesSeconds(s.timeMs));
  SetChildText(panel, "Score/Value", Grouped(s.score));
}

void InterfaceScript::EndGame() {
  Fade("FadeOutGame");
  // Set before the level is told to load, because the hub of the next scene chooses its first step
  // from this value.
  Data::scene = "Menu";
  if (LevelScript* level = Scripts::levelScript.get()) level->LevelLoading();
}

void InterfaceScript::RetryGame() {
  Show(pausePanel.get(), false);
  Show(resultsPanel.get(), false);
  Show(gameOverPanel.get(), false);
  SetGamePanelActive(false);
  MusicFadeOut();
  Fade("FadeOutGame");
  Data::scene = "Level";
  // A completed mission moved the game on to the next one; the retry plays the one just played.
  if (retryMission_ > 0 && retryMission_ != 25) GameData::mission = retryMission_;
  // A retry can come from the pause screen, so the time scale is put back to 1 before the camera
  // move and the delayed restart.
  engine().time().SetTimeScale(1.0f);
  SwitchCamera("TolvarSky", Scripts::tolvar ? &Scripts::tolvar->gameObject() : nullptr);
  Invoke("LevelRetryGame", 0.9f);
}

void InterfaceScript::ContinueGame() {
  Show(resultsPanel.get(), false);
  Fade("FadeOutGame");
  if (GameData::fromOpenWorldMissionSelect) GameData::mission = 25;
  Data::scene = "Level";
  // The quit comes well before the start at 2.0, so the old level is left before a new one can
  // begin in this scene. The 0.9 also leaves the fade some time on screen.
  Invoke("LevelQuitGame", 0.9f);
  // Dies with this scene when the quit loads another; the next scene's hub starts its own game.
  Invoke("StartGame", 2.0f);
}

void InterfaceScript::LevelQuitGame() {
  if (LevelScript* level = Scripts::levelScript.get()) level->QuitGame();
}

void InterfaceScript::LevelRetryGame() {
  if (LevelScript* level = Scripts::levelScript.get()) level->RetryGame();
}

void InterfaceScript::AddCash(int value) { GameData::cash += value; }

void InterfaceScript::MusicFadeOut() { MusicFadeOutSequence(); }

void InterfaceScript::MusicFadeOutSequence() { StartRoutine(FadeMusicOut()); }

eng::Routine InterfaceScript::FadeMusicOut() {
  float volume = 1.0f;
  // The fade starts from the configured volume, so the first step makes no jump. If the entry is
  // absent or not a float, it starts from 1.
  if (const DicEntry* misc = Data::Shared.Find("Misc"); misc && misc->type() == EntryType::DICT) {
    if (const DicEntry* music = misc->d().Find("MusicVolume"); music && music->type() == EntryType::FLOAT) {
      volume = music->f();
    }
  }
  for (int i = 99; i >= 1; --i) {
    // Each step scales the volume already lowered, so the factors multiply: from 1.0 it goes to
    // 0.99, 0.9702, 0.941 and is near 0.57 after ten steps, where a straight line would be at
    // 0.90. The 99 steps of 0.025 s take about 2.5 s, but most of the loudness is gone well before
    // that.
    volume = volume * static_cast<float>(i) * 0.01f;
    flow_audio::SetAllMusicVolume(volume);
    co_await eng::WaitSeconds(0.025);
  }
  eng::Log::Info("[InterfaceScript] MusicFadeOutSequenceout ended!");
}

// ---------------------------------------------------------------------------------------------------
// Start-up steps

void InterfaceScript::StartSplash() {
  // Cleared at once, so the splash shows one time and a later return to the menu scene goes
  // straight to StartMenu.
  Data::splash = false;
  Show(preloaderPanel.get(), false);
  Show(splashPanel.get(), true);
  Invoke("StartMenu", 2.5f);
  PlaySound("Interface/Submit");
}

void InterfaceScript::StartMenu() {
  eng::Log::Info("[InterfaceScript] StartMenu called.");
  // Either panel is enough to count as a menu scene, since skipToEndGame can open the end panel in
  // place of the menu.
  if (!menuPanel && !endGamePanel) {
    // A scene without menus (the level scene until the menus are built) goes straight into play.
    eng::Log::Info("[InterfaceScript] No menu in this scene; the game starts.");
    StartGame();
    return;
  }
  Data::scene = "Menu";
  Show(preloaderPanel.get(), false);
  Show(splashPanel.get(), false);
  FlowHooks::Get().setCursor(true);
  if (eng::GameObject* menuObjects = engine().Find("MenuObjects")) menuObjects->SetActive(true);
  Show(GameData::skipToEndGame ? endGamePanel.get() : menuPanel.get(), true);
  SwitchCamera("Instant", engine().Find("StartMenuCamera_Dummy"));
  Fade("FadeInMenu");
}

void InterfaceScript::StartGame() {
  Data::scene = "Level";
  if (eng::GameObject* menuObjects = engine().Find("MenuObjects")) {
    menuObjects->SetActive(false);
  } else {
    eng::Log::Info("Menu Objects Not Found");
  }
  // The level starts before the fade-in and the HUD. Without a level script the error is logged,
  // and the screen still fades in instead of staying covered.
  if (LevelScript* level = Scripts::levelScript.get()) {
    level->StartLevel();
  } else {
    eng::Log::Error("[InterfaceScript] StartGame: the scene has no level script to start");
  }
  Fade("FadeInGame");
  SetGamePanelActive(true);
}

void InterfaceScript::StartPreloader() {
  Data::preloader = true;
  Show(preloaderPanel.get(), true);
}

void InterfaceScript::Notification() {
  scheduleNotification("Riro Duze", "Cowboy challenges you to a duel, take the challenge!", 86400);
}

void InterfaceScript::OpenURL(const std::string& url) {
  // A text without a dot is taken as a localization key and looked up, so the address can differ
  // by language; one with a dot is used as it stands.
  const std::string address = url.find('.') == std::string::npos ? XLocalization::Get(url) : url;
  FlowHooks::Get().openUrl(address);
}

void InterfaceScript::CheckForControllers() {
  for (const std::string& name : eng::Input::GetJoystickNames()) {
    // Blank names are not counted as controllers. The flag is only raised here, so unplugging a
    // pad does not lower it.
    if (!name.empty()) Data::controllerUseDetected = true;
  }
}

}  // namespace tolvar

namespace tolvar {

// Makes the hub known to scene files and to Invoke by string. A method renamed in the class but
// not here, or an Invoke of a name that is not listed, no longer reaches its step, and the
// compiler cannot notice because the names are plain text.
void RegisterInterfaceScriptTypes(eng::TypeRegistry& registry) {
  registry.RegisterComponent<InterfaceScript>("InterfaceScript", [](eng::ClassBuilder<InterfaceScript>& b) {
    b.Field("eventSystem", &InterfaceScript::eventSystem)
        .Field("preloaderPanel", &InterfaceScript::preloaderPanel)
        .Field("splashPanel", &InterfaceScript::splashPanel)
        .Field("missionSelectPanel", &InterfaceScript::missionSelectPanel)
        .Field("shopPanel", &InterfaceScript::shopPanel)
        .Field("cashShopPanel", &InterfaceScript::cashShopPanel)
        .Field("cashShopInGamePanel", &InterfaceScript::cashShopInGamePanel)
        .Field("gamePanel", &InterfaceScript::gamePanel)
        .Field("fadePanel", &InterfaceScript::fadePanel)
        .Field("menuPanel", &InterfaceScript::menuPanel)
        .Field("achievementPanel", &InterfaceScript::achievementPanel)
        .Field("pausePanel", &InterfaceScript::pausePanel)
        .Field("optionsPanel", &InterfaceScript::optionsPanel)
        .Field("gameOverPanel", &InterfaceScript::gameOverPanel)
        .Field("resultsPanel", &InterfaceScript::resultsPanel)
        .Field("helpPanel", &InterfaceScript::helpPanel)
        .Field("settingsPanel", &InterfaceScript::settingsPanel)
        .Field("achievementsOverviewPanel", &InterfaceScript::achievementsOverviewPanel)
        .Field("confirmationPanel", &InterfaceScript::confirmationPanel)
        .Field("creditsPanel", &InterfaceScript::creditsPanel)
        .Field("endGamePanel", &InterfaceScript::endGamePanel)
        .Field("overlayPanel", &InterfaceScript::overlayPanel)
        .Field("bonusRewardedViedo", &InterfaceScript::bonusRewardedViedo)
        .Field("gamePanelScript", &InterfaceScript::gamePanelScript)
        .Field("goToPanel", &InterfaceScript::goToPanel)
        .Field("inGameShopPanel", &InterfaceScript::inGameShopPanel)
        .Field("creditsVersionText", &InterfaceScript::creditsVersionText)
        .Field("cinematicInProgress", &InterfaceScript::cinematicInProgress)
        .Field("previousCameraSetting", &InterfaceScript::previousCameraSetting)
        .Field("previousCameraObject", &InterfaceScript::previousCameraObject)
        .Field("selectedGUIObject", &InterfaceScript::selectedGUIObject)
        // The delayed steps, called by name.
        .Method("FadeDone", &InterfaceScript::FadeDone)
        .Method("OpenMenuPanel", &InterfaceScript::OpenMenuPanel)
        .Method("ResultsInvoke", &InterfaceScript::ResultsInvoke)
        .Method("GameOverInvoke", &InterfaceScript::GameOverInvoke)
        .Method("LevelRetryGame", &InterfaceScript::LevelRetryGame)
        .Method("LevelQuitGame", &InterfaceScript::LevelQuitGame)
        .Method("StartGame", &InterfaceScript::StartGame)
        .Method("StartMenu", &InterfaceScript::StartMenu)
        // What scene files bind buttons and pointer events to.
        .Method("OnButton", &InterfaceScript::OnButtonMessage)
        .Method("OnRollover", &InterfaceScript::OnRolloverMessage);
  });
  // "OnButton" is registered in two forms: the one above takes the button's name as text, this one
  // takes the button object and passes on its name. Both end in the same OnButton.
  eng::RegisterObjectMethod("InterfaceScript", "OnButton", &InterfaceScript::OnButtonObject);
  eng::RegisterObjectMethod("InterfaceScript", "ButtonOnPointerDown", &InterfaceScript::ButtonOnPointerDown);
  eng::RegisterObjectMethod("InterfaceScript", "ButtonOnPointerExit", &InterfaceScript::ButtonOnPointerExit);
}

void InterfaceScript::OnButtonMessage(const eng::MessageArg& arg) {
  // The argument can hold other types than text; those are ignored, so a binding without a name
  // does nothing.
  if (const auto* name = std::get_if<std::string>(&arg)) OnButton(*name);
}

void InterfaceScript::OnRolloverMessage(const eng::MessageArg& arg) {
  if (const auto* name = std::get_if<std::string>(&arg)) OnRollover(*name);
}

}  // namespace tolvar
