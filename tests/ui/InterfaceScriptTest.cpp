// The interface hub on the level's own interface template: its creation guard, the button table, the
// pause screen over the level script's pause, the confirmation, the end screens two seconds after a
// mission ends, the fades, and the buttons wired once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat/explosions/Dynamite.h"
#include "combat/explosions/ExplosionTypes.h"
#include "combat/hero/Tolvar.h"
#include "combat/input/InputManager.h"
#include "core/CoreTestSupport.h"
#include "core/audio/AudioManager.h"
#include "core/audio/AudioServices.h"
#include "core/flow/FlowHooks.h"
#include "core/flow/LevelScript.h"
#include "core/loading/Loader.h"
#include "core/localization/XLocalization.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ui/InterfaceScript.h"

namespace tolvar {
namespace {

using testing::FreshCoreState;
using testing::kAssets;
using testing::ReadFile;

// The frame length in seconds, a sixtieth, used wherever a test does not choose its own.
constexpr double kFrame = 1.0 / 60;

// Runs the hub inside a real engine with input, sound and interface systems, and joins it to the
// level script through FlowHooks. The constructor prepares everything but the scene. A test then
// calls Boot to make the scene, and works the hub through its methods, its buttons or simulated
// keys.
class InterfaceScriptTest : public ::testing::Test {
 protected:
  InterfaceScriptTest() {
    FreshCoreState();
    auto& registry = eng::TypeRegistry::Get();
    // The types are registered before Boot loads the template, whose components are made from
    // them.
    eng::RegisterRenderTypes(registry);
    eng::RegisterAudioTypes();
    eng::RegisterInterfaceTypes(registry);
    RegisterInterfaceScriptTypes(registry);
    RegisterExplosionTypes(registry);
    eng::Engine::Options options;
    options.assets = kAssets;
    // Whatever the game saves goes to a temporary folder, so the tests leave the player's own data
    // alone.
    options.dataFolder = data_.path();
    engine_ = std::make_unique<eng::Engine>(options);
    input_ = &engine_->AddSystem<eng::InputSystem>();
    input_->LoadBindingsFile(kAssets / "Settings/Input.json");
    eng::AudioSystem::Install(*engine_);
    eng::EnableInterface(*engine_);
    Data::Initialize(ReadFile(kAssets / "Data/Globals.txt"), ReadFile(kAssets / "Data/Shared.txt"));
    FlowHooks& flow = FlowHooks::Get();
    // The order matters. The hooks are emptied first, then the services install theirs, and the
    // test's own hooks come last. Emptying them later would take the services' hooks away again.
    flow = FlowHooks{};
    InstallAudioServices();
    InstallFlowServices();
    Scripts::Initialize();
    XLocalization::SetLanguage("English (US)");
    // Replaces the set-up of a mission by a counter, which is how the tests see that a level was
    // started.
    flow.setupMission = [this](int) { ++levelsStarted; };
    // The hub is looked up when the hook is called and not captured here, so the hook follows the
    // hub of the latest Boot. A hub must be registered by then, as there is no check for null.
    flow.interfacePause = [] { Scripts::interfaceScript->PauseGame(); };
    flow.interfaceUnPause = [] { Scripts::interfaceScript->UnPauseGame(); };
    flow.pauseKeyTaken = [] { return Scripts::interfaceScript->TakePauseKey(); };
    MissionManager::ResetState();
    // The manager and the fixture share this object, so a test changes the running mission simply
    // by writing to mission_. It is set after ResetState, which would otherwise undo it.
    MissionManager::missionData = mission_;
    MissionManager::missionInProgress = true;
    MissionManager::status = MissionManager::Status::Running;
    Data::scene = "Level";
    Data::pause = false;
  }
  // The engine goes first and by hand. Members are destroyed in reverse order, so the temporary
  // folder, declared after the engine, would otherwise vanish while the engine still existed. The
  // hooks are cleared as well, because setupMission captures this fixture and would be left
  // pointing at a dead object.
  ~InterfaceScriptTest() override {
    engine_.reset();
    FlowHooks::Get() = FlowHooks{};
    MissionManager::ResetState();
    Data::ResetState();
    GameData::ResetState();
  }

