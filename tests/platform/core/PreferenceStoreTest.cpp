/*
 * Checks that preferences kept in a JSON file survive flushes, damage, unreadable files, failed
 * writes and a kill in the middle of a repair. Values change in memory and reach the file at
 * Flush, except that opening a damaged file sets the old text aside and writes the repaired one at
 * once. The fixture gives a test its own folder, where it plants raw files, opens stores on them
 * and reads the captured log. Two tests outside the fixture cover the log file and the choice of
 * the data folder.
 */
#include "platform/base/PreferenceStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/base/AtomicFile.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "support/KillChild.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs at the same time out of each other's folders. A
    // folder left by an earlier process with the same id is removed before use.
    folder_ = fs::path(::testing::TempDir()) / ("prefs-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path File() const { return folder_ / PreferenceStore::kFileName; }
  // The temporary stream closes at the end of the statement, so the text is complete on disk
  // before a store opens it. Binary mode keeps the bytes as given.
  void WriteRaw(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }

  fs::path folder_;
};

// Mixes line breaks, quotes and braces, which a JSON string must escape or carry unchanged, with
// characters of two, three and four UTF-8 bytes.
const std::string kSave =
    "VersionNumber 3\r\nCash 1500\r\nName \"Ævar Þór\" 日本語 🎮\r\nMissionProgress {\"a\":[1,2]}\r\n";

}  // namespace

TEST_F(PreferenceStoreTest, ValuesSurviveAFlushIntoANewStoreWithTheirKinds) {
  {
    // This store ends with the block, so the values read afterwards can come only from the file.
    PreferenceStore store(folder_);
    store.SetString("Save", kSave);
    store.SetString("Schlüssel ✓", "");
    store.SetInt("AUTO", 1);
    // The smallest int is written as a difference because 2147483648 does not fit an int before
    // the minus sign is applied.
    store.SetInt("Negative", -2147483647 - 1);
    store.SetFloat("SENS", 0.1f);
    // A whole number must stay a float in the file: if it came back as the int 5, GetFloat would
    // give its default and GetInt would find a value.
    store.SetFloat("Whole", 5.0f);
    store.SetInt("Gone", 3);
    store.DeleteKey("Gone");
    // Setting a key again replaces its kind along with its value, so GetInt on it later gives the
    // default.
    store.SetInt("Replaced", 4);
    store.SetString("Replaced", "now text");

    // Nothing reaches the file before the flush.
    EXPECT_FALSE(PreferenceStore(folder_).HasKey("Save"));
    EXPECT_TRUE(store.Flush());
  }

  PreferenceStore store(folder_);
  EXPECT_EQ(store.GetString("Save"), kSave);
  EXPECT_TRUE(store.HasKey("Schlüssel ✓"));
  // An empty string is a stored value, so the default is not used for it.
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

  // Like the setters, DeleteAll changes memory first; the flush carries the removal into the file.
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("Save"));
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(PreferenceStore(folder_).HasKey("AUTO"));
}

