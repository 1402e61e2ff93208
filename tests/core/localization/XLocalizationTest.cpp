// Interface texts by key: the language file's line rules, lookups, and refreshing on a language change.
#include <gtest/gtest.h>

#include "core/CoreTestSupport.h"
#include "core/localization/XLocalization.h"
#include "core/localization/XLocalize.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace tolvar {
namespace {

using testing::FreshCoreState;
using testing::TempFolder;
using testing::WriteFile;

using Entries = std::vector<std::pair<std::string, std::string>>;

TEST(XLocalizationTest, LanguageFileLines) {
  FreshCoreState();
  struct Case {
    std::string file;
    Entries entries;
  };
  const std::vector<Case> cases = {
      {"Title = Big = Bang\n", {{"Title", "Big = Bang"}}},
      {"A = B = B\n", {{"A", "B"}}},
      {"A = B = A = C\n", {{"A", "B = C"}}},
      {"Two = first\\nsecond\n", {{"Two", "first\nsecond"}}},
      {"no separator here\nKey=Value\n\nK = v", {{"K", "v"}}},
      {"CrLf = text\r\nNext = more\r\n", {{"CrLf", "text\r"}, {"Next", "more\r"}}},
      {" Spaced  =  kept \n", {{" Spaced ", " kept "}}},
      {"Empty = \n", {{"Empty", ""}}},
  };
  for (const Case& c : cases) {
    XLocalization::ParseInto(c.file);
    EXPECT_EQ(XLocalization::Entries(), c.entries) << ::testing::PrintToString(c.file);
  }
}

TEST(XLocalizationTest, FirstOfTwoIdenticalKeysWins) {
  FreshCoreState();
  eng::LogCapture log;
  XLocalization::ParseInto("Play = Play\nQuit = Quit\nPlay = Start\n");
  EXPECT_EQ(XLocalization::Entries(), (Entries{{"Play", "Play"}, {"Quit", "Quit"}}));
  EXPECT_TRUE(log.Contains("[Localization] Identical keys (Play) found while loading localization"));
}

class XLocalizationEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshCoreState();
    WriteFile(content_.path() / "Localization/First.txt", "Hello = Hi\nBye = See you\n");
    WriteFile(content_.path() / "Localization/Second.txt", "Hello = Hallo\n");
    eng::Engine::Options options;
    options.assets = content_.path();
    engine_ = std::make_unique<eng::Engine>(options);
  }
  TempFolder content_;
  std::unique_ptr<eng::Engine> engine_;
};

TEST_F(XLocalizationEngineTest, LookupsAnswerTheKeyWhenThereIsNoText) {
  eng::LogCapture log;
  EXPECT_EQ(XLocalization::Get("Hello"), "Hello");
  EXPECT_TRUE(log.Contains("[Localization] Localization hasn't been loaded yet."));
  XLocalization::SetLanguage("Missing");
  EXPECT_TRUE(log.Contains("[Localization] Localization not found: Localization/Missing"));
  EXPECT_EQ(XLocalization::Get("Hello"), "Hello");
  XLocalization::SetLanguage("First");
  EXPECT_EQ(XLocalization::language(), "First");
  EXPECT_EQ(XLocalization::Get("Hello"), "Hi");
  EXPECT_EQ(XLocalization::Get("Nope"), "Nope");
  EXPECT_TRUE(log.Contains("[Localization] Could not find the key Nope"));
}

TEST_F(XLocalizationEngineTest, SetChangesInPlaceOrAppends) {
  XLocalization::SetLanguage("First");
  XLocalization::Set("Hello", "Hey");
  XLocalization::Set("New", "Fresh");
  EXPECT_EQ(XLocalization::Entries(), (Entries{{"Hello", "Hey"}, {"Bye", "See you"}, {"New", "Fresh"}}));
  EXPECT_EQ(XLocalization::Get("New"), "Fresh");
}

TEST_F(XLocalizationEngineTest, LanguageChangeRefreshesLiveWidgets) {
  XLocalization::SetLanguage("First");
  auto make = [&](const char* name) -> XLocalize& {
    auto& widget = engine_->CreateObject(name).AddComponent<XLocalize>();
    widget.Key = "Hello";
    return widget;
  };
  XLocalize& kept = make("Kept");
  XLocalize& gone = make("Gone");
  engine_->RunFrame(1.0 / 60.0);  // Start localizes
  EXPECT_EQ(kept.localizedText(), "Hi");
  EXPECT_EQ(XLocalization::localizeObjects.size(), 2u);
  XLocalization::Get(kept.gameObject(), "Bye");  // registered once only
  EXPECT_EQ(XLocalization::localizeObjects.size(), 2u);
  engine_->Destroy(gone.gameObject());
  engine_->RunFrame(1.0 / 60.0);
  XLocalization::SetLanguage("Second");
  EXPECT_EQ(kept.localizedText(), "Hallo");
  EXPECT_EQ(XLocalization::localizeObjects.size(), 1u);
}

}  // namespace
}  // namespace tolvar
