#include "platform/base/PreferenceStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/base/AtomicFile.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("prefs-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path File() const { return folder_ / PreferenceStore::kFileName; }
  void WriteRaw(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }

  fs::path folder_;
};

const std::string kSave =
    "VersionNumber 3\r\nCash 1500\r\nName \"Ævar Þór\" 日本語 🎮\r\nMissionProgress {\"a\":[1,2]}\r\n";

}  // namespace

TEST_F(PreferenceStoreTest, ValuesSurviveAFlushIntoANewStoreWithTheirKinds) {
  {
    PreferenceStore store(folder_);
    store.SetString("Save", kSave);
    store.SetString("Schlüssel ✓", "");
    store.SetInt("AUTO", 1);
    store.SetInt("Negative", -2147483647 - 1);
    store.SetFloat("SENS", 0.1f);
    store.SetFloat("Whole", 5.0f);
    store.SetInt("Gone", 3);
    store.DeleteKey("Gone");
    store.SetInt("Replaced", 4);
    store.SetString("Replaced", "now text");

    // Nothing reaches the file before the flush.
    EXPECT_FALSE(PreferenceStore(folder_).HasKey("Save"));
    EXPECT_TRUE(store.Flush());
  }

  PreferenceStore store(folder_);
  EXPECT_EQ(store.GetString("Save"), kSave);
  EXPECT_TRUE(store.HasKey("Schlüssel ✓"));
  EXPECT_EQ(store.GetString("Schlüssel ✓", "default"), "");
  EXPECT_EQ(store.GetInt("AUTO"), 1);
  EXPECT_EQ(store.GetInt("Negative"), -2147483647 - 1);
  EXPECT_EQ(store.GetFloat("SENS"), 0.1f);
  EXPECT_EQ(store.GetFloat("Whole"), 5.0f);
  EXPECT_EQ(store.GetString("Replaced"), "now text");
  EXPECT_FALSE(store.HasKey("Gone"));
  EXPECT_EQ(store.GetInt("Gone", 9), 9);

  // A key read as another kind gives the default, as an absent key does.
  EXPECT_EQ(store.GetFloat("AUTO", -1.0f), -1.0f);
  EXPECT_EQ(store.GetInt("Whole", -1), -1);
  EXPECT_EQ(store.GetString("AUTO", "d"), "d");
  EXPECT_EQ(store.GetInt("Save", 7), 7);
  EXPECT_EQ(store.GetInt("Replaced", 7), 7);

  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("Save"));
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(PreferenceStore(folder_).HasKey("AUTO"));
}

TEST_F(PreferenceStoreTest, InMemoryStoreKeepsValuesWithoutAFile) {
  PreferenceStore store;
  store.SetFloat("SENS", 0.75f);
  store.SetString("Save", kSave);
  EXPECT_TRUE(store.Flush());
  EXPECT_TRUE(store.FilePath().empty());
  EXPECT_EQ(store.GetFloat("SENS"), 0.75f);
  EXPECT_EQ(store.GetString("Save"), kSave);

  // Values a file could not hold are refused, not stored.
  LogCapture log;
  store.SetFloat("SENS", std::numeric_limits<float>::infinity());
  store.SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(store.GetFloat("SENS"), 0.75f);
  EXPECT_FALSE(store.HasKey("NaN"));
  EXPECT_EQ(log.Count("cannot be stored"), 2);
}

TEST_F(PreferenceStoreTest, DamagedFileIsReportedSetAsideAndReplaced) {
  struct Case {
    std::string text, problem;
  } cases[] = {
      {"{\n  \"AUTO\": 1,\n  \"SENS\" 0.5\n}\n", "line 3, column"},
      {"{\"Save\": \"VersionNumber 3", "missing closing quote"},                 // cut short
      {"{\"Save\": \"" + std::string(3'000'000, 'x'), "missing closing quote"},  // the message stays short
      {"", "unexpected end of input"},
      {"[1, 2]", "found array"},
      {"\"Save\"", "found string"},
  };
  // Each case in the same folder: earlier damaged copies are kept, the new one is numbered.
  std::vector<fs::path> asides = {File().string() + ".damaged",   File().string() + ".damaged.1",
                                  File().string() + ".damaged.2", File().string() + ".damaged.3",
                                  File().string() + ".damaged.4", File().string() + ".damaged.5"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].problem);
    WriteRaw(cases[i].text);
    LogCapture log;
    std::optional<PreferenceStore> store;
    ASSERT_NO_THROW(store.emplace(folder_));
    ASSERT_EQ(log.Entries().size(), 1u);
    const LogCapture::Entry entry = log.Entries()[0];
    EXPECT_EQ(entry.level, LogLevel::Error);
    EXPECT_NE(entry.message.find(File().string()), std::string::npos) << entry.message;
    EXPECT_NE(entry.message.find(cases[i].problem), std::string::npos) << entry.message;
    EXPECT_NE(entry.message.find(asides[i].string()), std::string::npos) << entry.message;
    EXPECT_LT(entry.message.size(), 1000u);
    EXPECT_FALSE(store->HasKey("Save"));
    EXPECT_FALSE(fs::exists(File()));
    for (size_t j = 0; j <= i; ++j) EXPECT_EQ(ReadFile(asides[j]), cases[j].text);

    // The next flush writes a good file even with nothing changed.
    EXPECT_TRUE(store->Flush());
    LogCapture reopen;
    PreferenceStore again(folder_);
    EXPECT_TRUE(reopen.Entries().empty());
    EXPECT_TRUE(fs::exists(File()));
  }
}

