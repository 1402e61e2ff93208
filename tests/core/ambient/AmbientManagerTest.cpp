// Lighting styles from the shared data applied to the render settings.
#include <gtest/gtest.h>

#include "core/CoreTestSupport.h"
#include "core/ambient/AmbientManager.h"
#include "core/data/DataError.h"
#include "core/data/TextLoader.h"
#include "core/startup/Data.h"
#include "platform/base/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace tolvar {
namespace {

// Applies named lighting styles through AmbientManager and compares the manager's class-wide
// fields with the render settings they end up in. The styles travel as text through TextLoader
// into Data::Shared, where SetAmbientStyle looks them up by name. Both the manager and the
// dictionary are class-wide, so each test resets that state before loading its styles. Two entries
// below are broken on purpose: NoDensity lacks #FD, and IntDistance writes #FSD as the integer 1
// where a float is wanted.
constexpr const char* kStyles =
    "AmbientStyle_Begin\n"
    "  Level1 [#ALC: [128, 135, 153], #FC: [189, 204, 222, 200], #FSD: 120.0, #FED: 560.0, #FD: 0.0025]\n"
    "  Dusk [#ALC: [0.5, 0.2, 0.1], #FC: [0.1, 0.2, 0.3], #FSD: 10.0, #FED: 90.0, #FD: 0.01]\n"
    "  NoDensity [#ALC: [1, 2, 3], #FC: [4, 5, 6], #FSD: 1.0, #FED: 2.0]\n"
    "  IntDistance [#ALC: [1, 2, 3], #FC: [4, 5, 6], #FSD: 1, #FED: 2.0, #FD: 0.5]\n"
    "AmbientStyle_End\n";

class AmbientManagerTest : public ::testing::Test {
 protected:
  AmbientManagerTest() {
    testing::FreshCoreState();
    TextLoader::LoadText(kStyles, Data::Shared);
    render = &eng::EnableRendering(engine);
  }
  eng::RenderSettings& settings() { return render->settings(); }

  eng::Engine engine;
  eng::RenderSystem* render = nullptr;
};

// Fog is first switched on in another mode, so the later checks prove that the call wrote both
// fields. The distances and density are still filled in while fog is off.
TEST_F(AmbientManagerTest, Level1SetsAmbientLightAndLeavesLinearFogSetUpButOff) {
  settings().fog = true;
  settings().fogMode = eng::FogMode::Exponential;
  AmbientManager::SetAmbientStyle("Level1");

  EXPECT_EQ(AmbientManager::ambientStyleString(), "Level1");
  // A colour with three parts gets alpha 255, while a fourth part, 200 in the fog colour, is kept.
  EXPECT_EQ(AmbientManager::ambientColor(), Color32(128, 135, 153, 255));
  EXPECT_EQ(AmbientManager::fogColor(), Color32(189, 204, 222, 200));
  EXPECT_EQ(AmbientManager::fogDensity(), 0.0025f);
  EXPECT_EQ(AmbientManager::ambientStyle.At("FED").f(), 560.0f);

  EXPECT_EQ(settings().ambientLight, eng::Color::FromBytes(128, 135, 153));
  EXPECT_EQ(settings().fogColor, eng::Color::FromBytes(189, 204, 222, 200));
  EXPECT_FALSE(settings().fog);
  EXPECT_EQ(settings().fogMode, eng::FogMode::Linear);
  EXPECT_EQ(settings().fogStartDistance, 120.0f);
  EXPECT_EQ(settings().fogEndDistance, 560.0f);
  EXPECT_EQ(settings().fogDensity, 0.0025f);
}

TEST_F(AmbientManagerTest, FloatColoursRoundToTheNearestByte) {
  AmbientManager::SetAmbientStyle("Dusk");
  // Float parts are scaled by 255 and rounded, where truncation would give 127 and 25. The fog's
  // 0.3 becomes 76.5 and then 77.
  EXPECT_EQ(AmbientManager::ambientColor(), Color32(128, 51, 26, 255));  // 127.5, 51, 25.5
  EXPECT_EQ(AmbientManager::fogColor(), Color32(26, 51, 77, 255));
  EXPECT_EQ(settings().ambientLight, eng::Color::FromBytes(128, 51, 26));
}

TEST_F(AmbientManagerTest, ABrokenStyleIsADataErrorThatChangesNothing) {
  AmbientManager::SetAmbientStyle("Level1");
  // A copy, because settings() returns a reference that would otherwise be compared with itself.
  const eng::RenderSettings before = settings();
  struct Case {
    const char* style;
    const char* message;
  };
  const Case cases[] = {
      {"Level9", "[AmbientManager] Shared \"AmbientStyle\" entry \"Level9\": No entry \"Level9\" in the dictionary"},
      {"NoDensity", "[AmbientManager] Shared \"AmbientStyle\" entry \"NoDensity\": No entry \"FD\" in the dictionary"},
      {"IntDistance", "[AmbientManager] Shared \"AmbientStyle\" entry \"IntDistance\": Got uninitialized float"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    try {
      AmbientManager::SetAmbientStyle(c.style);
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(AmbientManager::ambientStyleString(), "Level1");
    EXPECT_EQ(AmbientManager::fogDensity(), 0.0025f);
    EXPECT_EQ(settings().ambientLight, before.ambientLight);
    // NoDensity has a valid #FED of 2.0, so a style written field by field before the error would
    // show here as 2 instead of 560.
    EXPECT_EQ(settings().fogEndDistance, before.fogEndDistance);
  }
}

TEST_F(AmbientManagerTest, TheGamesStylesAllApply) {
  // The fixture text defines Level1 too, so it is emptied out to make sure the game's own entry is
  // tested.
  Data::Shared = Dictionary{};
  TextLoader::LoadText(testing::ReadFile(testing::kAssets / "Data/Shared.txt"), Data::Shared);
  for (const char* style : {"Level1", "Level3", "Level6"}) {
    SCOPED_TRACE(style);
    EXPECT_NO_THROW(AmbientManager::SetAmbientStyle(style));
    EXPECT_EQ(AmbientManager::ambientStyleString(), style);
    // Linear fog needs its start below its end.
    EXPECT_LT(settings().fogStartDistance, settings().fogEndDistance);
  }
}

// Does not use the fixture, whose constructor enables rendering. The style must still reach the
// manager's own fields.
TEST(AmbientManagerWithoutRenderingTest, KeepsTheStyleAndSaysSo) {
  testing::FreshCoreState();
  TextLoader::LoadText(kStyles, Data::Shared);
  eng::Engine engine;
  eng::LogCapture log;
  AmbientManager::SetAmbientStyle("Level1");
  EXPECT_EQ(AmbientManager::ambientColor(), Color32(128, 135, 153, 255));
  EXPECT_TRUE(log.Contains("[AmbientManager] No render system"));
}

}  // namespace
}  // namespace tolvar
