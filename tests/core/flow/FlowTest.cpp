// Scene flow on the game's real content: start-up → loading → game, the loading panel, pausing and
// leaving the level, the first visit and the cut-scene return.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/audio/AudioManager.h"
#include "core/audio/AudioServices.h"
#include "core/data/DicEntry.h"
#include "core/data/Dictionary.h"
#include "core/data/TextLoader.h"
#include "core/flow/CutSceneLoader.h"
#include "core/flow/FirstEntranceLoader.h"
#include "core/flow/FlowHooks.h"
#include "core/flow/LevelScript.h"
#include "core/flow/LoaderScript.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ObjectFile.h"
#include "platform/ui/Text.h"

namespace tolvar {
namespace {

using testing::FreshCoreState;
using testing::kAssets;
using testing::ReadFile;
using testing::TempFolder;
using testing::WithLine;
using testing::WriteFile;

// Frames advance the clock by this fixed amount, whatever real time they take. A show time of 2
// seconds is therefore 120 frames, and time limits can be given in frames.
constexpr double kFrame = 1.0 / 60.0;

// A headless engine on `assets` that starts in `scene`, with the classes the game's scenes use.
std::unique_ptr<eng::Engine> MakeEngine(const std::filesystem::path& assets, const std::filesystem::path& data,
                                        const std::string& scene) {
  // The core state and the hooks are shared by the whole process, so both are reset before each
  // engine. A hook left from an earlier test could still refer to that test's local variables. The
  // types are registered before any scene is loaded, because scene files name them.
  FreshCoreState();
  eng::RegisterPhysicsTypes(eng::TypeRegistry::Get());
  eng::RegisterRenderTypes(eng::TypeRegistry::Get());
  InstallAudioServices();
  FlowHooks::Get() = FlowHooks{};
  eng::Engine::Options options;
  options.assets = assets;
  options.dataFolder = data;
  auto engine = std::make_unique<eng::Engine>(options);
  eng::EnablePhysics(*engine);
  engine->scenes().LoadBuildList();
  engine->scenes().LoadScene(scene);
  return engine;
}

// Runs frames until the scene is active (at most `limit` frames); the number of frames run.
int RunUntilScene(eng::Engine& engine, const std::string& scene, int limit = 200) {
  // The scene is checked before each frame, so a scene that is already active gives 0 without
  // running one. Callers test for a result of at least 0.
  for (int i = 0; i < limit; ++i) {
    if (engine.scenes().activeScene().name() == scene) return i;
    engine.RunFrame(kFrame);
  }
  // The last frame run may be the one that switched scenes, and the loop ends without looking
  // again. A result of -1 means the scene was not reached.
  return engine.scenes().activeScene().name() == scene ? limit : -1;
}

// Whether the fragments appear in the log in this order.
::testing::AssertionResult InOrder(const eng::LogCapture& log, const std::vector<std::string>& fragments) {
  // Makes one pass over the messages, with the search for each fragment starting where the one
  // before it ended. Other messages may lie in between. On failure the first fragment that could
  // not be placed is named.
  const std::vector<std::string> messages = log.Messages();
  size_t at = 0;
  for (const std::string& fragment : fragments) {
    while (at < messages.size() && messages[at].find(fragment) == std::string::npos) ++at;
    if (at == messages.size()) return ::testing::AssertionFailure() << "not found in order: " << fragment;
    // Steps past the matched message, so that one message cannot serve for two fragments.
    ++at;
  }
  return ::testing::AssertionSuccess();
}

// The game's content in a temporary folder with one globals line replaced.
std::filesystem::path ContentWith(const TempFolder& folder, const std::string& key, const std::string& line) {
  // Works on a copy, so the real content stays as it is. The files live only as long as the
  // caller's TempFolder, which must outlast the engine reading them.
  const std::filesystem::path root = folder.path() / "assets";
  std::filesystem::create_directories(root);
  for (const char* sub : {"Data", "Scenes", "Settings", "Localization"}) {
    std::filesystem::copy(kAssets / sub, root / sub, std::filesystem::copy_options::recursive);
  }
  // Must come after the copying, as it overwrites the copied globals. The text is taken from the
  // original file, with only the line for the given key changed.
  WriteFile(root / "Data/Globals.txt", WithLine(ReadFile(kAssets / "Data/Globals.txt"), key, line));
  return root;
}

class FlowTest : public ::testing::Test {
 protected:
  // Boots the real game up to its game scene.
  eng::Engine& BootToGame() {
    engine_ = MakeEngine(kAssets, data_.path(), "StartUp");
    // An ASSERT macro returns without a value and so cannot be used in a function that returns
    // one. A failed boot is recorded here and the test carries on.
    EXPECT_GE(RunUntilScene(*engine_, "Game"), 0);
    engine_->RunFrame(kFrame);
    return *engine_;
  }
  // Looks the script up anew on each call, because leaving the level destroys it and the next game
  // scene brings another. A missing script throws, which fails the test with a message instead of
  // following a null pointer.
  LevelScript& Level() {
    LevelScript* level = Scripts::levelScript.get();
    if (!level) throw std::runtime_error("no level script");
    return *level;
  }

