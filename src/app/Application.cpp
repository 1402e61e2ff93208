#include "app/Application.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/GameTypes.h"
#include "app/Options.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace tolvar {

namespace {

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

int RunGame(const AppOptions& options) {
  std::filesystem::path assets = AssetsFolder(options);
  if (!std::filesystem::is_directory(assets)) {
    std::fprintf(stderr, "error: the game's content folder %s does not exist (see --assets)\n", assets.c_str());
    return 1;
  }
  std::filesystem::path dataFolder;
  try {
    dataFolder = eng::DataFolder::Resolve(options.dataDir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  eng::Log::SetFile(dataFolder / "tolvar.log");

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
  eng::Engine engine(engineOptions);
  int status = 0;
  try {
    engine.scenes().LoadBuildList();
    EnableEngineSystems(engine);
    if (engine.scenes().CanStreamedLevelBeLoaded(0)) {
      engine.scenes().LoadScene(0);
    } else {
      eng::Log::Warning("No start-up scene (build number 0) in " + (assets / "Scenes/BuildList.json").string());
    }
    eng::HeadlessBackend headless(options.frameTime);
    engine.Run(headless, options.frames);
    status = StartUpStatus(engine);
  } catch (const std::exception& e) {
    eng::Log::Error(e.what());
    status = 1;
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
