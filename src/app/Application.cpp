#include "app/Application.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "app/GameSceneInterface.h"
#include "app/GameTypes.h"
#include "app/Options.h"
#include "app/PlayReport.h"
#include "app/Recording.h"
#include "app/bot/Bot.h"
#include "app/demos/FigureDemo.h"
#include "app/demos/FreeFlyCamera.h"
#include "app/demos/InterfaceDemo.h"
#include "app/demos/NavigationDemo.h"
#include "app/demos/TouchDemo.h"
#include "core/data/Dictionary.h"
#include "core/data/TextLoader.h"
#include "core/flow/LoaderScript.h"
#include "core/progress/UserData.h"
#include "core/startup/Data.h"
#include "core/startup/StartUpCode.h"
#include "missions/MissionTypes.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/UrlOpener.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/DesktopBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace tolvar {

namespace {

// Ctrl+C or a termination request ends the loop at the next frame, so the game shuts down normally
// and the preference store is flushed.
std::atomic<bool> gInterrupted{false};
void OnInterrupt(int) { gInterrupted = true; }

class InterruptWatcher : public eng::EngineSystem {
 public:
  void BeginFrame(eng::Engine& engine) override {
    if (gInterrupted) engine.Quit();
  }
};

// `--save-every N`: the game is saved as a purchase saves it, every N frames from the frame after
// start-up restored the save (never before: that would write the defaults over the player's save).
class PeriodicSave : public eng::EngineSystem {
 public:
  explicit PeriodicSave(uint64_t every) : every_(every) {}
  void BeginFrame(eng::Engine& engine) override {
    if (++frame_ % every_ != 0 || !StartUpCode::StartUpError().empty()) return;
    const StartUpCode* startUp = engine.FindObjectOfType<StartUpCode>();
    if (startUp && startUp->initialized()) UserData::Save();
  }