  // Members are destroyed in reverse order: the engine goes first, while the log capture and its
  // data folder still exist.
  TempFolder data_;
  eng::LogCapture log_;
  std::unique_ptr<eng::Engine> engine_;
};

// Each of the two scenes has its own script that notices the skipped start-up, and the tag picks
// whose message to expect. The log is cleared for each round, so the count of one Initialize
// covers that round alone.
TEST_F(FlowTest, StartingALaterSceneGoesThroughStartUpFirst) {
  for (const char* scene : {"Game", "Loading"}) {
    SCOPED_TRACE(scene);
    log_.Clear();
    auto engine = MakeEngine(kAssets, data_.path(), scene);
    engine->RunFrame(kFrame);
    const std::string tag = std::string(scene) == "Game" ? "LevelScript" : "LoaderScript";
    EXPECT_TRUE(log_.Contains("[" + tag + "] Switching to StartUp scene!"));
    // Allows only three frames for the way back to start-up; the trip on to the game scene
    // afterwards has the usual limit.
    ASSERT_GE(RunUntilScene(*engine, "StartUp", 3), 0);
    ASSERT_GE(RunUntilScene(*engine, "Game"), 0);
    engine->RunFrame(kFrame);
    EXPECT_TRUE(InOrder(log_, {"[StartUpCode] Initialize() called.", "[LoaderScript] Start called"}));
    EXPECT_EQ(log_.Count("[StartUpCode] Initialize() called."), 1);
    EXPECT_TRUE(Scripts::levelScript);
    // The city came with the game scene, and no camera of its own: the level makes the game camera.
    EXPECT_NE(engine->Find("City"), nullptr);
    EXPECT_EQ(engine->Find("Main Camera"), nullptr);
  }
}

TEST_F(FlowTest, WithoutPreloaderTheLoadingSceneMovesOnAtItsFirstFrame) {
  TempFolder content;
  auto engine = MakeEngine(ContentWith(content, "Preloader", "Preloader false"), data_.path(), "StartUp");
  ASSERT_GE(RunUntilScene(*engine, "Loading"), 0);
  // Find passes over inactive objects, so a null result is how a hidden panel shows here.
  eng::GameObject* panel = engine->Find("Loader/PreloaderPanel");
  EXPECT_EQ(panel, nullptr) << "the panel starts hidden";
  engine->RunFrame(kFrame);
  EXPECT_EQ(engine->scenes().activeScene().name(), "Game");
  EXPECT_TRUE(log_.Contains("[LoaderScript] Start called"));
  // The loading sequence belongs to the panel. Its absence from the log shows that the scene was
  // changed directly, not that the sequence merely ran quickly.
  EXPECT_FALSE(log_.Contains("[LoaderScript] LoadLevelSequence started"));
}

// The steps of building the game scene behind the loading panel: reading its file, loading each
// template it names, building each of its root objects.
int GameSceneBuildSteps() {
  // Computes the count from the scene file, so the test follows changes to the content. Two root
  // objects using the same template would give 1 for the file, 1 for the template and 2 for the
  // roots, 4 in all.
  const nlohmann::json file = eng::ReadJsonFile((kAssets / "Scenes/Game.json").string());
  std::vector<std::string> templates;
  // Held in a std::function because the lambda calls itself for the children. A template is
  // counted once however many objects name it, and child objects add no step of their own, only
  // the templates they name.
  std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& object) {
    if (object.contains("template") &&
        std::find(templates.begin(), templates.end(), object["template"]) == templates.end()) {
      templates.push_back(object["template"]);
    }
    for (const nlohmann::json& child : object.value("children", nlohmann::json::array())) collect(child);
  };
  for (const nlohmann::json& root : file["objects"]) collect(root);
  return 1 + static_cast<int>(templates.size()) + static_cast<int>(file["objects"].size());
}

// Runs the same loading with different show times, with and without navigation, recording the bar
// frame by frame. The checks after the loop then compare that record with the steps counted from
// the scene file and with the clock.
TEST_F(FlowTest, WithPreloaderTheBarFollowsTheGameSceneBuildAndThePanelStaysItsTime) {
  const int steps = GameSceneBuildSteps();
  ASSERT_GE(steps, 4) << "the game scene is built in several steps";
  struct Case {
    float minimumShowTime;  // negative: as the loading scene sets it
    bool navigation;        // the engine runs a navigation system
    eng::NavMeshCache::Source mesh;
  };
  using Source = eng::NavMeshCache::Source;
  // The data folder is the test's: the first run with navigation builds the city's mesh, the next
  // one loads it.
  for (const Case c :
       {Case{-1.0f, false, Source::None}, Case{0.0f, false, Source::None}, Case{2.0f, false, Source::None},
        Case{-1.0f, true, Source::Built}, Case{0.0f, true, Source::Cache}}) {
    SCOPED_TRACE(::testing::Message() << c.minimumShowTime << (c.navigation ? " with navigation" : ""));
    TempFolder content;
    log_.Clear();
    auto engine = MakeEngine(ContentWith(content, "Preloader", "Preloader true"), data_.path(), "StartUp");
    // Added while the engine is still at the start-up scene, so the system is in place when the
    // game scene gets built.
    eng::NavigationSystem* nav = c.navigation ? &engine->AddSystem<eng::NavigationSystem>() : nullptr;
    ASSERT_GE(RunUntilScene(*engine, "Loading"), 0);
    // The handle turns false once the loader is destroyed, which is what ends the loop below. A
    // plain pointer would be left dangling.
    eng::Handle<LoaderScript> loader(engine->FindObjectOfType<LoaderScript>());
    ASSERT_TRUE(loader);
    ASSERT_TRUE(loader->loadingBarFillTransform);
    ASSERT_TRUE(loader->loadingBarText);
    EXPECT_FALSE(loader->preloaderPanel->activeSelf());
    EXPECT_EQ(loader->loadingBarFillTransform->transform().localScale().x, 0.0f);
    // Set before the loading scene has run its sequence. A negative value in the case leaves the
    // scene's own time, which is then read back for the checks on the waiting time.
    if (c.minimumShowTime >= 0.0f) loader->minimumShowTime = c.minimumShowTime;
    const float showTime = loader->minimumShowTime;

    std::vector<float> fills;            // while the panel waits for the game scene
    std::vector<float> navigationFills;  // while it waits over the game scene for the mesh
    bool panelShown = false;
    bool fadeInShownOnce = false;
    bool meshInWhenDone = false;
    bool sceneBuiltBefore = false;
    std::string lastText;
    double waitStarted = -1.0;
    double waitEnded = -1.0;
    // The panel outlives the loading scene: it goes once the mesh is in.
    for (int frame = 0; loader && frame < 20000; ++frame) {
      engine->RunFrame(kFrame);
      // The loader can be destroyed within the frame just run, so the handle is tested again
      // before anything is read from it.
      if (!loader) break;
      const bool waiting = log_.Contains("[LoaderScript] WaitForLevelStreamed....");
      const bool sceneBuilt = log_.Contains("[LoaderScript] LoadLevel...");
      // Notes only the first frame on which the message is seen, with -1 meaning not yet. Both
      // ends subtract the same one frame, so the difference between them is not affected by it.
      if (waiting && waitStarted < 0.0) waitStarted = engine->time().unscaledTime() - kFrame;
      if (sceneBuilt && waitEnded < 0.0) waitEnded = engine->time().unscaledTime() - kFrame;
      const float fill = loader->loadingBarFillTransform->transform().localScale().x;
      // The frame that finishes the build also switches to the game scene.
      if (waiting && !sceneBuiltBefore) fills.push_back(fill);
      if (!sceneBuilt) {
        EXPECT_EQ(engine->Find("Level"), nullptr) << "the game scene stays hidden while it is built";
      }
      sceneBuiltBefore = sceneBuilt;
      if (engine->scenes().activeScene().name() == "Game" && loader->loadingBarText->text() != "Tap to continue") {
        navigationFills.push_back(fill);
        // The worker builds the mesh meanwhile; the frames need not race it.
        if (nav && nav->meshPending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (loader->loadingBarText->text() == "Tap to continue" && !meshInWhenDone) {
        meshInWhenDone = !nav || nav->mesh() != nullptr;
      }
      panelShown = panelShown || loader->preloaderPanel->activeSelf();
      if (eng::Transform* fadeIn = loader->preloaderPanel->transform().Find("FadeIn")) {
        fadeInShownOnce = fadeInShownOnce || fadeIn->gameObject().activeSelf();
      }
      lastText = loader->loadingBarText->text();
    }
    EXPECT_FALSE(loader) << "the panel goes with the loading";
    EXPECT_EQ(engine->scenes().activeScene().name(), "Game");
    EXPECT_NE(engine->Find("Level"), nullptr);
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(lastText, "Tap to continue");
    EXPECT_TRUE(meshInWhenDone) << "the panel waits for the navigation mesh";
    if (nav) {
      EXPECT_NE(nav->mesh(), nullptr);
      EXPECT_EQ(nav->lastMeshSource(), c.mesh);
    }

    // The bar moves with the steps done: one step a frame, each showing the share done so far, up to
    // the game scene's part of the bar; the mesh fills the rest.
    ASSERT_FALSE(fills.empty());
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]) << "frame " << i;
    // Drops the zeros before the first step and collapses repeats. While the panel sits out its
    // show time the bar stands still, so fills of 0, a, b, b, b leave a and b, one value for each
    // step done.
    std::vector<float> distinct;
    for (float f : fills) {
      if (f > 0.0f && (distinct.empty() || f != distinct.back())) distinct.push_back(f);
    }
    ASSERT_EQ(distinct.size(), static_cast<size_t>(steps)) << ::testing::PrintToString(fills);
    // With 4 steps, the third value must be three quarters of the game scene's share, not of the
    // whole bar.
    for (int k = 1; k <= steps; ++k) {
      EXPECT_NEAR(distinct[static_cast<size_t>(k - 1)],
                  LoaderScript::kGameSceneShare * static_cast<float>(k) / static_cast<float>(steps), 1e-5f);
    }
    for (size_t i = 0; i < navigationFills.size(); ++i) {
      // Waiting for the mesh begins where the scene's share ended, so the bar neither falls back
      // at the change of scene nor runs beyond full.
      EXPECT_GE(navigationFills[i], LoaderScript::kGameSceneShare - 1e-6f) << "frame " << i;
      EXPECT_LE(navigationFills[i], 1.0f);
      if (i > 0) {
        EXPECT_GE(navigationFills[i], navigationFills[i - 1]) << "frame " << i;
      }
    }

    // The panel waits for the slower of the two: the build or the minimum show time.
    ASSERT_GE(waitStarted, 0.0);
    ASSERT_GE(waitEnded, 0.0);
    const double waited = waitEnded - waitStarted;
    // The tiny allowance absorbs the rounding from adding up sixtieths of a second.
    EXPECT_GE(waited + 1e-9, static_cast<double>(showTime));
    // The upper limit shows that the two waits run side by side and are not added up. With 4 steps
    // and a show time of 2 seconds it is 2 seconds plus two frames; with a show time of 0 it is
    // six frames plus two.
    EXPECT_LE(waited, std::max(static_cast<double>(showTime), (steps + 2) * kFrame) + 2 * kFrame);
    EXPECT_TRUE(InOrder(log_, {"[StartUpCode] Initialize() called.", "[LoaderScript] Start called",
                               "[LoaderScript] LoadLevelSequence started", "[LoaderScript] WaitForLevelStreamed....",
                               "[LoaderScript] WaitingFor_CanStreamedLevelBeLoaded", "[LoaderScript] LoadLevel..."}));
    EXPECT_EQ(log_.Count("[LoaderScript] LoadLevel..."), 1);
  }
}

// A run whose frames follow no clock does not play on behind the panel while the mesh is built: the
// mesh is in by the first frame the game scene plays, built or read, and the panel goes with it.
TEST_F(FlowTest, OffTheClockTheGameSceneTakesItsMeshInOneFrame) {
  // The flag is static and would carry over into later tests. The destructor puts it back even
  // when an ASSERT leaves the test early.
  struct Reset {
    ~Reset() { LoaderScript::meshInOneFrame = false; }
  } reset;
  LoaderScript::meshInOneFrame = true;
  // The order matters: both rounds share the test's data folder, so the first builds the mesh and
  // stores it there for the second to read.
  for (const auto source : {eng::NavMeshCache::Source::Built, eng::NavMeshCache::Source::Cache}) {
    SCOPED_TRACE(static_cast<int>(source));
    TempFolder content;
    auto engine = MakeEngine(ContentWith(content, "Preloader", "Preloader true"), data_.path(), "StartUp");
    eng::NavigationSystem& nav = engine->AddSystem<eng::NavigationSystem>();
    ASSERT_GE(RunUntilScene(*engine, "Game", 2000), 0);
    int frames = 0;
    // Stops at three frames, one more than the check below accepts, so a mesh that takes too long
    // fails the test without a long wait. No frame is run if the mesh is already in.
    while (nav.meshPending() && frames < 3) {
      engine->RunFrame(kFrame);
      ++frames;
    }
    EXPECT_FALSE(nav.meshPending());
    EXPECT_NE(nav.mesh(), nullptr);
    EXPECT_EQ(nav.lastMeshSource(), source);
    EXPECT_LE(frames, 2) << "the game scene played on while the mesh was built";
  }
}

TEST_F(FlowTest, LeavingTheLevelGoesThroughLoadingAndSetsRetried) {
  // The member pointer lets one loop drive every way out of the level. The values before and after
  // show what each does to the flag: NextLevel leaves it alone, RetryGame sets it, LevelLoading
  // and QuitGame clear it.
  struct Case {
    const char* name;
    void (LevelScript::*leave)();
    bool retriedBefore;
    bool retriedAfter;
    const char* message;  // nullptr: none
  };
  const Case cases[] = {
      {"next", &LevelScript::NextLevel, true, true, "Attempt to go to next Level"},
      {"next", &LevelScript::NextLevel, false, false, "Attempt to go to next Level"},
      {"level loading", &LevelScript::LevelLoading, true, false, nullptr},
      {"retry", &LevelScript::RetryGame, false, true, "Attempt to retry Level"},
      {"quit", &LevelScript::QuitGame, true, false, "Attempt to quit Level"},
  };
  eng::Engine& engine = BootToGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(engine.scenes().activeScene().name(), "Game");
    // Leaves from a paused game on purpose, so that the checks on the pause flag and the time
    // scale prove that leaving undoes the pause.
    Level().PauseGame();
    Data::retried = c.retriedBefore;
    // Cleared after the pause and just before leaving, so a message from an earlier round cannot
    // satisfy or spoil the checks.
    log_.Clear();
    (Level().*c.leave)();
    EXPECT_EQ(Data::retried, c.retriedAfter);
    EXPECT_FALSE(Data::pause) << "leaving resumes first";
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    if (c.message) {
      EXPECT_TRUE(log_.Contains(c.message));
    } else {
      EXPECT_FALSE(log_.Contains("Attempt to"));
    }
    engine.RunFrame(kFrame);
    EXPECT_EQ(engine.scenes().activeScene().name(), "Loading");
    // Goes on to a new game scene, so the next case starts with a level script of its own.
    ASSERT_GE(RunUntilScene(engine, "Game"), 0);
    engine.RunFrame(kFrame);
  }
}

