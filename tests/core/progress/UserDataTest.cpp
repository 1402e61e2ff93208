// Saving and restoring progress across launches, through a preference file in a temporary folder.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/data/DataError.h"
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
  // Data and GameData keep their values in static members, which outlive an engine, so a launch
  // starts by resetting the core. UserData::Load takes no arguments: it needs the engine for its
  // preferences and the globals from Data::Initialize, so it comes last. The caller holds the
  // returned engine for as long as the run is meant to last.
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
  // The folder is empty, so the launch finds no save and writes one from the globals. This is a
  // full Launch that resets and refills the static state, so it has to run before the launch a
  // test wants to look at.
  TempFolder scratch;
  auto engine = Launch(scratch, globals);
  return engine->preferences().GetString("Save");
}

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string WithSavedLine(const std::string& save, const std::string& key, const std::string& line) {
  return WithLine(save, key, line + "\r");
}

std::string WithoutSavedLine(std::string save, const std::string& key) {
  // The leading newline and the trailing space tie the match to a whole key at the start of a
  // line. The key must be present and must not be on the first line, which has no newline before
  // it. In "\nCash 5\r\n" the match is at 0 and the next newline at 8, so the 8 characters from 1
  // on go, line ending included.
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
  // Pistol is in the globals as well as in the save, so a restore that appended to the list would
  // show it twice.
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
  // The save carries version 1.0.0 and the globals now say 2.0.0, so the save is refused and 0.8
  // can only come from the separate SENS preference.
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
  // The kind of a value follows from its spelling: 1.0.0 is text, while 1.0 and 9.5 are FLOAT. The
  // [1,2] list appears twice: against [Pistol] in the globals the element kinds are compared and
  // differ, while with the unchanged globals that comparison raises nothing and the copy into the
  // string list fails instead. For the missing version a line break is put in front, because
  // WithoutSavedLine cannot find a key on the first line.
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
       "[UserData] Loading: Property BoughtShopItems cannot be used (BoughtShopItems: Got uninitialized string)"},
      {"nested entry of another kind", globals,
       WithSavedLine(good, "MedalProgression", "MedalProgression [#Medal1:1.5,#Medal2:0]"),
       "[UserData] Loading: Property MedalProgression.Medal1 is FLOAT in the saved text but INT in the globals"},
      {"nesting past the limit", globals,
       WithSavedLine(good, "Highscore", "Highscore " + Repeated("[#a:", 100000) + "1"),
       "[UserData] Loading: the saved text is damaged (Save, line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SaveOf launches a game of its own, so it runs before the launch under test and not after it.
    // Its result is the save of a first start with the same globals, which is what the unusable
    // save must turn into.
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

// The saved progress with one bad piece: the rest is restored, the bad entry keeps the globals value, and
// the text as it was is kept beside the preferences.
TEST(UserDataTest, OneBadEntryKeepsTheGoodOnesAndTheTextGoesBeside) {
  const std::string globals = WithLine(GameGlobals(), "Cash", "Cash 250");
  const std::string progress =
      WithSavedLine(WithSavedLine(SaveOf(globals), "Cash", "Cash 5000"), "Mission", "Mission 4");
  struct Case {
    const char* name;
    std::string save;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"entry of another kind", WithSavedLine(progress, "Highscore", "Highscore [1,2]"),
       "Property Highscore is LIST in the saved text but INT in the globals"},
      {"damaged line", WithSavedLine(progress, "Highscore", "Highscore [#a:1"),
       "the lines that read well are kept, these are discarded: line "},
      {"text cut short", progress.substr(0, progress.find("\nHighscore ") + 8), "line 14: "},
      {"missing entry", WithoutSavedLine(progress, "Highscore"), "Property Highscore not found in loaded text"},
      {"nested entry of another kind",
       WithSavedLine(progress, "MedalProgression", "MedalProgression [#Medal1:true,#Medal2:2]"),
       "Property MedalProgression.Medal1 is BOOL in the saved text but INT in the globals"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder data;
    StoreSave(data, c.save);
    eng::LogCapture log;
    {
      auto engine = Launch(data, globals);
      EXPECT_TRUE(log.Contains(c.logged)) << ::testing::PrintToString(log.Messages());
      EXPECT_EQ(GameData::cash, 5000);
      EXPECT_EQ(GameData::mission, 4);
      EXPECT_EQ(GameData::highscore, 0);
      const std::filesystem::path aside = data.path() / "preferences.json.save.discarded";
      EXPECT_EQ(ReadFile(aside), c.save);
      EXPECT_TRUE(log.Contains(aside.string()));
    }
    // The save written after the repair holds the restored progress and loads cleanly.
    log.Clear();
    Launch(data, globals);
    EXPECT_EQ(GameData::cash, 5000);
    EXPECT_FALSE(log.Contains("[UserData] Loading: "));
  }
}

TEST(UserDataTest, SaveWritesTheTypedFieldsAndFlushes) {
  TempFolder data;
  auto engine = Launch(data, GameGlobals());
  GameData::cash = 42;
  GameData::boughtShopItems = {"Rpg"};
  Data::autofire = false;
  UserData::Save();
  // A second store on the same folder reads what has reached the disk while the engine is still
  // alive, so this shows that Save flushed and did not wait for the engine to end.
  const std::string onDisk = eng::PreferenceStore(data.path()).GetString("Save");
  EXPECT_NE(onDisk.find("\r\nCash 42\r\n"), std::string::npos) << onDisk;
  EXPECT_NE(onDisk.find("\r\nBoughtShopItems [Rpg]\r\n"), std::string::npos) << onDisk;
  EXPECT_EQ(eng::PreferenceStore(data.path()).GetInt("AUTO", -1), 0);
}

// How many times `change` replaced the preference file in the folder, seen from outside the store.
int FileWritesDuring(const TempFolder& data, const std::function<void()>& change) {
  // Events wait in the kernel until they are read, so the change can run to its end on this thread
  // first. IN_NONBLOCK makes read fail once the queue is empty, which ends the loop below; a
  // blocking read would wait there for good.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  // The folder is watched and not the file, because a rename puts a new file under the name and a
  // watch on the old one would miss it.
  EXPECT_GE(::inotify_add_watch(watch, data.path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  change();
  int writes = 0;
  alignas(inotify_event) char buffer[8192];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      // A rename onto preferences.json counts as one write; the close events also asked for are
      // read and passed over. The name is padded with zero bytes, where std::string stops, and len
      // is 0 for an event without a name.
      if ((event->mask & IN_MOVED_TO) && event->len > 0 && std::string(event->name) == "preferences.json") ++writes;
      // Records differ in length, so the step is the header plus the padded name. With a header of
      // 16 bytes, and preferences.json with its terminator padded from 17 to 32, the next record
      // starts 48 bytes on.
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  return writes;
}

TEST(UserDataTest, ASaveWritesThePreferenceFileOnceAndComplete) {
  TempFolder data;
  auto engine = Launch(data, GameGlobals());
  GameData::cash = 77;
  GameData::mobileSensitivity = 0.7f;
  Data::autofire = false;
  // Three values change, one in the save text and two with preferences of their own, and still the
  // file may be replaced just once.
  EXPECT_EQ(FileWritesDuring(data, [] { UserData::Save(); }), 1);
  {
    eng::PreferenceStore onDisk(data.path());
    EXPECT_NE(onDisk.GetString("Save").find("\r\nCash 77\r\n"), std::string::npos);
    EXPECT_FLOAT_EQ(onDisk.GetFloat("SENS"), 0.7f);
    EXPECT_EQ(onDisk.GetInt("AUTO", -1), 0);
  }
  GameData::cash = 78;
  // The disk holds 77 and the field 78, so finding 78 afterwards shows that Reset saves the
  // current fields, again with one replacement of the file.
  EXPECT_EQ(FileWritesDuring(data, [] { UserData::Reset(); }), 1);
  EXPECT_NE(eng::PreferenceStore(data.path()).GetString("Save").find("\r\nCash 78\r\n"), std::string::npos);
}

TEST(UserDataTest, AnUnwritableValueStopsTheSaveAndKeepsThePreviousOne) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"text the reader would take apart", [] { GameData::missionProgress = "{\"a\":1,\"b\":2}"; },
       "TextLoader::saveText, property MissionProgress cannot be written: the STRING"},
      {"empty dictionary", [] { Data::GetGlobals().At("MedalProgression").d().Clear(); },
       "Attempted to write an empty dictionary, this is currently not possible. (property MedalProgression)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder data;
    auto engine = Launch(data, GameGlobals());
    GameData::cash = 10;
    UserData::Save();
    const std::string previous = eng::PreferenceStore(data.path()).GetString("Save");
    GameData::cash = 20;
    c.spoil();
    eng::LogCapture log;
    EXPECT_THROW(UserData::Save(), DataError);
    EXPECT_TRUE(log.Contains("[UserData] Saving stopped, the previous save is kept: " + c.logged))
        << ::testing::PrintToString(log.Messages());
    // Both the engine's own preferences and the file must be unchanged: a new text left in memory
    // would reach the disk with the next flush.
    EXPECT_EQ(engine->preferences().GetString("Save"), previous);
    EXPECT_EQ(eng::PreferenceStore(data.path()).GetString("Save"), previous);
  }
}

}  // namespace
}  // namespace tolvar