  // The start-up object, the level and the hub from the level's interface template, one frame on.
  InterfaceScript& Boot(bool withStartUp = true) {
    // The hub looks for an object of this name, and without it does not start. One test leaves it
    // out on purpose.
    if (withStartUp) engine_->CreateObject("StartUp");
    engine_->CreateObject("Level").AddComponent<LevelScript>();
    root_ = Loader::LoadTemplate("2D/Interface_Prefab");
    EXPECT_NE(root_, nullptr);
    Frames(1);
    // Passing true includes inactive objects. The guard's test needs this, since its hub has
    // switched itself off by now.
    InterfaceScript* hub = root_ ? root_->GetComponentInChildren<InterfaceScript>(true) : nullptr;
    // A reference cannot be null, so a missing hub ends the test with an exception, which the
    // framework reports as a failure.
    if (!hub) throw std::runtime_error("the interface template has no hub");
    return *hub;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(kFrame);
  }
  // Rounded to the nearest frame: 1.9 s are 114 frames, and the added 0.5 keeps a quotient just
  // under 114 from being cut to 113.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
  // An unset panel counts as hidden. This matters for the game panel, which one test allows to be
  // absent.
  static bool Shown(const eng::Handle<eng::GameObject>& panel) { return panel && panel->activeInHierarchy(); }
  // Gives an empty name when there is no event system or nothing is selected, so a test can
  // compare names without checking for null.
  std::string Selected() const {
    eng::EventSystem* events = eng::EventSystem::current();
    eng::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    return selected ? selected->name() : "";
  }
  std::string TextOf(const eng::Handle<eng::GameObject>& panel, const char* path) {
    eng::GameObject* found = InterfaceScript::FindBelow(panel.get(), path);
    eng::Text* text = found ? found->GetComponent<eng::Text>() : nullptr;
    return text ? text->text() : "<no text " + std::string(path) + ">";
  }
  // Refuses a button that is not showing: Press would work on it all the same, though no player
  // could reach it. A failed ASSERT leaves only this helper, and the test itself goes on.
  void Click(const std::string& name) {
    eng::GameObject* object = engine_->Find(name);
    ASSERT_NE(object, nullptr) << name;
    ASSERT_TRUE(object->activeInHierarchy()) << name << " is not showing";
    object->GetComponent<eng::Button>()->Press();
  }
  // The key is held for one whole frame and released in the next, so the game sees both the press
  // and the release.
  void TapKey(eng::KeyCode key) {
    input_->KeyDown(key);
    Frames(1);
    input_->KeyUp(key);
    Frames(1);
  }