// Uses a scale other than 1, since resuming to a fixed normal speed would otherwise pass
// unnoticed. The single log message shows that the second pause returns without doing anything.
TEST_F(FlowTest, PauseStopsTheClockAndResumeRestoresTheScaleBeforeIt) {
  eng::Engine& engine = BootToGame();
  engine.time().SetTimeScale(0.1f);  // bullet time
  Level().PauseGame();
  EXPECT_TRUE(Data::pause);
  EXPECT_EQ(engine.time().timeScale(), 0.0f);
  EXPECT_EQ(Level().pTimeScale, 0.1f);
  Level().PauseGame();  // a second pause must not save the stopped clock
  EXPECT_EQ(Level().pTimeScale, 0.1f);
  EXPECT_EQ(log_.Count("[LevelScript] Game paused"), 1);
  Level().UnPauseGame();
  EXPECT_FALSE(Data::pause);
  EXPECT_EQ(engine.time().timeScale(), 0.1f);
}

TEST_F(FlowTest, APauseOrResumeThatFailsPartWayLeavesTheGameAsItWas) {
  // Each case breaks one step; the game data is whole again after each.
  struct Case {
    const char* name;
    bool failResume;  // false: the pause fails
    std::function<void()> breakIt;
  };
  eng::Engine& engine = BootToGame();
  // Keeps a copy of the whole section, from which each round restores the data. The lambda below
  // works on another copy and swaps that in, so the kept one never loses a key.
  const DicEntry misc = Data::Shared["Misc"];
  auto miscWithout = [misc](const char* key) {
    Dictionary copy = misc.d();
    copy.Remove(key);
    Data::Shared.Set("Misc", DicEntry(std::move(copy)));
  };
  const Case cases[] = {
      {"no Misc section", false, [] { Data::Shared.Remove("Misc"); }},
      {"no pause volume", false, [&] { miscWithout("MusicPauseVolume"); }},
      {"interface pause fails", false,
       [] { FlowHooks::Get().interfacePause = [] { throw std::runtime_error("interface broke"); }; }},
      {"no music volume", true, [&] { miscWithout("MusicVolume"); }},
      {"interface resume fails", true,
       [] { FlowHooks::Get().interfaceUnPause = [] { throw std::runtime_error("interface broke"); }; }},
  };
  ASSERT_TRUE(Scripts::audioManager);
  // With effects switched on, the new effect starts unmuted, so a mute left behind by a failed
  // pause would show.
  Data::sfx = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.time().SetTimeScale(0.5f);
    eng::Handle<eng::AudioSource> effect(Scripts::audioManager->PlaySFX("Interface/Select", 1.0f, -1));
    ASSERT_TRUE(effect);
    ASSERT_FALSE(effect->mute);
    // A resume can only fail from a paused game, and this pause needs intact data, so it happens
    // before the step is broken.
    if (c.failResume) Level().PauseGame();
    // The four values are taken after any pause above and just before the breakage. The failed
    // call must leave each of them as it was, so a pause or resume takes effect wholly or not at
    // all.
    const bool pausedBefore = Data::pause;
    const float scaleBefore = engine.time().timeScale();
    const bool mutedBefore = effect->mute;
    const float savedScaleBefore = Level().pTimeScale;
    c.breakIt();
    if (c.failResume) {
      EXPECT_ANY_THROW(Level().UnPauseGame());
    } else {
      EXPECT_ANY_THROW(Level().PauseGame());
    }
    EXPECT_EQ(Data::pause, pausedBefore);
    EXPECT_EQ(engine.time().timeScale(), scaleBefore);
    EXPECT_EQ(effect->mute, mutedBefore);
    EXPECT_EQ(Level().pTimeScale, savedScaleBefore);

    // Once the data is whole again, pausing and resuming bring back the scale from before.
    Data::Shared.Set("Misc", misc);
    // Both hooks are cleared in each round, whichever step the case broke.
    FlowHooks::Get().interfacePause = nullptr;
    FlowHooks::Get().interfaceUnPause = nullptr;
    // After a failed resume the game is still paused, so this call changes nothing and the saved
    // scale of 0.5 survives for the resume. After a failed pause it is a real pause that saves 0.5
    // anew.
    Level().PauseGame();
    EXPECT_TRUE(Data::pause);
    Level().UnPauseGame();
    EXPECT_FALSE(Data::pause);
    EXPECT_EQ(engine.time().timeScale(), 0.5f) << "the game must not stay frozen";
    EXPECT_FALSE(effect->mute);
    Scripts::audioManager->StopAllSFX();
    engine.RunFrame(kFrame);
  }
}

