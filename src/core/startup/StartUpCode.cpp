/*
 * Takes the game from process start to its first hand-over, in stages driven by engine callbacks.
 * OnCreate fills Data and sets dataLoaded_; Update then polls until that flag and three scene
 * checks let Initialize run once. Faults caught in either stage go to Fail, which keeps the
 * message for StartUpError(). pRanOnce and that message are static, shared by all instances and
 * cleared by ResetState, while the other two flags belong to one object.
 */
#include "core/startup/StartUpCode.h"

#include "core/data/DataError.h"
#include "core/progress/GameData.h"
#include "core/progress/UserData.h"
#include "core/startup/Data.h"
#include "core/startup/DataFileError.h"
#include "core/startup/Scripts.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace tolvar {

namespace {

std::string ReadText(const eng::Resources& resources, std::string_view path, std::string& fileName) {
  auto file = resources.Find(path, eng::ResourceKind::Text);
  // The name is filled in before loading, so an error can say which file was wanted: with no
  // match, "Data/Globals" becomes the resource root followed by Data/Globals.txt.
  fileName = file ? file->string() : (resources.root() / std::string(path)).string() + ".txt";
  std::optional<std::string> text = file ? resources.LoadText(path) : std::nullopt;
  if (!text) throw DataFileError(fileName, DataError("The data text " + std::string(path) + " does not exist"));
  return *text;
}

}  // namespace

void StartUpCode::LoadGameData(const eng::Resources& resources, std::string_view globalsPath,
                               std::string_view sharedPath) {
  std::string globalsFile;
  std::string sharedFile;
  const std::string globals = ReadText(resources, globalsPath, globalsFile);
  const std::string shared = ReadText(resources, sharedPath, sharedFile);
  Data::Initialize(globals, shared, globalsFile, sharedFile);
}

void StartUpCode::OnCreate() {
  eng::Log::Info("[StartUpCode] Created on '" + gameObject().name() + "'.");
  if (pRanOnce) {
    // The start-up scene was entered again: the data are read once per process.
    engine().Destroy(gameObject());
    return;
  }
  // Set before the read, so a failed read is not tried again by a later object until ResetState.
  pRanOnce = true;
  engine().KeepAlive(gameObject());
  try {
    LoadGameData(engine().resources(), globalsText, sharedText);
  } catch (const DataFileError& e) {
    Fail(e.Describe());
    return;
  }
  dataLoaded_ = true;
  // Outside an editor there is no run-in-background choice to make.
  engine().time().SetTargetFrameRate(Data::targetFrameRate);
  Scripts::Factories().gameStarted();
}

void StartUpCode::Update() {
  if (pInitialized || !dataLoaded_) return;
  const eng::SceneManager& scenes = engine().scenes();
  if (scenes.CanStreamedLevelBeLoaded(0) && scenes.CanStreamedLevelBeLoaded(1) && scenes.CanStreamedLevelBeLoaded(2)) {
    Initialize();
  }
}

void StartUpCode::Initialize() {
  eng::Log::Info("[StartUpCode] Initialize() called.");
  if (pInitialized) return;
  // Set first: a fault below stops start-up once instead of repeating every frame.
  pInitialized = true;
  try {
    // UserData::Load runs before GameData::missionProgress is passed on; both steps are skipped
    // when loadUserData is false.
    if (Data::loadUserData) {
      UserData::Load();
      Scripts::Factories().loadMissionProgress(GameData::missionProgress);
    }
    Scripts::Initialize();
    GameData::Start();
  } catch (const std::exception& e) {
    Fail(std::string("[StartUpCode] Start-up stopped: ") + e.what());
  }
}

void StartUpCode::OnApplicationFocus(bool hasFocus) {
  (void)hasFocus;
  const ServiceFactories& services = Scripts::Factories();
  // Pausing needs three things at once: not paused already, the scene named "Level", and a mission
  // in progress.
  if (Data::pause || Data::scene != "Level") return;
  if (!services.missionInProgress()) return;
  services.pauseLevel();
}

void StartUpCode::Fail(const std::string& message) {
  startUpError_ = message;
  eng::Log::Error(message);
  engine().Quit();
}

void StartUpCode::ResetState() {
  pRanOnce = false;
  startUpError_.clear();
}

}  // namespace tolvar
