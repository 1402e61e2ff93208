// Start-up on the game's real content: headless boots on a temporary data folder, and the global
// store's copies between Globals and its typed fields.
#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/localization/XLocalization.h"
#include "core/progress/GameData.h"
#include "core/progress/UserData.h"
#include "core/startup/Data.h"
#include "core/startup/DataCheck.h"
#include "core/startup/DataFileError.h"
#include "core/startup/StartUpCode.h"
#include "core/utilities/MainThreadQueue.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace tolvar {
namespace {

using testing::FreshCoreState;
using testing::kAssets;
using testing::ReadFile;
using testing::TempFolder;
using testing::WithLine;
using testing::WriteFile;

// The game's content copied to a temporary folder, with the globals text replaced.
void CopyContent(const std::filesystem::path& to, const std::string& globals) {
  for (const char* folder : {"Data", "Scenes", "Settings", "Localization"}) {
    std::filesystem::copy(kAssets / folder, to / folder, std::filesystem::copy_options::recursive);
  }
  WriteFile(to / "Data/Globals.txt", globals);
}

// A headless boot from the start-up scene, `frames` frames long.
std::unique_ptr<eng::Engine> Boot(const std::filesystem::path& assets, const std::filesystem::path& data,
                                  int frames = 5) {
  // The static state of the core is reset before the new engine exists, and the component types
  // are registered before a scene that uses them is loaded. LoadScene(0) needs the build list,
  // which gives the index its meaning. Five frames of 1/60 s are enough for a good start-up to
  // leave the StartUp scene, which the tests below rely on.
  FreshCoreState();
  // The loading and game scenes hold cameras, colliders and interface widgets.
  eng::RegisterPhysicsTypes(eng::TypeRegistry::Get());
  eng::RegisterRenderTypes(eng::TypeRegistry::Get());
  eng::RegisterInterfaceTypes(eng::TypeRegistry::Get());
  eng::Engine::Options options;
  options.assets = assets;
  options.dataFolder = data;
  auto engine = std::make_unique<eng::Engine>(options);
  engine->scenes().LoadBuildList();
  engine->scenes().LoadScene(0);
  for (int i = 0; i < frames; ++i) engine->RunFrame(1.0 / 60.0);
  return engine;
}

TEST(StartUpTest, BootsToLoadingAndRestoresTheSaveNextTime) {
  TempFolder data;
  eng::LogCapture log;
  {
    auto engine = Boot(kAssets, data.path());
    EXPECT_EQ(StartUpCode::StartUpError(), "");
    EXPECT_TRUE(log.Contains("[LoaderScript] Start called"));  // start-up handed over to the loading scene
    for (const char* message :
         {"[StartUpCode] Initialize() called.", "[UserData] Loading: failed.",
          "[UserData] Saved string:\nVersionNumber 1.0.0", "[Scripts] Initialize()", "[Languages] Init called.",
          "[Languages] Branding is: None", "[Languages] Language set to: English (US)"}) {
      EXPECT_TRUE(log.Contains(message)) << message;
    }
    EXPECT_EQ(log.Count("[StartUpCode] Initialize() called."), 1);
    // Kept across the scene change, with the main-thread queue.
    ASSERT_NE(engine->Find("StartUp"), nullptr);
    EXPECT_TRUE(MainThreadQueue::instance);
    EXPECT_EQ(XLocalization::Get("LoadingText"), "Loading...");
    EXPECT_EQ(engine->time().targetFrameRate(), Data::targetFrameRate);
    GameData::cash = 321;
    UserData::Save();
  }
  log.Clear();
  auto engine = Boot(kAssets, data.path());
  EXPECT_TRUE(log.Contains("[UserData] Loaded: \nVersionNumber 1.0.0"));
  EXPECT_FALSE(log.Contains("[UserData] Loading: "));
  EXPECT_EQ(GameData::cash, 321);
  EXPECT_NE(engine->scenes().activeScene().name(), "StartUp");
}

// Medal progress is the globals' own dictionary: an entry held from it stays the game's entry while
// medals are added, and what is written through it is saved and restored.
TEST(StartUpTest, MedalProgressWritesThroughHeldEntriesIntoTheSave) {
  TempFolder data;
  for (int launch = 1; launch <= 2; ++launch) {
    SCOPED_TRACE(launch);
    auto engine = Boot(kAssets, data.path());
    ASSERT_EQ(StartUpCode::StartUpError(), "");
    ASSERT_TRUE(GameData::medalProgression);
    // The typed field points to the dictionary inside the globals and is not a copy of it, so the
    // addresses are compared.
    EXPECT_EQ(GameData::medalProgression.get(), &Data::GetGlobals().At("MedalProgression").d());
    if (launch == 2) {
      EXPECT_EQ(GameData::medalProgression->At("Medal1").i(), 3);
      EXPECT_EQ(GameData::medalProgression->At("Medal20").i(), 20);
      break;
    }
    // The reference is held while 33 entries, Medal8 to Medal40, are set. If the dictionary moved
    // its entries when growing, the reference would dangle and the 3 would not arrive in the
    // globals.
    DicEntry& medal = GameData::medalProgression->At("Medal1");
    for (int n = 8; n <= 40; ++n) GameData::medalProgression->Set("Medal" + std::to_string(n), DicEntry(n));
    medal.SetI(3);
    EXPECT_EQ(Data::GetGlobals().At("MedalProgression").d().At("Medal1").i(), 3);
    UserData::Save();
    EXPECT_NE(engine->preferences().GetString("Save").find("MedalProgression [#Medal1:3,#Medal2:0"), std::string::npos);
  }
}

TEST(StartUpTest, EnteringTheStartUpSceneAgainReadsNothing) {
  TempFolder data;
  auto engine = Boot(kAssets, data.path());
  Data::Globals.Set("Marker", DicEntry(true));  // gone if the texts were read again
  eng::LogCapture log;
  engine->scenes().LoadScene("StartUp");
  for (int i = 0; i < 5; ++i) engine->RunFrame(1.0 / 60.0);
  EXPECT_EQ(engine->scenes().activeScene().name(), "StartUp");
  EXPECT_TRUE(Data::Globals.Contains("Marker"));
  EXPECT_FALSE(log.Contains("[StartUpCode] Initialize() called."));
  // The objects of the first boot are kept across scene changes, so entering their scene again
  // could leave two of each.
  EXPECT_EQ(engine->FindObjectsOfType<StartUpCode>().size(), 1u);
  EXPECT_EQ(engine->FindObjectsOfType<MainThreadQueue>().size(), 1u);
}

TEST(StartUpTest, WithoutLoadUserDataTheSaveIsNeitherReadNorKept) {
  TempFolder content;
  TempFolder data;
  CopyContent(content.path(), WithLine(ReadFile(kAssets / "Data/Globals.txt"), "LoadUserData", "LoadUserData false"));
  {
    eng::PreferenceStore store(data.path());
    store.SetString("Save", "VersionNumber 1.0.0\r\nCash 777\r\n");
    store.Flush();
  }
  eng::LogCapture log;
  auto engine = Boot(content.path(), data.path());
  EXPECT_NE(engine->scenes().activeScene().name(), "StartUp");
  // The shortened prefix covers both "Loading" and "Loaded", so an attempt that failed would show
  // too.
  EXPECT_FALSE(log.Contains("[UserData] Load"));
  EXPECT_EQ(GameData::cash, 0);
  // Saving is still possible with loading switched off and replaces the old save, so Cash 777 is
  // gone.
  UserData::Save();
  EXPECT_EQ(engine->preferences().GetString("Save").find("Cash 777"), std::string::npos);
}

// The line (from 1) of the first line of the text that starts with `start`.
int LineStarting(const std::string& text, const std::string& start) {
  const std::size_t at = text.rfind(start, 0) == 0 ? 0 : text.find("\n" + start) + 1;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// Globals that would load but lose the progress, or be read as the wrong kind, stop start-up with the
// file, the line and the entry.
std::vector<std::pair<std::string, std::string>> BadGlobals() {
  const std::string globals = ReadFile(kAssets / "Data/Globals.txt");
  // Line numbers are taken from the unchanged globals. They hold for the changed texts because a
  // case replaces one line by one line and moves none of the others.
  auto at = [&](const std::string& key) { return "Globals.txt, line " + std::to_string(LineStarting(globals, key)); };
  const std::string saveList = "SaveList [VersionNumber, Cash, Coins]";
  // The kind of an entry follows from its spelling, so a wrong one is easily written: 1 is INT
  // where a float is wanted, 1.0 is FLOAT where the version must be text, and 99999999999 is above
  // the int limit of 2147483647 and is read as FLOAT. An entry that is absent, like GodMode here,
  // has no line to name, so its message gives the file alone.
  return {
      {WithLine(globals, "Cash", "Cash [1, 2"), "Globals.txt, line"},
      {WithLine(globals, "GodMode", "// no god mode"), "Globals.txt: No entry \"GodMode\" in the dictionary"},
      {WithLine(globals, "MouseSensitivity", "MouseSensitivity 1"),
       at("MouseSensitivity") + ": MouseSensitivity: Got uninitialized float (the entry is INT)"},
      {WithLine(globals, "VersionNumber", "VersionNumber 1.0"),
       at("VersionNumber") + ": VersionNumber: Got uninitialized string (the entry is FLOAT)"},
      {WithLine(globals, "Cash", "Cash 99999999999"),
       at("Cash") + ": Cash: Got uninitialized int (the entry is FLOAT)"},
      {WithLine(globals, "SaveList", saveList),
       at("SaveList") + ": SaveList: names \"Coins\", which is not an entry of the globals"},
      {WithLine(globals, "SaveList", "SaveList [Cash, Highscore]"),
       at("SaveList") + ": SaveList: does not name \"VersionNumber\", which loading a save compares"},
      {WithLine(globals, "SaveList", "SaveList [VersionNumber, 3]"),
       at("SaveList") + ": SaveList: element 2 is INT, not the name of an entry"},
      // A key alone on its line no longer takes in the next line as part of its name.
      {WithLine(globals, "Cheats", "Cheats"), at("Cheats") + ": Missing value for Cheats"},
  };
}

TEST(StartUpTest, ABrokenDataTextStopsStartUpNamingTheFileAndLine) {
  for (const auto& [globals, error] : BadGlobals()) {
    SCOPED_TRACE(error);
    TempFolder content;
    TempFolder data;
    CopyContent(content.path(), globals);
    eng::LogCapture log;
    auto engine = Boot(content.path(), data.path());
    EXPECT_NE(StartUpCode::StartUpError().find(error), std::string::npos) << StartUpCode::StartUpError();
    EXPECT_TRUE(log.Contains(error));
    // A start-up that fails asks the engine to quit and stays in its own scene. Initialize is not
    // reached, and so no save is written either.
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(engine->scenes().activeScene().name(), "StartUp");
    EXPECT_FALSE(log.Contains("[StartUpCode] Initialize() called."));
    // Nothing was saved: the player's preferences do not change because of broken game data.
    EXPECT_FALSE(std::filesystem::exists(data.path() / "preferences.json"));
  }
}

TEST(StartUpTest, MissingDataTextIsNamed) {
  FreshCoreState();
  eng::Engine engine;
  try {
    StartUpCode::LoadGameData(engine.resources(), "Data/NoSuchGlobals", "Data/Shared");
    FAIL() << "no error";
  } catch (const DataFileError& e) {
    EXPECT_NE(e.Describe().find("NoSuchGlobals.txt: The data text Data/NoSuchGlobals does not exist"),
              std::string::npos)
        << e.Describe();
  }
}

// ---- the global store's fields ----------------------------------------------------------------

class DataTest : public ::testing::Test {
 protected:
  // The fixture's members are built before SetUp runs, so here the reset happens with the engine
  // already alive, the other way round from Boot.
  void SetUp() override { FreshCoreState(); }
  void Initialize(const std::string& globals) { Data::Initialize(globals, ""); }
  std::string globals_ = ReadFile(kAssets / "Data/Globals.txt");
  eng::Engine engine_;  // in-memory preferences
};

TEST_F(DataTest, AutofireFollowsThePreference) {
  Initialize(globals_);
  EXPECT_TRUE(Data::autofire);  // absent
  // AUTO is changed in the preferences and the globals are left alone, yet it is read in the same
  // copy, so the change shows after the next CopyFromGlobalsToData.
  engine_.preferences().SetInt("AUTO", 0);
  Data::CopyFromGlobalsToData();
  EXPECT_FALSE(Data::autofire);
  engine_.preferences().SetInt("AUTO", 1);
  Data::CopyFromGlobalsToData();
  EXPECT_TRUE(Data::autofire);
}

TEST_F(DataTest, AllSoundOffMutesEverything) {
  // Muting needs both switches off; one of them left on is enough to prevent it. The first tuple
  // is spelled out so that the type of the list can be deduced, and the braces after it convert to
  // that type.
  for (auto [sfx, music, muted] : {std::tuple{false, false, true}, {true, false, false}, {false, true, false}}) {
    std::string text = WithLine(globals_, "SFX", std::string("SFX ") + (sfx ? "true" : "false"));
    text = WithLine(text, "Music", std::string("Music ") + (music ? "true" : "false"));
    Initialize(text);
    EXPECT_EQ(Data::muteAllSound, muted) << sfx << music;
  }
}

TEST_F(DataTest, BasePathFallsBackToTheLaunchAddress) {
  // The address has to be set before Initialize, which works out the base path from it: what
  // follows the last slash is cut off. An address without a slash, as in the next step, leaves an
  // empty path.
  Data::launchAddress = "https://games.example/tolvar/play/index.html";
  Initialize(globals_);
  EXPECT_EQ(Data::basePath, "https://games.example/tolvar/play/");
  Data::launchAddress = "index.html";
  Initialize(globals_);
  EXPECT_EQ(Data::basePath, "");
  // A data scalar cannot hold "//", so a base address in the globals is written without its scheme.
  Initialize(globals_ + "BasePath other.example/tolvar/\n");
  EXPECT_EQ(Data::basePath, "other.example/tolvar/");
}

TEST_F(DataTest, CopyingToGlobalsAndBackChangesNothing) {
  Initialize(WithLine(globals_, "BoughtShopItems", "BoughtShopItems [Pistol, Jetpack]"));
  Data::scene = "Level";
  Data::sfxVolume = 0.3f;
  Data::saveList = {"VersionNumber", "Cash"};
  GameData::cash = 99;
  GameData::mouseSensitivity = 2.5f;
  GameData::boughtShopItems.push_back("Rpg");
  GameData::mobileSensitivity = 0.7f;
  // A field that CopyFromDataToGlobals left out would be overwritten by the old globals value on
  // the way back. A list that was appended to and not replaced would come back with its three
  // items doubled.
  Data::CopyFromDataToGlobals();
  Data::CopyFromGlobalsToData();
  EXPECT_EQ(Data::scene, "Level");
  EXPECT_FLOAT_EQ(Data::sfxVolume, 0.3f);
  EXPECT_EQ(Data::saveList, (std::vector<std::string>{"VersionNumber", "Cash"}));
  EXPECT_EQ(GameData::cash, 99);
  EXPECT_FLOAT_EQ(GameData::mouseSensitivity, 2.5f);
  EXPECT_FLOAT_EQ(GameData::mobileSensitivity, 0.7f);
  EXPECT_EQ(GameData::boughtShopItems, (std::vector<std::string>{"Pistol", "Jetpack", "Rpg"}));
  // Each entry kept its kind.
  EXPECT_EQ(Data::Globals["Cash"].type(), EntryType::INT);
  EXPECT_EQ(Data::Globals["SFXVolume"].type(), EntryType::FLOAT);
}

TEST_F(DataTest, LayersAndMedalProgressAreTakenFromTheGame) {
  Initialize(globals_);
  EXPECT_EQ(GameData::defaultLayer, 0);
  EXPECT_EQ(GameData::destructiblesLayer, eng::Layers::NameToLayer("Destructibles"));
  EXPECT_GT(GameData::interfaceLayer, 0);
  EXPECT_GT(GameData::skyboxLayer, 0);
  EXPECT_GT(GameData::playerLayer, 0);
  // The masks the game uses name these layers.
  EXPECT_EQ(eng::Layers::GetMask({"Default", "Tolvar", "Enemies", "Buildings", "Destructibles", "Vehicles"}), 60417u);
  // 24577 is 1 + 8192 + 16384, bits 0, 13 and 14, so Default is layer 0 and the other two are 13
  // and 14. The larger mask adds bits 10, 11 and 15 for the three further layers. Moving one of
  // these layers to another number changes the masks and fails the checks.
  EXPECT_EQ(eng::Layers::GetMask({"Default", "Buildings", "Destructibles"}), 24577u);
}

// ---- the data check ---------------------------------------------------------------------------

TEST(DataCheckTest, TheGameDataAreSound) { EXPECT_EQ(CheckGameData(kAssets), std::nullopt); }

TEST(DataCheckTest, ReportsTheFirstFaultWithFileAndLine) {
  TempFolder content;
  CopyContent(content.path(), ReadFile(kAssets / "Data/Globals.txt"));
  WriteFile(content.path() / "Data/Shared.txt", "// content\nMisc_Begin\n  Pos [#x 1.0]\nMisc_End\n");
  const std::optional<std::string> fault = CheckGameData(content.path());
  ASSERT_TRUE(fault);
  EXPECT_EQ(*fault, (content.path() / "Data/Shared.txt").string() +
                        ", line 3: Did not read : in the following   Pos [#x 1.0]\nMisc_");
  for (const auto& [globals, error] : BadGlobals()) {
    TempFolder other;
    CopyContent(other.path(), globals);
    // value_or turns a missing fault into an empty text, so a case that goes unnoticed fails the
    // check and an empty optional is not read. The table is the one the boots use, so both ways in
    // must give the same errors.
    EXPECT_NE(CheckGameData(other.path()).value_or("").find(error), std::string::npos) << error;
  }
  // Shared.txt is still broken here, so this also shows that a fault of the globals is reported
  // first.
  std::filesystem::remove(content.path() / "Data/Globals.txt");
  EXPECT_NE(CheckGameData(content.path()).value_or("").find("Globals.txt: The data text Data/Globals does not exist"),
            std::string::npos);
}

}  // namespace
}  // namespace tolvar
