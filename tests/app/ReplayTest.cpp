// A run's input recorded with --record replays with --input to the same play-state report, field by
// field and to its state hash, with the recording's own seed, frame time and mission; another seed
// plays out otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameProcess.h"

using testsupport::FreshFolder;
using testsupport::PlayHeadless;

namespace {

const std::filesystem::path kAssets = TOLVAR_TEST_ASSETS;

}  // namespace

TEST(Replay, ARecordedMissionReplaysToTheSameReportAndHashAndAnotherSeedDoesNot) {
  const std::filesystem::path folder = FreshFolder("tolvar-replay");
  const std::string recording = (folder / "mission1.txt").string();
  const auto played = PlayHeadless(folder, "played",
                                   {"--seed", "3", "--mission", "1", "--input",
                                    (kAssets / "InputScripts/Mission1.txt").string(), "--record", recording});
  ASSERT_EQ(played["mission"]["status"], "completed") << played;
  ASSERT_TRUE(played["stateHash"].is_string());
  EXPECT_EQ(played["stateHash"].get<std::string>().size(), std::size_t{16});

  // The recording alone: its seed, frame time and mission come from its top.
  for (const char* name : {"replay-1", "replay-2"}) {
    SCOPED_TRACE(name);
    const auto replayed = PlayHeadless(folder, name, {"--input", recording});
    EXPECT_EQ(replayed.dump(2), played.dump(2));
  }

  // Halfway through the fight, where the suits stand and fall depends on the game's random numbers.
  const auto seed3 = PlayHeadless(folder, "seed-3", {"--input", recording, "--frames", "900"});
  const auto seed4 = PlayHeadless(folder, "seed-4", {"--input", recording, "--frames", "900", "--seed", "4"});
  EXPECT_EQ(seed3["seed"], 3);
  EXPECT_EQ(seed4["seed"], 4);
  EXPECT_NE(seed3["stateHash"], seed4["stateHash"]);
  std::filesystem::remove_all(folder);
}
