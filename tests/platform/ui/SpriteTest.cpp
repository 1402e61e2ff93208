/*
 * Checks how sprites get from asset folders into images: loading by folder or by path, the
 * settings each one carries, and what happens when content is absent or malformed. The first two
 * tests use the fixture's engine and its small test folders. The last builds its own engine on the
 * game's assets and looks up a list of picture names.
 */
#include "UiTestFixture.h"
#include "platform/base/Log.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"

using namespace eng;
using namespace uitest;

namespace {
class Sprites : public UiTest {};
}  // namespace

TEST_F(Sprites, AFolderLoadsEverySpriteWithItsNameAndSettings) {
  auto all = ui->LoadAllSprites("Sprites/Good");
  ASSERT_EQ(all.size(), 2u);
  // The later checks index into this list, so they rely on A coming before B; a change in load
  // order shows up here first.
  EXPECT_EQ(all[0]->name, "A");
  EXPECT_EQ(all[1]->name, "B");
  EXPECT_EQ(all[0]->border, (Vector4{1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(all[0]->pixelsPerUnit, 50);
  EXPECT_FALSE(all[1]->hasBorder());
  EXPECT_EQ(ui->LoadSprite("Sprites/Good/A"), all[0]);  // one copy per path

  // Native size honours the density: 8 pixels at 50 per unit are 16 units.
  UiImage& image = ImageAt("Icon", {0, 0}, {1, 1});
  image.SetSprite(all[0]);
  // The image was made 1 by 1, so the 16 by 16 expected next cannot be left over from its
  // creation.
  image.SetNativeSize();
  EXPECT_EQ(image.rectTransform()->sizeDelta(), Vector2(16, 16));

  // A scene file names the sprite by path; a clone shares it.
  image.SetSpritePath("Sprites/Good/B");
  EXPECT_EQ(image.sprite(), all[1]);
  GameObject& copy = engine.Instantiate(image.gameObject(), &canvasObject->transform());
  EXPECT_EQ(copy.GetComponent<UiImage>()->sprite(), all[1]);
}

TEST_F(Sprites, MissingAndBrokenContentIsReported) {
  // Capture has to begin before the loads whose messages are checked. Absent content gives an
  // empty list or a null sprite plus a log line, with no exception.
  LogCapture log;
  EXPECT_TRUE(ui->LoadAllSprites("Sprites/Nowhere").empty());
  EXPECT_EQ(ui->LoadSprite("Sprites/Good/Nothing"), nullptr);
  EXPECT_TRUE(log.Contains("Sprite folder 'Sprites/Nowhere' not found"));
  EXPECT_TRUE(log.Contains("Sprite 'Sprites/Good/Nothing' not found"));
  try {
    ui->LoadAllSprites("Sprites/Broken");
    // Reached only if nothing was thrown. FAIL records the failure and returns from the test, so
    // the handler below does not see it.
    FAIL() << "a broken sprites.json must not load";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Broken/sprites.json: sprite 'X' border: expected a list of 4 numbers"),
              std::string::npos)
        << e.what();
  }
}

TEST(GameSprites, EveryAtlasFolderOfTheInterfaceHasItsPictures) {
  Engine engine(Options(TOLVAR_TEST_ASSETS));
  UiSystem& ui = EnableInterface(engine);
  struct Case {
    const char* folder;
    std::vector<std::string> names;
  } cases[] = {
      {"Sprites/Tolvar2Icons", {"DesertEagle", "Magnum", "Remington", "AK47", "Rpg", "Grenade", "Infinity"}},
      {"Sprites/Tolvar2Targets",
       {"Tolvar", "Traffic", "Tank", "MammothTank", "Turret", "MissileTurret", "Helicopter", "Apache", "F22"}},
      {"Sprites/Tolvar2Crosshairs",
       {"DefaultOn", "DefaultOff", "SubMachineGunOn", "ShotgunOff", "RocketLauncherOn", "MiniGunOff"}},
      {"Sprites/Tolvar2Interface",
       {"Hit1", "Hit2", "Hit3", "DoubleKill", "TripleKill", "MultiKill", "UltraKill", "GodLikeKill"}},
      {"Sprites/Tolvar2Options", {"Windowed", "Fullscreen", "QualityHigh", "QualityMedium", "QualityLow"}},
      {"Sprites/Tolvar2Achievements", {"Achievement1", "Achievement7"}},
      {"Sprites/Tolvar2ShopItems", {"ShopItem1", "ShopItem12"}},
      {"Sprites/Tolvar2MinimapIcons",
       {"MinimapIconTarget", "MinimapIconSafe", "MinimapIconColdOne", "MinimapIconGetter"}},
  };
  for (const Case& c : cases) {
    auto all = ui.LoadAllSprites(c.folder);
    for (const std::string& name : c.names) {
      // Order does not matter and a folder may hold more than the listed names. EXPECT lets the
      // loop go on, so one run reports each absent name.
      bool found = std::any_of(all.begin(), all.end(), [&](const auto& s) { return s->name == name; });
      EXPECT_TRUE(found) << c.folder << " has no " << name;
    }
  }
  // Stretchable pictures carry their borders.
  EXPECT_TRUE(ui.LoadSprite("Sprites/Tolvar2Interface/Button")->hasBorder());
}
