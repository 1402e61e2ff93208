#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/base/Log.h"
#include "platform/base/PreferenceStore.h"
#include "platform/base/Random.h"
#include "support/KillChild.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("atomic-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

// About 2 MB, so that a flush takes a while and a kill can land inside the write. The first and last
// lines name the generation, so a cut-off copy or a mix of two generations cannot pass.
std::string SaveText(int generation) {
  static const std::string body = [] {
    std::string text;
    for (int i = 0; text.size() < 2'000'000; ++i) text += "Line " + std::to_string(i) + " of the save ✓\r\n";
    return text;
  }();
  std::string g = std::to_string(generation);
  return "Generation " + g + "\r\n" + body + "End of save " + g + "\r\n";
}

int GenerationOf(const std::string& text) {
  if (text.rfind("Generation ", 0) != 0) return -1;
  return std::atoi(text.c_str() + 11);
}

}  // namespace

TEST_F(AtomicFileTest, WriteReplacesTheWholeFileAndLeavesNothingElse) {
  fs::path path = folder_ / "save.txt";
  EXPECT_EQ(ReadFile(path), std::nullopt);
  WriteFileAtomically(path, "a much longer first content\n");
  WriteFileAtomically(path, std::string("short\0binary", 12));
  EXPECT_EQ(ReadFile(path), std::string("short\0binary", 12));
  WriteFileAtomically(path, "");
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"save.txt"});
}

TEST_F(AtomicFileTest, FailuresNameThePathAndTheReasonAndKeepTheOldContent) {
  fs::create_directories(folder_ / "occupied" / "inside");
  struct Case {
    fs::path path;
    std::string reason;
  } cases[] = {
      {folder_ / "missing" / "save.txt", "No such file or directory"},
      {folder_ / "occupied", "Is a directory"},  // a folder where the file should go
  };
  for (const Case& c : cases) {
    try {
      WriteFileAtomically(c.path, "new");
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const std::runtime_error& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(c.path.string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
  EXPECT_TRUE(fs::exists(folder_ / "occupied" / "inside"));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"occupied"});  // no temporary file left behind

  try {
    ReadFile(folder_ / "occupied");
    ADD_FAILURE() << "no error reading a folder";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find((folder_ / "occupied").string()), std::string::npos) << e.what();
  }
}

TEST_F(AtomicFileTest, KillDuringFlushLeavesTheOldOrTheNewSaveNeverATornOne) {
  {
    PreferenceStore store(folder_);
    store.SetString("Save", SaveText(0));
    store.SetInt("Cash", 100);
    ASSERT_TRUE(store.Flush());
  }

  RandomSource random(2024);
  int lastGeneration = 0, roundsWithNewSave = 0;
  const int rounds = 30;
  for (int round = 1; round <= rounds; ++round) {
    // Flush new saves until killed; the parent hears once the store is open, so the kill can land in
    // the very first write as well as in later ones.
    const int status = testsupport::KillChildAtRandomMoment(random, 25000, [&](const std::function<void()>& ready) {
      Log::SetStderr(false);
      PreferenceStore store(folder_);
      ready();
      for (int i = 0; i < 100000; ++i) {
        store.SetString("Save", SaveText(round * 1000 + i));
        store.Flush();
      }
    });
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before it was killed";

    LogCapture log;
    PreferenceStore store(folder_);
    ASSERT_TRUE(log.Entries().empty()) << "round " << round << ": " << log.Messages()[0];
    std::string save = store.GetString("Save");
    int generation = GenerationOf(save);
    ASSERT_EQ(save, SaveText(generation)) << "round " << round << ": torn save";
    // The old save, or one the killed writer completed.
    ASSERT_TRUE(generation == lastGeneration || generation / 1000 == round) << "round " << round;
    EXPECT_EQ(store.GetInt("Cash"), 100);
    if (generation != lastGeneration) ++roundsWithNewSave;
    lastGeneration = generation;
  }
  EXPECT_FALSE(fs::exists(folder_ / "preferences.json.damaged"));
  // Not asserted (timing decides), but a run where no kill ever landed after a completed write tests
  // less than it seems.
  RecordProperty("RoundsWithNewSave", roundsWithNewSave);
}