// With effects off in the settings, an effect still plays but starts muted. Resuming must then
// leave it muted, so unmuting everything on resume would fail the second round.
TEST_F(FlowTest, PausingMutesRunningEffectsOnlyWhenTheSettingsHaveThemOn) {
  eng::Engine& engine = BootToGame();
  ASSERT_TRUE(Scripts::audioManager);
  for (bool effectsOn : {true, false}) {
    SCOPED_TRACE(effectsOn);
    Data::sfx = effectsOn;
    eng::AudioSource* effect = Scripts::audioManager->PlaySFX("Interface/Select", 1.0f, -1);
    ASSERT_NE(effect, nullptr);
    eng::Handle<eng::AudioSource> handle(effect);
    const bool mutedBefore = handle->mute;
    EXPECT_EQ(mutedBefore, !effectsOn);
    Level().PauseGame();
    EXPECT_TRUE(handle->mute);
    Level().UnPauseGame();
    EXPECT_EQ(handle->mute, mutedBefore) << "resuming leaves effects as the settings have them";
    Scripts::audioManager->StopAllSFX();
    engine.RunFrame(kFrame);
  }
}

TEST_F(FlowTest, LeavingInBulletTimeRestoresTheNormalClockAndPhysicsStep) {
  eng::Engine& engine = BootToGame();
  engine.time().SetTimeScale(0.1f);
  // Bullet time shortens the physics step along with the clock: 0.02 times 0.1 is 0.002. Both have
  // to be put back, and here the level is left without a pause before it.
  engine.time().SetFixedDeltaTime(0.002f);
  Level().QuitGame();
  engine.RunFrame(kFrame);
  ASSERT_EQ(engine.scenes().activeScene().name(), "Loading");
  EXPECT_FALSE(Scripts::levelScript);
  EXPECT_EQ(engine.time().timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime(), 0.02f);
}