TEST_F(PreferenceStoreTest, InMemoryStoreKeepsValuesWithoutAFile) {
  PreferenceStore store;
  store.SetFloat("SENS", 0.75f);
  store.SetString("Save", kSave);
  // Without a folder there is nothing to write, and Flush counts that as success.
  EXPECT_TRUE(store.Flush());
  EXPECT_TRUE(store.FilePath().empty());
  EXPECT_EQ(store.GetFloat("SENS"), 0.75f);
  EXPECT_EQ(store.GetString("Save"), kSave);

  // Values a file could not hold are refused, not stored.
  LogCapture log;
  store.SetFloat("SENS", std::numeric_limits<float>::infinity());
  store.SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
  // JSON has no number for infinity or NaN. A refused value leaves the earlier 0.75 in place,
  // creates no new key and logs one line.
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
    // The optional lets the store be built inside the assertion and still be used after it.
    ASSERT_NO_THROW(store.emplace(folder_));
    ASSERT_EQ(log.Entries().size(), 1u);
    const LogCapture::Entry entry = log.Entries()[0];
    EXPECT_EQ(entry.level, LogLevel::Error);
    EXPECT_NE(entry.message.find(File().string()), std::string::npos) << entry.message;
    EXPECT_NE(entry.message.find(cases[i].problem), std::string::npos) << entry.message;
    EXPECT_NE(entry.message.find(asides[i].string()), std::string::npos) << entry.message;
    // The third case holds three million characters, so a message that quoted the file's text
    // would break this limit.
    EXPECT_LT(entry.message.size(), 1000u);
    EXPECT_FALSE(store->HasKey("Save"));
    // Checks the copies of earlier rounds too: after round 2, .damaged, .damaged.1 and .damaged.2
    // must each still hold their own case's text.
    for (size_t j = 0; j <= i; ++j) EXPECT_EQ(ReadFile(asides[j]), cases[j].text);

    // An empty store has already replaced the damaged file.
    EXPECT_EQ(ReadFile(File()), "{}\n");
    EXPECT_TRUE(store->Flush());
    // Opening the folder again must log nothing, which shows that the replacement reads as a
    // sound, empty store.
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
  // A boolean and an object are not kinds the store keeps, and 99999999999 is above the largest
  // 32-bit int, 2147483647. Three of the six entries remain.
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

TEST_F(PreferenceStoreTest, NumbersOutsideTheFloatRangeAreDroppedOneByOne) {
  // 1e39 fits a double but not a float, whose largest value is about 3.4e38; 1e400 and 1e99999
  // overflow a double as well. Either way just the entry is lost, not the file.
  for (const char* big : {"1e39", "-1e39", "1e400", "-1e400", "1e99999"}) {
    SCOPED_TRACE(big);
    WriteRaw(std::string(R"({"Save": "keep me", "SENS": )") + big + R"(, "Cash": 12, "Far": )" + big + "}");
    LogCapture log;
    PreferenceStore store(folder_);
    ASSERT_EQ(log.Count("is damaged"), 1) << ::testing::PrintToString(log.Messages());
    EXPECT_NE(log.Messages()[0].find("entry \"SENS\" holds a number too large for a float"), std::string::npos)
        << log.Messages()[0];
    EXPECT_NE(log.Messages()[0].find("entry \"Far\" holds a number too large for a float"), std::string::npos);
    EXPECT_EQ(store.GetString("Save"), "keep me");
    EXPECT_EQ(store.GetInt("Cash"), 12);
    EXPECT_FALSE(store.HasKey("SENS"));
    // The copy set aside keeps the number as it was written, so the dropped value can still be
    // recovered by hand.
    EXPECT_NE(ReadFile(File().string() + ".damaged").value_or("").find(big), std::string::npos);
    // Removed so that the next round's copy gets the plain name again and not .damaged.1, which
    // the check above would miss.
    fs::remove(File().string() + ".damaged");
  }
}

// The repair of a partly damaged file, killed at random moments: the next start always finds the good
// entries, in the original or in the repaired file.
TEST_F(PreferenceStoreTest, KillDuringRepairNeverLosesTheGoodEntries) {
  const std::string damaged = R"({"Save": "progress", "Cash": 12, "Bad": [1]})";
  RandomSource random(77);
  for (int round = 0; round < 40; ++round) {
    // Clears the copies and temporary files of the round before, so each round starts from the
    // damaged file alone.
    for (auto& e : fs::directory_iterator(folder_)) fs::remove(e.path());
    WriteRaw(damaged);
    ASSERT_NE(testsupport::KillChildAtRandomMoment(random, 8000,
                                                   [&](const std::function<void()>& ready) {
                                                     Log::SetStderr(false);
                                                     // Called before the first store is built, so the
                                                     // repair itself lies after this signal. Once it is
                                                     // done, later turns just open the repaired file.
                                                     ready();
                                                     // Repairs at the first turn; killed at some point.
                                                     for (;;) PreferenceStore store(folder_);
                                                   }),
              -1);

    // Silenced because a child killed before its repair was finished leaves this store to find and
    // report the damage again.
    Log::SetStderr(false);
    PreferenceStore store(folder_);
    Log::SetStderr(true);
    ASSERT_EQ(store.GetString("Save"), "progress") << "round " << round;
    ASSERT_EQ(store.GetInt("Cash"), 12) << "round " << round;
  }
}

// A file that exists but cannot be read is left alone, and the game runs without saving.
TEST_F(PreferenceStoreTest, AnUnreadableFileIsLeftAloneAndNothingIsSaved) {
  // Expects the store to open without throwing, log its reason once, refuse to flush and set
  // nothing aside. A file that cannot be read may still hold good data, so it must not be
  // replaced.
  auto check = [&](const std::string& reason) {
    SCOPED_TRACE(reason);
    LogCapture log;
    PreferenceStore store(folder_);
    EXPECT_TRUE(store.SavingDisabled());
    ASSERT_EQ(log.Count("The game runs without saving"), 1) << ::testing::PrintToString(log.Messages());
    EXPECT_NE(log.Messages()[0].find(reason), std::string::npos) << log.Messages()[0];
    store.SetString("Save", "new");
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(fs::exists(File().string() + ".damaged"));
  };
  // A FIFO: reading it must not wait for a writer.
  ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
  check("it is not a regular file");
  EXPECT_TRUE(fs::is_fifo(File()));
  fs::remove(File());
  fs::create_directory(File());
  check("it is a folder");
  EXPECT_TRUE(fs::is_directory(File()));
  fs::remove(File());

  // No permission. Root reads anything, so the check runs in a child that gives up root.
  WriteRaw(R"({"Save": "progress"})");
  fs::permissions(File(), fs::perms::none);
  // The child may run as another user and has to reach the file through this folder, so that the
  // refusal comes from the file's own permissions.
  fs::permissions(folder_, fs::perms::all);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit code, since a failed check there would not reach this
  // process: 0 is good, 1 is a wrong result and 3 means it could not give up root. Leaving by
  // _exit skips TearDown, which would delete the folder the parent still needs.
  if (child == 0) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
    Log::SetStderr(false);
    LogCapture log;
    PreferenceStore store(folder_);
    store.SetString("Save", "new");
    const bool ok = store.SavingDisabled() && !store.Flush() && log.Count("Permission denied") == 1;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Given back only after the child has ended, so that the parent can read the file and see that
  // it is unchanged.
  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(File()), R"({"Save": "progress"})");
  EXPECT_FALSE(fs::exists(File().string() + ".damaged"));
}

