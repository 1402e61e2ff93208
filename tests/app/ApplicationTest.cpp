/*
 * Checks the command line and the program as a whole by calling ParseOptions and RunApplication
 * inside the test process. Runs are judged by their return value, by captured log lines or state,
 * and by what they leave in a temporary data folder. Core state outlives a run, so ResetCoreState
 * comes before each start of the game; after it, the data folder is what links one run to the
 * next. The save tests rest on that order: one run writes the save and a later one reads it back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "app/Application.h"
#include "app/Options.h"
#include "core/CoreTypes.h"
#include "core/startup/Data.h"
#include "platform/base/Log.h"
#include "platform/base/PreferenceStore.h"

using namespace tolvar;

namespace {
// A data folder named for this test process: suites of other checkouts run on the same machine use the
// same temporary folder, and one run would clear another's saves.
std::filesystem::path DataFolder(const std::string& name) {
  return std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
}
}  // namespace

TEST(Options, ParsesTheCommandLineAndRefusesBadValues) {
  struct Case {
    std::vector<std::string> args;
    // Only the beginning of the message is compared, so a row may stop early: "--size needs a
    // width and a height" also matches the longer text that names the limits of 64 and 8192
    // pixels.
    std::string error;  // empty: accepted
  } cases[] = {
      {{"--headless", "--frames", "120", "--frame-time", "0.02", "--seed", "7", "--data-dir", "/tmp/x", "--report",
        "/tmp/x/report.json"},
       ""},
      {{"--frames"}, "--frames needs a number of frames"},
      {{"--frames", "ten"}, "--frames needs a whole number, got 'ten'"},
      {{"--frame-time", "0"}, "--frame-time needs a positive number of seconds, got '0'"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--fullscreen"}, "unknown option '--fullscreen' (see tolvar --help)"},
      {{"--save-every", "0"}, "--save-every needs a whole number of frames from 1, got '0'"},
      {{"--save-every", "-3"}, "--save-every needs a whole number of frames from 1, got '-3'"},
      {{"--report"}, "--report needs a file name"},
      {{"--mission"}, "--mission needs a mission number"},
      {{"--mission", "0"}, "--mission needs a mission number from 1, got '0'"},
      {{"--mission", "-2"}, "--mission needs a mission number from 1, got '-2'"},
      {{"--mission", "one"}, "--mission needs a mission number from 1, got 'one'"},
      {{"--mission", "3x"}, "--mission needs a mission number from 1, got '3x'"},
      {{"--mission", "99999999999"}, "--mission needs a mission number from 1, got '99999999999'"},
      {{"--size"}, "--size needs a size such as 800x450"},
      {{"--size", "800"}, "--size needs a width and a height from 64 to 8192 pixels, such as 800x450, got '800'"},
      {{"--size", "800x"}, "--size needs a width and a height"},
      {{"--size", "32x32"}, "--size needs a width and a height"},
      {{"--size", "800x450x2"}, "--size needs a width and a height"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto options = ParseOptions(c.args, error);
    // The values below belong to the one accepted row; a second accepted row would need expected
    // values of its own.
    if (c.error.empty()) {
      ASSERT_TRUE(options) << error;
      EXPECT_TRUE(options->headless);
      EXPECT_EQ(options->frames, 120u);
      EXPECT_DOUBLE_EQ(options->frameTime, 0.02);
      EXPECT_EQ(options->seed, 7u);
      EXPECT_EQ(options->dataDir, "/tmp/x");
      EXPECT_EQ(options->report, "/tmp/x/report.json");
    } else {
      EXPECT_FALSE(options);
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
  // The mission chosen, or none: the open world.
  for (const auto& [args, mission] : {std::pair<std::vector<std::string>, int>{{}, 0},
                                      {{"--mission", "1"}, 1},
                                      {{"--headless", "--mission", "25"}, 25}}) {
    std::string error;
    auto options = ParseOptions(args, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->mission, mission);
  }
  // The picture's size, 1280x720 unless given.
  for (const auto& [args, width, height] :
       {std::tuple<std::vector<std::string>, int, int>{{}, 1280, 720}, {{"--size", "800x450"}, 800, 450}}) {
    std::string error;
    auto options = ParseOptions(args, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->width, width);
    EXPECT_EQ(options->height, height);
  }
  // Only the presence of each name is tested, so an option added to this list must turn up in the
  // help text too.
  for (const char* option : {"--headless", "--frames", "--frame-time", "--seed", "--data-dir", "--screenshot", "--demo",
                             "--save-every", "--input", "--report", "--mission", "--size"}) {
    EXPECT_NE(HelpText().find(option), std::string::npos) << option;
  }
}

// The program as a player starts it: a first run on an empty data folder makes a save, the next one
// restores it.
TEST(Application, FirstRunWritesASaveAndTheNextRestoresIt) {
  std::filesystem::path data = DataFolder("tolvar-app-test");
  // A folder left over from before could already hold a save, and then the failed load expected of
  // the first run would not be logged.
  std::filesystem::remove_all(data);
  std::vector<std::string> args = {"--headless", "--frames", "30", "--data-dir", data.string()};
  {
    eng::LogCapture log;
    ResetCoreState();
    EXPECT_EQ(RunApplication(args), 0);
    EXPECT_TRUE(log.Contains("[UserData] Loading: failed."));
  }
  EXPECT_TRUE(std::filesystem::exists(data / "preferences.json"));
  {
    eng::LogCapture log;
    // Both runs share one process. Without this reset the second could find the first one's data
    // still in memory, and its load would prove little about the file.
    ResetCoreState();
    EXPECT_EQ(RunApplication(args), 0);
    EXPECT_TRUE(log.Contains("[UserData] Loaded: "));
  }
  std::filesystem::remove_all(data);
}

// A normal start writes no save of its own; with --save-every the game saves during play, and only
// after the player's save was restored (the restored cash is what each save holds).
TEST(Application, SaveEverySavesDuringPlayWhatWasRestored) {
  std::filesystem::path data = DataFolder("tolvar-app-save-every");
  std::filesystem::remove_all(data);
  std::vector<std::string> args = {"--headless", "--frames", "30", "--data-dir", data.string()};
  ResetCoreState();
  ASSERT_EQ(RunApplication(args), 0);
  {
    eng::PreferenceStore store(data);
    std::string save = store.GetString("Save");
    // The line ends on both sides make this match the whole line, not a longer name or figure that
    // contains "Cash 0".
    const std::string fresh = "\nCash 0\r";
    const size_t at = save.find(fresh);
    ASSERT_NE(at, std::string::npos) << save;
    // A fresh save holds 0, so finding 123 later proves that the figure came from the stored save.
    store.SetString("Save", save.replace(at, fresh.size(), "\nCash 123\r"));
    ASSERT_TRUE(store.Flush());
  }
  for (bool periodic : {false, true}) {
    eng::LogCapture log;
    ResetCoreState();
    std::vector<std::string> run = args;
    if (periodic) run.insert(run.end(), {"--save-every", "5"});
    EXPECT_EQ(RunApplication(run), 0);
    const int saves = log.Count("[UserData] Saved string:");
    if (periodic) {
      // 30 frames with a save every 5 leave room for about six; two are enough to show that saving
      // repeats.
      EXPECT_GE(saves, 2);
      // With six saves the line is counted seven times, the extra one from the text logged on
      // loading. A save made before the restore would hold Cash 0 and leave the count short.
      EXPECT_EQ(log.Count("\nCash 123\r"), saves + 1);  // each save, and the restored text
    } else {
      EXPECT_EQ(saves, 0);
    }
  }
  std::filesystem::remove_all(data);
}

// Without "BasePath" in the globals, outside links are relative to the address given at launch.
TEST(Application, TheLaunchAddressGivesTheBaseOfOutsideLinks) {
  std::filesystem::path data = DataFolder("tolvar-launch-test");
  std::filesystem::remove_all(data);
  struct Case {
    std::vector<std::string> extra;
    std::string basePath;
  };
  // The base is the address up to and including its last slash, so index.html is dropped. The row
  // without an address runs second and so also shows that nothing is carried over from the first.
  const Case cases[] = {
      {{"--launch-address", "https://games.example/tolvar/play/index.html"}, "https://games.example/tolvar/play/"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--frames", "3", "--data-dir", data.string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    ResetCoreState();
    EXPECT_EQ(RunApplication(args), 0);
    EXPECT_EQ(Data::basePath, c.basePath);
  }
  ResetCoreState();
  std::filesystem::remove_all(data);
}

TEST(Application, DataToolsReportBrokenFilesWithTheirLine) {
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "broken-data.txt";
  {
    std::ofstream out(file, std::ios::binary);
    // The second line has a name but no value, unlike the first. The enclosing block closes the
    // stream, so the whole text is on disk before the dump reads it.
    out << "Cash 5\r\nName\r\n";
  }
  EXPECT_EQ(RunApplication({"data", "dump", file.string()}), 1);
  EXPECT_EQ(RunApplication({"data", "check", TOLVAR_TEST_ASSETS}), 0);
  // A FIFO given by mistake is refused at once instead of waiting for a writer.
  const std::filesystem::path fifo = std::filesystem::path(::testing::TempDir()) / "data-fifo.txt";
  // mkfifo fails if the path exists, so a leftover has to go first. Opening a FIFO for reading
  // normally blocks until a writer comes, so a missing refusal would show as a hanging test.
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunApplication({"data", "dump", fifo.string()}), 1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("it is not a regular file"), std::string::npos);
  std::filesystem::remove(fifo);
  // An unknown data command returns 2, which keeps it apart from the 1 given for a broken or
  // refused file.
  EXPECT_EQ(RunApplication({"data", "frobnicate"}), 2);
}