// The pause needs both conditions, so one case has both and the other two lack one each. The level
// is booted anew for each, so a pause from the first case cannot reach the next.
TEST_F(FlowTest, LosingTheFocusDuringAMissionInTheLevelPausesIt) {
  struct Case {
    const char* scene;
    bool missionInProgress;
    bool pauses;
  };
  const Case cases[] = {{"Level", true, true}, {"Menu", true, false}, {"Level", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + (c.missionInProgress ? ", mission running" : ", no mission"));
    eng::Engine& engine = BootToGame();
    Data::scene = c.scene;
    // These functions refer to the loop's case and to the fixture, and they are stored in shared
    // state. They are therefore removed at the end of each round.
    Scripts::Factories().missionInProgress = [&] { return c.missionInProgress; };
    Scripts::Factories().pauseLevel = [this] { Level().PauseGame(); };
    eng::HeadlessBackend backend(kFrame);
    // The loss of focus is handed in through the backend and taken up by the one frame run below,
    // so the test covers the way from the platform to the level script.
    backend.InjectFocus(false);
    engine.Run(backend, 1);
    EXPECT_EQ(Data::pause, c.pauses);
    EXPECT_EQ(engine.time().timeScale() == 0.0f, c.pauses);
    Scripts::Factories().missionInProgress = nullptr;
    Scripts::Factories().pauseLevel = nullptr;
  }
}