  // Declared before the engine, so it already listens while the engine is made and still does when
  // it is destroyed.
  eng::LogCapture log_;
  std::unique_ptr<eng::Engine> engine_;
  eng::InputSystem* input_ = nullptr;
  eng::GameObject* root_ = nullptr;
  testing::TempFolder data_;
  // The mission being played: mission 1, three suits.
  std::shared_ptr<MissionData> mission_ = std::make_shared<MissionData>();
  // Raised by the setupMission hook at each start of a level.
  int levelsStarted = 0;
};

// The hub must stay unregistered as well as inactive, or the hooks and other scripts would find it
// through Scripts.
TEST_F(InterfaceScriptTest, WithoutTheStartUpObjectTheHubSwitchesItselfOffAndStartsNothing) {
  InterfaceScript& hub = Boot(/*withStartUp=*/false);
  EXPECT_FALSE(hub.gameObject().activeSelf());
  EXPECT_EQ(Scripts::interfaceScript.get(), nullptr);
  EXPECT_EQ(levelsStarted, 0);
  EXPECT_TRUE(log_.Contains("[InterfaceScript] Deactivating InterfaceScript."));
}

// Boot has run one frame, which is enough for the hub to register, hide its panels and start the
// level once. The expected panel depends on whether the template brings a HUD along: "Game" if it
// does, "None" if not.
TEST_F(InterfaceScriptTest, InTheLevelTheHubRegistersHidesItsPanelsAndStartsPlayOnItsFirstFrame) {
  InterfaceScript& hub = Boot();
  EXPECT_EQ(Scripts::interfaceScript.get(), &hub);
  EXPECT_EQ(levelsStarted, 1) << "the level script's StartLevel sets the mission up";
  EXPECT_EQ(Data::scene, "Level");
  for (auto* panel : {&hub.pausePanel, &hub.confirmationPanel, &hub.resultsPanel, &hub.gameOverPanel}) {
    ASSERT_TRUE(*panel) << "the template sets every panel of the level";
    EXPECT_FALSE((*panel)->activeSelf()) << (*panel)->name();
  }
  EXPECT_TRUE(Shown(hub.fadePanel));
  EXPECT_EQ(hub.ShownPanel(), hub.gamePanel ? "Game" : "None");
  ASSERT_TRUE(hub.eventSystem) << "the template's event system";

  // A scene without menus goes straight into play even when the game believes it is in the menu.
  Data::scene = "Menu";
  hub.StartMenu();
  EXPECT_EQ(levelsStarted, 2);
  EXPECT_EQ(Data::scene, "Level");
}

// Enter and the pad's A both end in Submit, which acts on the selected button. That is why the
// selection is checked before every way of resuming. The pause key and the pad's Start do not need
// it and go through the input system.
TEST_F(InterfaceScriptTest, PauseShowsThePauseScreenAndItsResumeButtonResumesByMouseKeyboardAndPad) {
  InterfaceScript& hub = Boot();
  LevelScript& level = *Scripts::levelScript;
  struct Way {
    const char* name;
    std::function<void()> press;
  };
  const Way ways[] = {
      {"mouse click", [&] { Click("PauseResumeButton"); }},
      {"Enter", [&] { eng::EventSystem::current()->Submit(); }},
      {"pad A", [&] { eng::EventSystem::current()->Submit(); }},
      {"P again", [&] { TapKey(eng::KeyCode::P); }},
      {"the pad's Start",
       [&] {
         input_->PadButtonDown(0, eng::PadButton::Start);
         Frames(1);
         input_->PadButtonUp(0, eng::PadButton::Start);
         Frames(1);
       }},
  };
  // The last way presses a button on pad 0, so the pad has to be there first.
  input_->ConnectPad(0, "Pad");
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // Pauses through the level script and not the hub, so the hook between the two is tested along
    // with the screen.
    level.PauseGame();
    Frames(1);
    EXPECT_TRUE(Data::pause);
    EXPECT_TRUE(Shown(hub.pausePanel));
    EXPECT_EQ(hub.ShownPanel(), "Pause");
    EXPECT_EQ(Selected(), "PauseResumeButton") << "Enter and the pad's A act on the resume button";
    // A click beside the buttons selects nothing; the screen's button comes back for Enter.
    eng::EventSystem::current()->SetSelectedGameObject(nullptr);
    Frames(1);
    EXPECT_EQ(Selected(), "PauseResumeButton");
    EXPECT_FALSE(Shown(hub.gamePanel)) << "the HUD hides under the pause screen";
    way.press();
    Frames(1);
    EXPECT_FALSE(Data::pause);
    EXPECT_FALSE(Shown(hub.pausePanel));
    // The clock must run at normal speed again, or play would stay frozen after the screen has
    // gone.
    EXPECT_EQ(engine_->time().timeScale(), 1.0f);
  }
}

// Goes through the question three times: left with the pause key, answered with no, and answered
// with yes. Only the last may end the mission.
TEST_F(InterfaceScriptTest, QuittingFromThePauseScreenAsksFirstAndThePauseKeyGoesBackInsteadOfResuming) {
  InterfaceScript& hub = Boot();
  Scripts::levelScript->PauseGame();
  Frames(1);
  Click("PauseQuitButton");
  EXPECT_TRUE(Shown(hub.confirmationPanel));
  EXPECT_FALSE(Shown(hub.pausePanel));
  EXPECT_EQ(Selected(), "ConfirmationNoButton") << "the safe answer is the one selected";
  EXPECT_EQ(hub.ShownPanel(), "Confirmation");

  // The pause key over the question goes back to the pause screen; the game stays paused.
  TapKey(eng::KeyCode::Escape);
  EXPECT_TRUE(Data::pause) << "the game resumed under the question";
  EXPECT_TRUE(Shown(hub.pausePanel));
  EXPECT_FALSE(Shown(hub.confirmationPanel));
  // Going back must also move the selection, or Enter would still act on a button of the hidden
  // question.
  EXPECT_EQ(Selected(), "PauseResumeButton");

  Click("PauseQuitButton");
  Click("ConfirmationNoButton");
  EXPECT_TRUE(Shown(hub.pausePanel));
  // Asking and answering no must leave the mission as it was.
  EXPECT_EQ(MissionManager::status, MissionManager::Status::Running);

  Click("PauseQuitButton");
  Click("ConfirmationYesButton");
  EXPECT_EQ(MissionManager::status, MissionManager::Status::Aborted) << "aborted before the level is left";
  EXPECT_EQ(Data::scene, "Menu");
  EXPECT_FALSE(Data::pause) << "leaving the level resumes first";
}

// The numbers are chosen so that both goals are met: 21400 ms is under 25000, and 1250 points are
// over 700. The best record holds the same figures, so the Best line repeats them. Times read in
// whole seconds, 21400 as "0:21".
TEST_F(InterfaceScriptTest, TheEndScreensOpenTwoSecondsAfterTheMissionEndsAndSayWhatHappened) {
  MissionData& played = *mission_;
  played.mission = 1;
  played.targetAmount = 3;
  played.time = 21400;
  played.score = 1250;
  played.targetTime = 25000;
  played.targetScore = 700;
  MissionData best = played;
  best.completed = true;
  best.totalTime = 21400;
  best.totalScore = 1250;
  MissionManager::missionProgress = {best};
  struct Case {
    const char* name;
    // Pointers to members let one loop run both endings: this one is the method to call, the next
    // the panel it should open.
    void (InterfaceScript::*end)();
    eng::Handle<eng::GameObject> InterfaceScript::*panel;
    const char* shown;
    const char* selected;
    std::vector<std::pair<const char*, std::string>> texts;
  };
  const Case cases[] = {
      {"results",
       &InterfaceScript::Results,
       &InterfaceScript::resultsPanel,
       "Results",
       "ContinueButton",
       {{"Header", "Mission 1: First Blood"},
        {"Title", "MISSION COMPLETE"},
        {"Time/Value", "0:21"},
        {"Time/Goal", "Time beaten"},
        {"Score/Value", "1,250"},
        {"Score/Goal", "Score beaten"},
        {"Best/Value", "0:21   1,250"}}},
      {"game over",
       &InterfaceScript::GameOver,
       &InterfaceScript::gameOverPanel,
       "GameOver",
       "RetryButton",
       {{"Header", "Mission 1: First Blood"},
        {"Title", "GAME OVER"},
        {"Targets/Value", "1 / 3"},
        {"Time/Value", "0:21"},
        {"Score/Value", "1,250"}}},
  };
  InterfaceScript& hub = Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both panels are closed by hand, because the results of the first case are still open when
    // the second begins.
    hub.resultsPanel->SetActive(false);
    hub.gameOverPanel->SetActive(false);
    // Two of three targets left means one done, which the game-over screen shows as "1 / 3". A won
    // mission has none left.
    played.targetsLeft = c.end == &InterfaceScript::GameOver ? 2 : 0;
    (hub.*c.end)();
    EXPECT_EQ(hub.ShownPanel(), "None") << "the HUD goes at once";
    // The two waits reach 1.9 s and then 2.1 s, one on each side of the two-second delay.
    Seconds(1.9);
    EXPECT_FALSE(Shown(hub.*c.panel)) << "too early";
    Seconds(0.2);
    ASSERT_TRUE(Shown(hub.*c.panel));
    EXPECT_EQ(hub.ShownPanel(), c.shown);
    EXPECT_EQ(Selected(), c.selected);
    for (const auto& [path, text] : c.texts) EXPECT_EQ(TextOf(hub.*c.panel, path), text) << path;
    if (c.end == &InterfaceScript::Results) {
      // Goals met and missed read in different colours: the time and the score met, the package not.
      auto colour = [&](const char* path) {
        return InterfaceScript::FindBelow(hub.resultsPanel.get(), path)->GetComponent<eng::Text>()->color();
      };
      EXPECT_EQ(colour("Time/Goal"), colour("Score/Goal"));
      // The record leaves the package at its default, not found, so this line has to differ from
      // the two goals that were met.
      EXPECT_NE(colour("Time/Goal"), colour("Package"));
    }
  }
}