TEST_F(PreferenceStoreTest, UnusableEntriesAreDroppedAndTheRestKept) {
  WriteRaw(R"({"Save": "keep me", "AUTO": true, "Big": 99999999999, "Obj": {"a": 1}, "SENS": 0.5, "Cash": 12})");
  LogCapture log;
  PreferenceStore store(folder_);
  ASSERT_EQ(log.Count("is damaged"), 1) << ::testing::PrintToString(log.Messages());
  std::string message = log.Messages()[0];
  for (const char* fragment : {"\"AUTO\" holds a boolean", "\"Big\" holds 99999999999", "\"Obj\" holds an object",
                               "3 entries were kept", ".damaged"}) {
    EXPECT_NE(message.find(fragment), std::string::npos) << fragment << " in " << message;
  }
  EXPECT_EQ(store.GetString("Save"), "keep me");
  EXPECT_EQ(store.GetFloat("SENS"), 0.5f);
  EXPECT_EQ(store.GetInt("Cash"), 12);
  EXPECT_FALSE(store.HasKey("AUTO"));

  // The repaired file is on disk at once, without waiting for a flush.
  log.Clear();
  PreferenceStore reopened(folder_);
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(reopened.GetString("Save"), "keep me");
  EXPECT_FALSE(reopened.HasKey("Big"));
}

TEST_F(PreferenceStoreTest, FailedFlushIsLoggedAndKeepsTheChangesForTheNextTry) {
  PreferenceStore store(folder_);
  store.SetString("Save", kSave);
  fs::remove_all(folder_);
  LogCapture log;
  EXPECT_FALSE(store.Flush());
  ASSERT_EQ(log.Count("Cannot save the preferences"), 1);
  EXPECT_NE(log.Messages()[0].find(File().string()), std::string::npos) << log.Messages()[0];

  fs::create_directories(folder_);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(PreferenceStore(folder_).GetString("Save"), kSave);
}

TEST(PreferenceDataFolder, ResolvesOverrideThenXdgThenHome) {
  fs::path root = fs::path(::testing::TempDir()) / ("datafolder-" + std::to_string(::getpid()));
  fs::remove_all(root);
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  std::optional<std::string> home = saved("HOME"), xdg = saved("XDG_DATA_HOME");
  auto set = [](const char* name, const std::optional<std::string>& value) {
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  };

  struct Case {
    const char* name;
    std::optional<std::string> xdg;
    fs::path overrideDir, expected;
  } cases[] = {
      {"override wins", (root / "xdg").string(), root / "custom", root / "custom"},
      {"xdg", (root / "xdg").string(), {}, root / "xdg" / "tolvar"},
      {"empty xdg", std::string(), {}, root / "home" / ".local" / "share" / "tolvar"},
      {"relative xdg", std::string("relative/data"), {}, root / "home" / ".local" / "share" / "tolvar"},
      {"no xdg", std::nullopt, {}, root / "home" / ".local" / "share" / "tolvar"},
  };
  set("HOME", (root / "home").string());
  for (const Case& c : cases) {
    set("XDG_DATA_HOME", c.xdg);
    fs::path got = DataFolder::Resolve(c.overrideDir);
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_TRUE(fs::is_directory(c.expected)) << c.name;
  }
  // A file where the folder should be is an error that names it.
  std::ofstream(root / "file") << "x";
  try {
    DataFolder::Resolve(root / "file");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find((root / "file").string()), std::string::npos) << e.what();
  }
  set("HOME", home);
  set("XDG_DATA_HOME", xdg);
  fs::remove_all(root);
}