// The mission is set before StartLevel, which hands that number to the hook. Two frames follow, so
// the checks show that the setup happens once while input is taken once a frame.
TEST_F(FlowTest, StartLevelSetsUpTheCurrentMissionAndTakesInput) {
  eng::Engine& engine = BootToGame();
  std::vector<int> setUp;
  int inputSteps = 0;
  FlowHooks::Get().setupMission = [&](int mission) { setUp.push_back(mission); };
  FlowHooks::Get().inputStep = [&] { ++inputSteps; };
  engine.RunFrame(kFrame);
  // The level is already running frames at this point; only StartLevel opens it for input.
  EXPECT_EQ(inputSteps, 0) << "no input before the level starts";
  GameData::mission = 4;
  Level().StartLevel();
  engine.RunFrame(kFrame);
  engine.RunFrame(kFrame);
  EXPECT_EQ(setUp, std::vector<int>{4});
  EXPECT_EQ(inputSteps, 2);
  EXPECT_TRUE(Data::pausingAllowed);
  Level().LevelComplete();
  EXPECT_FALSE(Data::pausingAllowed);
}

TEST_F(FlowTest, BrandingLinkOpensTheLocalizedAddressOnlyWhenLinksMayBeOpened) {
  BootToGame();
  std::vector<std::string> opened;
  FlowHooks::Get().openUrl = [&](const std::string& url) { opened.push_back(url); };
  // The loader is placed on an object of its own in the running game, so its links can be tried
  // without going through the loading scene.
  eng::GameObject& holder = engine_->CreateObject("Branding");
  auto& loader = holder.AddComponent<LoaderScript>();
  Data::clickLinks = false;
  loader.OnButton("BrandingButton");
  EXPECT_TRUE(log_.Contains("[LoaderScript] OpenURL called. Globals ClickLinks was false!"));
  EXPECT_TRUE(opened.empty());
  Data::clickLinks = true;
  loader.OnButton("BrandingButton");
  // A key without a translation opens nothing, while a text that is itself an address is opened as
  // given. The list below therefore holds two addresses after three calls.
  loader.OpenURL("NoSuchLinkKey");
  loader.OpenURL("example.org/other");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/tolvar/", "example.org/other"}));
  EXPECT_TRUE(log_.Contains("[LoaderScript] OpenURL called,  evaluate: window.open('https://example.org/tolvar/'"));
}

