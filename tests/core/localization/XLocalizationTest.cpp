// Interface texts by key: the language file's line rules, lookups, and refreshing on a language change.
#include <gtest/gtest.h>

#include "core/CoreTestSupport.h"
#include "core/localization/XLocalization.h"
#include "core/localization/XLocalize.h"
#include "platform/base/Log.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace tolvar {
namespace {

using testing::FreshCoreState;
using testing::TempFolder;
using testing::WriteFile;

using Entries = std::vector<std::pair<std::string, std::string>>;

// A line counts only if it holds " = " with both spaces, so "Key=Value" is skipped like a blank
// line. The first separator ends the key and later ones belong to the value, but a later piece
// that repeats the key or the value's first piece is dropped: "A = B = A = C" gives "B = C".
// Nothing is trimmed, so extra spaces and the "\r" of a CRLF file stay in the text.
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
    // Nothing is cleared between the cases, so each exact match below also shows that a parse
    // replaces the entries of the one before.
    XLocalization::ParseInto(c.file);
    // PrintToString escapes control characters, which keeps "\r" and "\n" readable in a failure
    // message.
    EXPECT_EQ(XLocalization::Entries(), c.entries) << ::testing::PrintToString(c.file);
  }
}

// The later "Play = Start" is dropped and logged, and the entries keep the order of the file.
TEST(XLocalizationTest, FirstOfTwoIdenticalKeysWins) {
  FreshCoreState();
  eng::LogCapture log;
  XLocalization::ParseInto("Play = Play\nQuit = Quit\nPlay = Start\n");
  EXPECT_EQ(XLocalization::Entries(), (Entries{{"Play", "Play"}, {"Quit", "Quit"}}));
  EXPECT_TRUE(log.Contains("[Localization] Identical keys (Play) found while loading localization"));
}

// The two languages differ on purpose: both have Hello, but only First has Bye. No language is
// chosen here, so each test starts with nothing loaded.
class XLocalizationEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshCoreState();
    eng::RegisterInterfaceTypes(eng::TypeRegistry::Get());
    WriteFile(content_.path() / "Localization/First.txt", "Hello = Hi\nBye = See you\n");
    WriteFile(content_.path() / "Localization/Second.txt", "Hello = Hallo\n");
    eng::Engine::Options options;
    options.assets = content_.path();
    engine_ = std::make_unique<eng::Engine>(options);
  }
  TempFolder content_;
  std::unique_ptr<eng::Engine> engine_;
};

// The order of the steps matters: a lookup before any load, one after a failed load, then lookups
// in a loaded language. The key itself is the answer whenever no text is found, so a widget shows
// something readable instead of a blank.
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

// Hello keeps its place at the front with its new text, while the unknown key New goes to the end.
TEST_F(XLocalizationEngineTest, SetChangesInPlaceOrAppends) {
  XLocalization::SetLanguage("First");
  XLocalization::Set("Hello", "Hey");
  XLocalization::Set("New", "Fresh");
  EXPECT_EQ(XLocalization::Entries(), (Entries{{"Hello", "Hey"}, {"Bye", "See you"}, {"New", "Fresh"}}));
  EXPECT_EQ(XLocalization::Get("New"), "Fresh");
}

TEST_F(XLocalizationEngineTest, LanguageChangeRefreshesLiveWidgets) {
  XLocalization::SetLanguage("First");
  auto make = [&](const char* name) -> eng::GameObject& {
    eng::GameObject& widget = engine_->CreateObject(name);
    widget.AddComponent<eng::Text>();
    // Key is set before the first frame runs, because Start reads it to fill in the text.
    widget.AddComponent<XLocalize>().Key = "Hello";
    return widget;
  };
  eng::Text& kept = *make("Kept").GetComponent<eng::Text>();
  eng::GameObject& gone = make("Gone");
  engine_->RunFrame(1.0 / 60.0);  // Start localizes
  EXPECT_EQ(kept.text(), "Hi");
  EXPECT_EQ(XLocalization::localizeObjects.size(), 2u);
  XLocalization::Get(kept.gameObject(), "Bye");  // registered once only
  EXPECT_EQ(XLocalization::localizeObjects.size(), 2u);
  // Gone is destroyed while still registered. The language change must get past it, and by the end
  // only Kept is left in the list.
  engine_->Destroy(gone);
  engine_->RunFrame(1.0 / 60.0);
  XLocalization::SetLanguage("Second");
  // Kept was last looked up with "Bye", yet the refresh goes by the component's own Key, "Hello".
  EXPECT_EQ(kept.text(), "Hallo");
  EXPECT_EQ(XLocalization::localizeObjects.size(), 1u);
}