// A fade switches itself off when its time is up. The risk is in that delayed end, which belongs
// to the fade that set it and must not touch a newer one.
TEST_F(InterfaceScriptTest, AFadeShowsOnlyItselfForItsLengthAndANewFadeIsNotCutShortByTheOldOnesEnd) {
  InterfaceScript& hub = Boot();
  const std::vector<std::string> fades = {"FadeInMenu",     "FadeOutMenu", "FadeInBack",
                                          "FadeWhiteFlash", "FadeInGame",  "FadeOutGame"};
  // Lists the children of the fade panel that are on, in the panel's order.
  auto showing = [&] {
    std::vector<std::string> on;
    for (eng::Transform* child : hub.fadePanel->transform().children()) {
      if (child->gameObject().activeSelf()) on.push_back(child->gameObject().name());
    }
    return on;
  };
  for (const std::string& fade : fades) {
    SCOPED_TRACE(fade);
    // No frame runs between the fades, so each call must switch the one before it off by itself.
    hub.Fade(fade);
    EXPECT_EQ(showing(), std::vector<std::string>{fade});
  }
  hub.Fade("NoSuchFade");
  EXPECT_TRUE(showing().empty()) << "an unknown fade clears them all";

  hub.Fade("FadeOutMenu");  // 1 s
  // The first fade would end at 1.0 s. The second starts at 0.8 s, so the check at 1.2 s falls
  // after the first one's end and before the second's at 1.8 s. The last wait reaches 2.0 s.
  Seconds(0.8);
  hub.Fade("FadeInGame");  // 1 s more
  Seconds(0.4);
  EXPECT_EQ(showing(), std::vector<std::string>{"FadeInGame"}) << "the first fade's end cleared the second";
  Seconds(0.8);
  EXPECT_TRUE(showing().empty());
}