// The first visit, on a bare engine with the mission data it reads.
class FirstEntranceTest : public ::testing::Test {
 protected:
  // The mission data and hooks go in after the reset, which would otherwise wipe them. The hooks
  // only record what they are told, so no mission or scene is really loaded.
  void SetUp() override {
    FreshCoreState();
    FlowHooks::Get() = FlowHooks{};
    TextLoader::LoadText("Missions_Begin\n  Mission1 [#cutSceneName: IntroCutScene, #isCutScene: true]\nMissions_End\n",
                         Data::Shared);
    FlowHooks& hooks = FlowHooks::Get();
    hooks.setSelectedMission = [this](int m) { selected_ = m; };
    hooks.setCutScene = [this](const std::string& name, bool on) { cutScene_ = name + (on ? " on" : " off"); };
    hooks.loadMission = [this] { ++loads_; };
  }
  // One visit to a scene holding the loader, on the same data folder.
  void Visit() {
    // Each visit gets a new engine, as a new start of the game would. Only what was saved in the
    // shared data folder can carry over from one visit to the next.
    eng::Engine::Options options;
    options.dataFolder = data_.path();
    eng::Engine engine(options);
    engine.CreateObject("FirstEntrance").AddComponent<FirstEntranceLoader>();
    engine.RunFrame(kFrame);
    EXPECT_EQ(engine.preferences().GetInt("First_Entrance", 0), 1) << "every visit marks the preference";
  }