TEST_F(PreferenceStoreTest, TemporaryFilesOfCutShortWritesAreRemovedAtOpening) {
  // A child that exits at once supplies a process id that no longer runs. It must be waited for,
  // because an ended child keeps its id until then.
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const fs::path deadWriter = File().string() + ".tmp-" + std::to_string(gone) + "-0";
  const fs::path oldOwn = File().string() + ".tmp-" + std::to_string(::getpid()) + "-98";
  const fs::path freshOwn = File().string() + ".tmp-" + std::to_string(::getpid()) + "-99";
  const fs::path asideCopy = File().string() + ".damaged.tmp-" + std::to_string(gone) + "-3";
  // Has the same kind of ending but does not start with the preference file's name, so it is not
  // the store's to remove.
  const fs::path other = folder_ / "notes.tmp-1-1";
  for (const fs::path& file : {deadWriter, oldOwn, freshOwn, asideCopy, other}) std::ofstream(file) << "x";
  // The name carries the id of this running process, but an hour is too long for a write in
  // flight; process ids get reused, so the id alone does not settle it.
  fs::last_write_time(oldOwn, fs::file_time_type::clock::now() - std::chrono::hours(1));
  WriteRaw(R"({"Cash": 3})");
  PreferenceStore store(folder_);
  EXPECT_EQ(store.GetInt("Cash"), 3);
  EXPECT_FALSE(fs::exists(deadWriter));
  EXPECT_FALSE(fs::exists(oldOwn));
  EXPECT_FALSE(fs::exists(asideCopy));
  EXPECT_TRUE(fs::exists(freshOwn));  // may be a write of this process in flight
  EXPECT_TRUE(fs::exists(other));
}

TEST(LogFileTest, AFileThatCannotBeOpenedIsToldOnStandardError) {
  ::testing::internal::CaptureStderr();
  // Capturing starts before this call because the complaint is written during it.
  Log::SetFile("/nonexistent-folder/for/the/log.txt");
  const std::string said = ::testing::internal::GetCapturedStderr();
  Log::SetFile({});
  EXPECT_NE(said.find("cannot open the log file /nonexistent-folder/for/the/log.txt: No such file or directory"),
            std::string::npos)
      << said;
}

TEST_F(PreferenceStoreTest, FailedFlushIsLoggedAndKeepsTheChangesForTheNextTry) {
  PreferenceStore store(folder_);
  store.SetString("Save", kSave);
  // Takes the folder away under an open store, so the write must fail. The value has to stay
  // pending: once the folder is back, the second Flush saves it without another SetString.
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
  // Copies the text, because the pointer from getenv may not outlive the setenv calls below. An
  // absent variable stays distinct from an empty one, so both can be put back as they were.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  std::optional<std::string> home = saved("HOME"), xdg = saved("XDG_DATA_HOME");
  // No value removes the variable and an empty string sets it empty; the cases below need both.
  auto set = [](const char* name, const std::optional<std::string>& value) {
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  };

  // An override is used as it stands, while the other two sources get a subfolder of their own. An
  // empty or relative XDG_DATA_HOME counts as unset and falls through to HOME.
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
    // The root was removed at the start, so a folder found here was created by Resolve.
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