// A name that the hub's own table does not know goes to the settings and shop panels, but only to
// one that is showing. No shop panel is set up here, so no "shop:" entry may appear.
TEST_F(InterfaceScriptTest, TheButtonTableActsByNameAndPassesOtherNamesToThePanelsShowing) {
  InterfaceScript& hub = Boot();
  std::vector<std::string> passed;
  InterfaceScript::settingsPanelButton = [&](const std::string& name) { passed.push_back("settings:" + name); };
  InterfaceScript::shopPanelButton = [&](const std::string& name) { passed.push_back("shop:" + name); };
  eng::GameObject& settings = engine_->CreateObject("SettingsPanel");
  hub.settingsPanel = &settings;
  hub.OnButton("MusicOnButton");
  settings.SetActive(false);
  hub.OnButton("MusicOffButton");
  EXPECT_EQ(passed, std::vector<std::string>{"settings:MusicOnButton"}) << "only panels that show hear it";
  // These callbacks are static and refer to the local vector, so they must be cleared before it
  // goes out of scope.
  InterfaceScript::settingsPanelButton = nullptr;
  InterfaceScript::shopPanelButton = nullptr;

  // Every name of the table is one the interface's buttons carry, each once.
  const std::vector<std::string> names = InterfaceScript::ButtonNames();
  for (const char* name : {"PauseResumeButton", "PauseQuitButton", "ConfirmationYesButton", "ConfirmationNoButton",
                           "RetryButton", "QuitButton", "ContinueButton", "DynamitePlaceButton", "VehicleEnter"}) {
    // A count of exactly one finds a missing name as well as a doubled one.
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
  }

  // The quality cycle comes back where it started after three presses.
  Data::quality = "Simple";
  // Three presses lead back to the start, so the cycle has three settings.
  for (int i = 0; i < 3; ++i) hub.OnButton("EffectsQualityToggleButton");
  EXPECT_EQ(Data::quality, "Simple");
}