  TempFolder data_;
  int selected_ = 0;
  std::string cutScene_;
  int loads_ = 0;
};

TEST_F(FirstEntranceTest, AVeryFirstVisitGoesIntoMissionOneOnce) {
  GameData::unlockedMissions = 1;
  Visit();
  EXPECT_EQ(selected_, 1);
  EXPECT_EQ(cutScene_, "IntroCutScene on");
  EXPECT_EQ(loads_, 1);
  // The unlocked missions are still at 1, so the stored preference is the only thing that can keep
  // the second visit from loading the mission again.
  Visit();
  EXPECT_EQ(loads_, 1) << "later visits show the menu";
}

// The preference is not yet marked here, so the progress alone has to stop the mission from
// loading. The visit still marks it, as the check in Visit requires.
TEST_F(FirstEntranceTest, APlayerWithProgressIsNotAFirstVisitor) {
  GameData::unlockedMissions = 2;
  Visit();
  EXPECT_EQ(loads_, 0);
  EXPECT_EQ(selected_, 0);
}

TEST(CutSceneLoaderTest, EnablingItReturnsToTheGameSceneForTheMission) {
  FreshCoreState();
  eng::RegisterPhysicsTypes(eng::TypeRegistry::Get());
  eng::RegisterRenderTypes(eng::TypeRegistry::Get());
  eng::Engine::Options options;
  options.assets = kAssets;
  eng::Engine engine(options);
  engine.scenes().LoadBuildList();
  eng::GameObject& holder = engine.CreateObject("CutScene");
  // The object is inactive while the component is added and switched off, so the loader is never
  // enabled along the way. On an active object it could start the return before the test asks for
  // it.
  holder.SetActive(false);
  auto& loader = holder.AddComponent<CutSceneLoader>();
  loader.SetEnabled(false);  // as a cut-scene's scene holds it until its end
  holder.SetActive(true);
  engine.RunFrame(kFrame);
  EXPECT_EQ(Data::scene, "Menu");
  // The scene name in the data changes at once, within this call, while the scene itself becomes
  // active only with the next frame.
  loader.SetEnabled(true);
  EXPECT_EQ(Data::scene, "Mission");
  engine.RunFrame(kFrame);
  EXPECT_EQ(engine.scenes().activeScene().name(), "Game");
}

}  // namespace
}  // namespace tolvar