// Pictures named per language: the flag of "First" is red, of "Second" blue; "Third" names a flag
// that is not there.
class XLocalizePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshCoreState();
    eng::RegisterInterfaceTypes(eng::TypeRegistry::Get());
    const std::filesystem::path root = content_.path();
    WriteFile(root / "Localization/First.txt", "FilePath = Sprites/Flags/\nFlag = Red\nCaption = Welcome\n");
    WriteFile(root / "Localization/Second.txt", "FilePath = Sprites/Flags/\nFlag = Blue\nCaption = Willkommen\n");
    WriteFile(root / "Localization/Third.txt", "FilePath = Sprites/Flags/\nFlag = Green\nCaption = Bienvenue\n");
    // The flags differ in width as well as colour, 2 against 4 pixels, so a test can tell them
    // apart by either.
    ASSERT_TRUE(Plain(2, 2, eng::Color(1, 0, 0, 1)).SavePng(root / "Sprites/Flags/Red.png"));
    ASSERT_TRUE(Plain(4, 2, eng::Color(0, 0, 1, 1)).SavePng(root / "Sprites/Flags/Blue.png"));
    eng::Engine::Options options;
    options.assets = root;
    engine_ = std::make_unique<eng::Engine>(options);
  }
  static eng::Image Plain(int width, int height, eng::Color colour) {
    eng::Image image;
    image.width = width;
    image.height = height;
    // Four bytes per pixel, so a 4 x 2 picture needs 32. The buffer must have its full size before
    // SetPixel writes into it.
    image.pixels.resize(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) image.SetPixel(x, y, colour);
    }
    return image;
  }
  // Puts a widget and an XLocalize on one new object and sets the key before any frame has run, so
  // that Start finds both.
  template <class Widget>
  Widget& MakeWidget(const char* name, const char* key) {
    eng::GameObject& object = engine_->CreateObject(name);
    Widget& widget = object.AddComponent<Widget>();
    object.AddComponent<XLocalize>().Key = key;
    return widget;
  }
  // The colour of a picture's top-left pixel; black when there is no picture.
  static eng::Color ColourOf(const std::shared_ptr<eng::Texture>& texture) {
    return texture ? texture->image().GetPixel(0, 0) : eng::Color(0, 0, 0, 1);
  }

  TempFolder content_;
  std::unique_ptr<eng::Engine> engine_;
};

// A picture's path is the language's FilePath entry followed by the text of the key:
// "Sprites/Flags/" and "Red" lead to Sprites/Flags/Red.png. Three picture widgets share the key
// Flag, so one language change has to reach them all.
TEST_F(XLocalizePictureTest, EachWidgetKindShowsWhatItsKeyNames) {
  XLocalization::SetLanguage("First");
  eng::Text& caption = MakeWidget<eng::Text>("Caption", "Caption");
  eng::UiImage& image = MakeWidget<eng::UiImage>("Flag", "Flag");
  eng::Panel& panel = MakeWidget<eng::Panel>("FlagPanel", "Flag");
  eng::RawImage& raw = MakeWidget<eng::RawImage>("FlagPicture", "Flag");
  engine_->RunFrame(1.0 / 60.0);

  struct Expect {
    const char* language;
    const char* caption;
    eng::Color colour;
    int width;
  };
  // The order of the rows matters: Third expects the blue flag only because Second was shown just
  // before it.
  const Expect expects[] = {
      {"First", "Welcome", eng::Color(1, 0, 0, 1), 2},
      {"Second", "Willkommen", eng::Color(0, 0, 1, 1), 4},
      {"Third", "Bienvenue", eng::Color(0, 0, 1, 1), 4},  // no green flag: the blue one stays
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.language);
    // First is already set, so its row checks what Start did in the frame above. The other rows
    // check the refresh made by SetLanguage itself, as no frame runs in between.
    if (XLocalization::language() != e.language) XLocalization::SetLanguage(e.language);
    EXPECT_EQ(caption.text(), e.caption);
    // A braced list needs one element type, hence the cast of the panel to its base.
    for (eng::UiImage* picture : {&image, static_cast<eng::UiImage*>(&panel)}) {
      ASSERT_TRUE(picture->sprite()) << picture->name();
      EXPECT_EQ(ColourOf(picture->sprite()->texture), e.colour) << picture->name();
      EXPECT_EQ(picture->sprite()->texture->width(), e.width) << picture->name();
    }
    // A missing texture reads as black here and as width 0 below. No row expects either, so it
    // fails the check without a null being dereferenced.
    EXPECT_EQ(ColourOf(raw.texture()), e.colour);
    EXPECT_EQ(raw.texture() ? raw.texture()->width() : 0, e.width);
  }
  EXPECT_EQ(raw.GetComponent<XLocalize>()->filePath, "Sprites/Flags/");
}

}  // namespace
}  // namespace tolvar