 private:
  uint64_t every_;
  uint64_t frame_ = 0;
};

std::filesystem::path AssetsFolder(const AppOptions& options) {
  if (!options.assetsDir.empty()) return options.assetsDir;
  if (const char* env = std::getenv("TOLVAR_ASSETS"); env && *env) return env;
  return TOLVAR_DEFAULT_ASSETS;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// Demos open one scene of their own instead of the game's start-up.
bool StartDemo(eng::Engine& engine, const std::string& demo) {
  auto& scenes = engine.scenes();
  if (demo == "city") {
    scenes.RegisterScene("City", scenes.sceneCountInBuildSettings());
    scenes.LoadScene("City");
    eng::GameObject& camera = engine.CreateObject("Main Camera");
    camera.AddComponent<eng::Camera>();
    camera.AddComponent<FreeFlyCamera>();
    camera.transform().SetPosition({-150, 55, -170});
    camera.transform().LookAt({10, 0, 10});
    engine.KeepAlive(camera);
    return true;
  }
  if (demo == "navigation") return StartNavigationDemo(engine);
  if (demo == "figure") return StartFigureDemo(engine);
  if (demo == "interface") {
    LoadInterfaceDemo(engine);
    return true;
  }
  if (demo == "touch") {
    LoadTouchDemo(engine);
    return true;
  }
  std::fprintf(stderr, "tolvar: unknown demo '%s' (demos: city, figure, interface, navigation, touch)\n", demo.c_str());
  return false;
}

// `--mission N` names a mission of the content's shared data. Empty when it does (or when the data
// cannot be read: start-up reports that with its place); otherwise the message for the player.
std::string MissingMission(const std::filesystem::path& assets, int mission) {
  const std::filesystem::path shared = assets / (std::string(StartUpCode::kSharedText) + ".txt");
  std::ifstream in(shared, std::ios::binary);
  if (!in) return "";
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Dictionary data;
  try {
    TextLoader::LoadText(text, data);
  } catch (const std::exception&) {
    return "";
  }
  std::string known;
  if (const DicEntry* missions = data.Find("Missions"); missions && missions->type() == EntryType::DICT) {
    if (missions->d().Contains("Mission" + std::to_string(mission))) return "";
    for (const auto& [key, entry] : missions->d()) known += (known.empty() ? "" : ", ") + key;
  }
  return "--mission " + std::to_string(mission) + ": there is no mission " + std::to_string(mission) + " in " +
         shared.string() + " (its \"Missions\" hold " + (known.empty() ? std::string("none") : known) + ")";
}

int RunGame(const AppOptions& given) {
  std::filesystem::path assets = AssetsFolder(given);
  if (!std::filesystem::is_directory(assets)) {
    std::fprintf(stderr, "error: the game's content folder %s does not exist (see --assets)\n", assets.c_str());
    return 1;
  }
  AppOptions options = given;
  try {
    ApplyRecordingHeader(options, assets);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s: the recording's header cannot be read (%s)\n", options.inputScript.c_str(),
                 e.what());
    return 2;
  }
  if (options.mission > 0) {
    if (const std::string missing = MissingMission(assets, options.mission); !missing.empty()) {
      std::fprintf(stderr, "tolvar: %s\n", missing.c_str());
      return 2;
    }
  }
  ChooseLevelMission(options.mission);
  std::filesystem::path dataFolder;
  try {
    dataFolder = eng::DataFolder::Resolve(options.dataDir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  eng::Log::SetFile(dataFolder / "tolvar.log");
  if (!options.report.empty()) {
    const std::filesystem::path folder = std::filesystem::absolute(options.report).parent_path();
    if (!std::filesystem::is_directory(folder)) {
      std::fprintf(stderr, "error: the folder %s of the report file (--report) does not exist\n", folder.c_str());
      return 1;
    }
  }

  try {
    if (std::filesystem::exists(assets / "Settings/Layers.json")) eng::Layers::Load(assets / "Settings/Layers.json");
    RegisterGameTypes(eng::TypeRegistry::Get());
  } catch (const std::exception& e) {
    eng::Log::Error(e.what());
    return 1;
  }

  eng::Engine::Options engineOptions;
  engineOptions.assets = assets;
  engineOptions.dataFolder = dataFolder;
  engineOptions.seed = options.seed;
  engineOptions.headless = options.headless || !HasDisplay();
  Data::launchAddress = options.launchAddress;
  eng::Engine engine(engineOptions);
  int status = 0;
  try {
    engine.scenes().LoadBuildList();
    EnableEngineSystems(engine);
    // The picture's size without a window; a window gives the display its own.
    engine.GetSystem<eng::RenderSystem>()->display().SetResolution(options.width, options.height, false);
    if (!options.report.empty()) WatchHeroForReport(engine);
    if (!options.inputScript.empty()) eng::LoadInputScript(*engine.GetSystem<eng::InputSystem>(), options.inputScript);
    if (!options.record.empty()) {
      engine.GetSystem<eng::InputSystem>()->StartRecording(options.record,
                                                           RecordingHeader(options, assets, engineOptions.headless));
    }
    // After the recorder: the bot's input is recorded as a player's would be.
    if (options.bot) {
      const Bot::Mode mode = options.botTour ? Bot::Mode::Tour : options.botLose ? Bot::Mode::Lose : Bot::Mode::Win;
      engine.AddSystem<Bot>(*engine.GetSystem<eng::InputSystem>(), mode);
    }
    if (!options.demo.empty()) {
      if (!StartDemo(engine, options.demo)) return 2;
    } else if (engine.scenes().CanStreamedLevelBeLoaded(0)) {
      engine.AddSystem<GameSceneInterface>();
      engine.scenes().LoadScene(0);
    } else {
      eng::Log::Warning("No start-up scene (build number 0) in " + (assets / "Scenes/BuildList.json").string());
    }
    gInterrupted = false;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    engine.AddSystem<InterruptWatcher>();
    if (options.saveEvery > 0) engine.AddSystem<PeriodicSave>(options.saveEvery);
    uint64_t frames = options.frames;
    // A scripted (or bot) run without --frames ends on its quit: its picture is the last frame drawn
    // then. Otherwise the picture is of the last of the frames asked for (30 when none are).
    const bool scripted = !options.inputScript.empty() || options.bot;
    const bool screenshotAtEnd = !options.screenshot.empty() && scripted && frames == 0;
    if (!options.screenshot.empty() && !screenshotAtEnd) {
      if (frames == 0) frames = 30;
      engine.GetSystem<eng::RenderSystem>()->RequestScreenshot(options.screenshot, static_cast<int>(frames) - 1);
    }
    std::unique_ptr<eng::DesktopBackend> desktop;
    if (!engineOptions.headless) {
      eng::DesktopBackend::Options window;
      window.width = options.width;
      window.height = options.height;
      desktop = std::make_unique<eng::DesktopBackend>(window);
      std::string error;
      if (desktop->Open(&error)) {
        desktop->Attach(engine);
        if (desktop->input()) desktop->input()->EnableGamepads();
      } else {
        eng::Log::Warning("No window (" + error + "); running headless");
        desktop.reset();
      }
    }
    // Headless frames follow no clock: the level takes its navigation mesh at a fixed frame.
    LoaderScript::meshInOneFrame = desktop == nullptr;
    // Links open in a browser only beside a window.
    eng::UrlOpener::Get().SetHeadless(desktop == nullptr);
    if (desktop) {
      engine.Run(*desktop, frames);
    } else {
      if (frames == 0 && !scripted) {
        eng::Log::Info("Running headless until interrupted (Ctrl+C); --frames N stops after N frames.");
      }
      // A script sets its own pace and ends with its quit: its frames run as fast as they can.
      eng::HeadlessBackend headless(options.frameTime, /*paced=*/frames == 0 && !scripted);
      engine.Run(headless, frames);
    }
    if (screenshotAtEnd) engine.GetSystem<eng::RenderSystem>()->SaveScreenshot(options.screenshot);
    if (auto* input = engine.GetSystem<eng::InputSystem>()) input->StopRecording();
    eng::UrlOpener::Get().SetHeadless(true);
    status = StartUpStatus(engine);
  } catch (const std::exception& e) {
    eng::Log::Error(e.what());
    status = 1;
  }
  // Every way the loop ends (its frames, a scripted quit, Ctrl+C, the window closed) comes here while
  // the scene is still up.
  if (!options.report.empty()) {
    try {
      WritePlayReport(options.report, ReadPlayState(engine, options.seed));
    } catch (const std::exception& e) {
      eng::Log::Error(std::string("The play-state report was not written: ") + e.what());
      status = 1;
    }
  }
  return status;
}

}  // namespace

int RunApplication(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "data") return RunDataTool(std::vector<std::string>(args.begin() + 1, args.end()));
  std::string error;
  auto options = ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "tolvar: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  return RunGame(*options);
}

}  // namespace tolvar
