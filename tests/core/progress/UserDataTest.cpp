// Saving and restoring progress across launches, through a preference file in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/data/TextLoader.h"
#include "core/progress/GameData.h"
#include "core/progress/UserData.h"
#include "core/startup/Data.h"
#include "platform/base/Log.h"
#include "platform/base/PreferenceStore.h"
#include "platform/scene/Engine.h"

namespace tolvar {
namespace {

using testing::FreshCoreState;
using testing::kAssets;
using testing::ReadFile;
using testing::TempFolder;
using testing::WithLine;

std::string GameGlobals() { return ReadFile(kAssets / "Data/Globals.txt"); }

// One run of the game as far as saving is concerned: data read, save restored.
std::unique_ptr<eng::Engine> Launch(const TempFolder& data, const std::string& globals) {
  FreshCoreState();
  eng::Engine::Options options;
  options.assets = kAssets;
  options.dataFolder = data.path();
  auto engine = std::make_unique<eng::Engine>(options);
  Data::Initialize(globals, "");
  UserData::Load();
  return engine;
}

void StoreSave(const TempFolder& data, const std::string& text) {
  eng::PreferenceStore store(data.path());
  store.SetString("Save", text);
  ASSERT_TRUE(store.Flush());
}

// The save that a first launch with these globals writes.
std::string SaveOf(const std::string& globals) {
  TempFolder scratch;
  auto engine = Launch(scratch, globals);
  return engine->preferences().GetString("Save");
}

std::string WithSavedLine(const std::string& save, const std::string& key, const std::string& line) {
  return WithLine(save, key, line + "\r");
}

std::string WithoutSavedLine(std::string save, const std::string& key) {
  const std::size_t at = save.find("\n" + key + " ");
  return save.erase(at + 1, save.find('\n', at + 1) - at);
}

TEST(UserDataTest, FirstStartWritesTheGlobalsAsTheSave) {
  TempFolder data;
  eng::LogCapture log;
  {
    auto engine = Launch(data, GameGlobals());
    EXPECT_TRUE(log.Contains("[UserData] Loading: failed."));
    EXPECT_TRUE(log.Contains("[UserData] Saved string:\n"));
    const std::string save = engine->preferences().GetString("Save");
    EXPECT_EQ(save, TextLoader::SaveText(Data::GetGlobals()));
    EXPECT_EQ(save.rfind("VersionNumber 1.0.0\r\n", 0), 0u) << save;
    // Already on disk, before the engine (and its store) is gone.
    EXPECT_EQ(eng::PreferenceStore(data.path()).GetString("Save"), save);
  }
  log.Clear();
  Launch(data, GameGlobals());
  EXPECT_TRUE(log.Contains("[UserData] Loaded: \nVersionNumber 1.0.0\r\n"));
  EXPECT_FALSE(log.Contains("[UserData] Loading: failed."));
}

TEST(UserDataTest, ProgressSurvivesRestartsWithoutDuplicates) {
  TempFolder data;
  const std::string globals = WithLine(GameGlobals(), "BoughtShopItems", "BoughtShopItems [Pistol]");
  {
    auto engine = Launch(data, globals);
    EXPECT_EQ(GameData::boughtShopItems, (std::vector<std::string>{"Pistol"}));
    GameData::cash = 1500;
    GameData::unlockedMissions = 4;
    GameData::boughtShopItems.push_back("Jetpack");
    GameData::mobileSensitivity = 0.8f;
    Data::musicVolume = 0.25f;
    UserData::Save();
  }
  for (int launch = 2; launch <= 3; ++launch) {
    auto engine = Launch(data, globals);
    SCOPED_TRACE(launch);
    EXPECT_EQ(GameData::cash, 1500);
    EXPECT_EQ(GameData::unlockedMissions, 4);
    EXPECT_EQ(GameData::boughtShopItems, (std::vector<std::string>{"Pistol", "Jetpack"}));
    EXPECT_FLOAT_EQ(Data::musicVolume, 0.25f);
    UserData::Save();
  }
}

TEST(UserDataTest, TouchSensitivityLivesOutsideTheSaveList) {
  TempFolder data;
  {
    auto engine = Launch(data, GameGlobals());
    EXPECT_FLOAT_EQ(GameData::mobileSensitivity, 0.5f);  // no "SENS" yet
    ASSERT_EQ(std::count(Data::saveList.begin(), Data::saveList.end(), "SENS"), 0);
    GameData::mobileSensitivity = 0.8f;
    UserData::Save();
  }
  // Even with the save ignored, the sensitivity comes back.
  auto engine = Launch(data, WithLine(GameGlobals(), "VersionNumber", "VersionNumber 2.0.0"));
  EXPECT_FLOAT_EQ(GameData::mobileSensitivity, 0.8f);
}

TEST(UserDataTest, UnusableSavesAreReplacedByTheCurrentState) {
  // Globals with values that differ from any save below, so a wrongly applied save shows.
  const std::string globals = WithLine(GameGlobals(), "Cash", "Cash 250");
  const std::string good = SaveOf(globals);
  const std::string goodWithItems = SaveOf(WithLine(globals, "BoughtShopItems", "BoughtShopItems [Pistol]"));
  struct Case {
    const char* name;
    std::string globals;
    std::string save;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"other version", globals,
       WithSavedLine(WithSavedLine(good, "Cash", "Cash 9"), "VersionNumber", "VersionNumber 0.9.0"),
       "[UserData] Loading: Version number did not match. Should be 1.0.0 but is 0.9.0"},
      {"version read as a float", globals, WithSavedLine(good, "VersionNumber", "VersionNumber 1.0"),
       "[UserData] Loading: Version number did not match. Should be 1.0.0 but is a FLOAT"},
      {"no version", globals, WithoutSavedLine("\r\n" + good, "VersionNumber"),
       "[UserData] Loading: Property VersionNumber not found in loaded text"},
      {"broken text", globals, good + "Cash [1, 2\r\n", "[UserData] Loading: the saved text is damaged (Save, line"},
      {"entry of another kind", globals, WithSavedLine(good, "Cash", "Cash 9.5"),
       "[UserData] Loading: Property Cash is FLOAT in the saved text but INT in the globals"},
      {"list elements of another kind", WithLine(globals, "BoughtShopItems", "BoughtShopItems [Pistol]"),
       WithSavedLine(goodWithItems, "BoughtShopItems", "BoughtShopItems [1,2]"),
       "[UserData] Loading: Property BoughtShopItems holds INT elements in the saved text but STRING elements"},
      {"elements the copy cannot read", globals, WithSavedLine(good, "BoughtShopItems", "BoughtShopItems [1,2]"),
       "[UserData] Loading: the saved values cannot be used (Got uninitialized string)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = SaveOf(c.globals);
    TempFolder data;
    StoreSave(data, c.save);
    eng::LogCapture log;
    {
      auto engine = Launch(data, c.globals);
      EXPECT_TRUE(log.Contains(c.logged)) << ::testing::PrintToString(log.Messages());
      EXPECT_EQ(GameData::cash, 250);
      EXPECT_TRUE(GameData::boughtShopItems.empty() || GameData::boughtShopItems[0] == "Pistol");
      EXPECT_EQ(engine->preferences().GetString("Save"), expected);
    }
    // The replaced save loads cleanly at the next start: nothing keeps failing.
    log.Clear();
    Launch(data, c.globals);
    EXPECT_TRUE(log.Contains("[UserData] Loaded: "));
    EXPECT_FALSE(log.Contains("[UserData] Loading: "));
  }
}

TEST(UserDataTest, MissingSavedNameResetsTheSave) {
  const std::string globals = WithLine(GameGlobals(), "Cash", "Cash 250");
  const std::string expected = SaveOf(globals);
  TempFolder data;
  StoreSave(data, WithoutSavedLine(WithSavedLine(expected, "Cash", "Cash 9"), "Highscore"));
  eng::LogCapture log;
  auto engine = Launch(data, globals);
  EXPECT_TRUE(log.Contains("[UserData] Loading: Property Highscore not found in loaded text"));
  // The saved cash reached Globals before the missing name was noticed; the typed field wins at the save.
  EXPECT_EQ(GameData::cash, 250);
  EXPECT_EQ(engine->preferences().GetString("Save"), expected);
}

TEST(UserDataTest, SaveWritesTheTypedFieldsAndFlushes) {
  TempFolder data;
  auto engine = Launch(data, GameGlobals());
  GameData::cash = 42;
  GameData::boughtShopItems = {"Rpg"};
  Data::autofire = false;
  UserData::Save();
  const std::string onDisk = eng::PreferenceStore(data.path()).GetString("Save");
  EXPECT_NE(onDisk.find("\r\nCash 42\r\n"), std::string::npos) << onDisk;
  EXPECT_NE(onDisk.find("\r\nBoughtShopItems [Rpg]\r\n"), std::string::npos) << onDisk;
  EXPECT_EQ(eng::PreferenceStore(data.path()).GetInt("AUTO", -1), 0);
}

}  // namespace
}  // namespace tolvar