// A click has no release that could let go of the virtual button, so the hub has to do it. The
// press must last long enough for one frame to read it, and no longer.
TEST_F(InterfaceScriptTest, AButtonsPressOfAVirtualButtonLastsOneFrameOnEveryBuild) {
  InterfaceScript& hub = Boot();
  GameData::mobile = false;
  hub.OnButton("VehicleEnter");
  Frames(1);
  EXPECT_TRUE(input_->GetButton("Use")) << "the next frame reads it pressed, as the key would be";
  Frames(1);
  EXPECT_FALSE(input_->GetButton("Use")) << "still held: the hero would keep entering and leaving vehicles";
}

// The button is added after the hub has started, so the hub must find it later by itself. The
// test's own listener is added first and must survive that.
TEST_F(InterfaceScriptTest, ButtonsBelowTheHubAreWiredOnceAndKeepWhatTheSceneBoundToThem) {
  InterfaceScript& hub = Boot();
  int presses = 0;
  eng::GameObject& late = engine_->CreateObject("PauseButton", &hub.transform());
  eng::Button& button = late.AddComponent<eng::Button>();
  button.onClick().AddListener([&] { ++presses; });
  // Several frames, so that wiring repeated in each of them would show up in the listener count
  // below.
  Frames(3);
  button.Press();
  EXPECT_EQ(presses, 1) << "a listener added by another part stays";
  EXPECT_TRUE(Data::pause) << "the hub's table heard the button by its name";
  // One listener is the test's own and the other the hub's.
  EXPECT_EQ(button.onClick().listenerCount(), 2) << "wired once, not once per frame";
}

TEST_F(InterfaceScriptTest, ThePlaceButtonPlacesTheChargeOfTheSpotTheHeroStandsAt) {
  InterfaceScript& hub = Boot();
  hub.OnButton(Dynamite::kPlaceButton);  // no spot at hand: nothing happens
  EXPECT_EQ(Dynamite::armedCount, 0);
  eng::GameObject& spot = engine_->CreateObject("Dynamite_1");
  spot.SetTag("Dynamite");
  Dynamite& dynamite = spot.AddComponent<Dynamite>();
  Tolvar::currentDynamite = &spot;
  hub.OnButton(Dynamite::kPlaceButton);
  EXPECT_TRUE(dynamite.armed());
  EXPECT_EQ(Dynamite::armedCount, 1);
  // The spot is set again, so that the second press is turned down because the charge is already
  // armed, and not for want of a spot.
  Tolvar::currentDynamite = &spot;
  hub.OnButton(Dynamite::kPlaceButton);
  EXPECT_EQ(Dynamite::armedCount, 1) << "a spot takes one charge";
  // Both are static. The spot dies with the engine, and a later test must find neither it nor its
  // charge.
  Tolvar::currentDynamite = {};
  Dynamite::armedCount = 0;
}

