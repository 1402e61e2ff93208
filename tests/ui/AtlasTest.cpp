// The atlases: each of the eight loads its own folder, sprites are found by file name, and a name that
// is not there gives none with a warning.
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "ui/AtlasManager.h"

namespace tolvar::testing {
namespace {

const std::filesystem::path kAtlasAssets = TOLVAR_TEST_ASSETS;

class AtlasFixture : public ::testing::Test {
 protected:
  // Only the engine is built here. Loading the manager's atlases is left to the test that needs
  // them, which calls Initialize itself.
  AtlasFixture() {
    eng::Engine::Options options;
    options.assets = kAtlasAssets;
    engine_ = std::make_unique<eng::Engine>(options);
  }
  // The manager's atlases are static and would outlive the test. This body runs before engine_ is
  // destroyed, so they are released while the engine still exists.
  ~AtlasFixture() override { AtlasManager::Clear(); }
  std::unique_ptr<eng::Engine> engine_;
};

TEST_F(AtlasFixture, EachAtlasHoldsTheSpritesOfItsOwnFolder) {
  AtlasManager::Initialize();
  struct Case {
    const Atlas* atlas;
    const char* name;     // a sprite only its folder has
    const char* foreign;  // a sprite of another folder
  };
  const Case cases[] = {
      {&AtlasManager::tolvar2IconsAtlas, "AK47", "DefaultOn"},
      {&AtlasManager::tolvar2InterfaceAtlas, "BarFill", "AK47"},
      {&AtlasManager::tolvar2OptionsAtlas, "MusicOn", "BarFill"},
      {&AtlasManager::tolvar2TargetsAtlas, "Enemy", "MusicOn"},
      {&AtlasManager::tolvar2CrosshairsAtlas, "DefaultOn", "Enemy"},
      {&AtlasManager::tolvar2AchievementsAtlas, "Achievement1", "ShopItem1"},
      {&AtlasManager::tolvar2ShopItemsAtlas, "ShopItem1", "Achievement1"},
      {&AtlasManager::tolvar2MinimapIconsAtlas, "MinimapIconNorth", "AK47"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Names and sprites are parallel lists, so their lengths must agree before a lookup by name
    // means anything.
    ASSERT_EQ(c.atlas->sprites.size(), c.atlas->names.size());
    auto sprite = c.atlas->Get(c.name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, c.name);
    // Catches the warning that the failed lookup on the next line logs.
    eng::LogCapture log;
    EXPECT_EQ(c.atlas->Get(c.foreign), nullptr);
  }
}

TEST_F(AtlasFixture, NamesAndSpritesStayIndexForIndex) {
  const Atlas atlas("Sprites/Tolvar2Crosshairs");
  // An empty atlas would let the loop pass without comparing anything.
  ASSERT_FALSE(atlas.sprites.empty());
  for (size_t i = 0; i < atlas.sprites.size(); ++i) EXPECT_EQ(atlas.names[i], atlas.sprites[i]->name);
}

TEST_F(AtlasFixture, AMissingNameWarnsAndGivesNoneAndARepeatedNameGivesTheFirst) {
  Atlas atlas;
  auto first = std::make_shared<eng::Sprite>();
  auto second = std::make_shared<eng::Sprite>();
  // Two separate sprites under one name, so comparing pointers tells which of them was returned.
  atlas.sprites = {first, second};
  atlas.names = {"Twice", "Twice"};
  EXPECT_EQ(atlas.Get("Twice"), first);

  // Capturing starts after the successful lookup, so the single entry expected belongs to the
  // failed one.
  eng::LogCapture log;
  EXPECT_EQ(atlas.Get("Nowhere"), nullptr);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, eng::LogLevel::Warning);
  EXPECT_EQ(log.Entries()[0].message, "[AtAtlas failed to get: Nowhere, returning NULL.");
}

TEST(AtlasWithoutEngine, IsEmptyAndSaysWhy) {
  // The case depends on no engine being current, so an earlier test must not leave one alive.
  ASSERT_EQ(eng::Engine::Current(), nullptr);
  eng::LogCapture log;
  const Atlas atlas("Sprites/Tolvar2Icons");
  EXPECT_TRUE(atlas.sprites.empty());
  EXPECT_TRUE(log.Contains("Sprites/Tolvar2Icons"));
}

}  // namespace
}  // namespace tolvar::testing
