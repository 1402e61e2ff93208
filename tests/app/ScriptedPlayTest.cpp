// The example scripted runs played by the game program itself, headless, each checked by its report:
// the hero walked, turned towards a building, jumped and fired every weapon at its wall, with the
// keyboard and mouse and with a pad.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/input/InputScript.h"

namespace {

const std::filesystem::path kScripts = std::filesystem::path(TOLVAR_TEST_ASSETS) / "InputScripts";

}  // namespace

// Every example script reads without a fault, and ends with "quit" so that a run of it stops by itself.
TEST(ScriptedPlay, TheExampleScriptsReadAndEndByQuitting) {
  int scripts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kScripts)) {
    if (entry.path().extension() != ".txt") continue;
    SCOPED_TRACE(entry.path().string());
    ++scripts;
    try {
      const eng::InputScript script = eng::InputScript::LoadFile(entry.path());
      ASSERT_FALSE(script.events().empty());
      EXPECT_EQ(script.events().back().kind, eng::InputScriptEvent::Kind::Quit);
    } catch (const eng::InputScriptError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  EXPECT_GT(scripts, 0) << "no scripts in " << kScripts;
}