// Winning has already moved GameData on to mission 2. Retry must therefore go back to the mission
// that was played, number 1, while Continue keeps the new number.
TEST_F(InterfaceScriptTest, RetryOnTheResultsPlaysTheMissionJustWonAndContinueTheNextOne) {
  mission_->mission = 1;
  struct Case {
    const char* button;
    int missionPlayed;
    bool retried;
  };
  for (const Case c : {Case{"RetryButton", 1, true}, Case{"ContinueButton", 2, false}}) {
    SCOPED_TRACE(c.button);
    InterfaceScript& hub = Boot();
    GameData::mission = 2;  // the win moved the game on
    hub.Results();
    // Just past the two-second delay of the end screens.
    Seconds(2.1);
    ASSERT_TRUE(Shown(hub.resultsPanel));
    Click(c.button);
    EXPECT_FALSE(Shown(hub.resultsPanel));
    EXPECT_EQ(GameData::mission, c.missionPlayed);
    EXPECT_EQ(Data::scene, "Level");
    // Set to the opposite of what is expected, so that the check passes only if the reload really
    // writes it.
    Data::retried = !c.retried;
    Seconds(1.0);
    EXPECT_EQ(Data::retried, c.retried) << "the level script reloads the level after the fade";
    // The old interface must be gone before the next Boot, since buttons are found by name and two
    // copies would be mixed up.
    root_->SetActive(false);
    engine_->Destroy(*root_);
    Frames(1);
  }
}

// The pointer goes down on both buttons and no release is ever sent, as when the HUD vanishes
// under the finger. Hiding it must let go of everything held, not just the last button. The
// objects' names decide which virtual buttons they press.
TEST_F(InterfaceScriptTest, HidingTheHudLetsGoOfWhatItsTouchButtonsHeld) {
  InterfaceScript& hub = Boot();
  GameData::mobile = true;
  eng::GameObject& fire = engine_->CreateObject("PrimaryFireButton");
  eng::GameObject& jump = engine_->CreateObject("JumpButton");
  hub.ButtonOnPointerDown(&fire);
  hub.ButtonOnPointerDown(&jump);
  EXPECT_TRUE(input_->GetButton("Fire1"));
  // The pause hides the HUD under the finger: its release never reaches the button.
  Scripts::levelScript->PauseGame();
  Scripts::levelScript->UnPauseGame();
  Frames(2);  // a press reads as one for the frame it came in, however short
  EXPECT_FALSE(input_->GetButton("Fire1")) << "the hero would keep firing after the pause";
  EXPECT_FALSE(input_->GetButton("Jump"));
  // Static, so it is set back for the tests that follow.
  GameData::mobile = false;
}

// The volume is multiplied by a smaller factor at each step: 0.99, then 0.98, down to 0.01. After
// two steps 0.9702 of the start is left, and after all 99 practically nothing.
TEST_F(InterfaceScriptTest, TheMusicFadesOutInNinetyNineShrinkingSteps) {
  InterfaceScript& hub = Boot();
  eng::AudioSource* music = Scripts::audioManager->PlayMusic("GameMusic", 1.0f, 1);
  ASSERT_NE(music, nullptr);
  const float start = Data::Shared["Misc"].d()["MusicVolume"].f();
  // After step k the volume is start * 0.99 * 0.98 * ... * (1 - k / 100).
  auto after = [&](int steps) {
    float v = start;
    // Repeats the multiplication in the same order as the steps. For two steps i takes the values
    // 99 and 98, for 99 steps it runs down to 1.
    for (int i = 99; i > 99 - steps; --i) v = v * static_cast<float>(i) * 0.01f;
    // The player's volume setting is applied on top and does not enter the steps themselves.
    return v * Data::musicVolume;
  };
  hub.MusicFadeOutSequence();
  EXPECT_NEAR(music->volume, after(1), 1e-5f) << "the first step is at once";
  // One step falls due every 0.025 s. The call above took the first, so 19 frames bring the count
  // to 20.
  for (int steps = 1; steps < 20; ++steps) engine_->RunFrame(0.025);
  EXPECT_NEAR(music->volume, after(20), 1e-4f);
  // Runs 100 frames where 79 steps remain, so the fade is certain to have ended and logged its
  // message.
  for (int steps = 20; steps < 120; ++steps) engine_->RunFrame(0.025);
  EXPECT_NEAR(music->volume, after(99), 1e-6f);
  EXPECT_TRUE(log_.Contains("[InterfaceScript] MusicFadeOutSequenceout ended!"));
}

}  // namespace
}  // namespace tolvar
