// The game's layer table as the build knows it, against the one scenes load, and its masks.
#include "core/utilities/GameLayers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/Layers.h"

namespace tolvar {
namespace {

// Loads the layer settings from the test assets and compares them with the names and masks
// compiled into the game. The destructor resets the table because it is static and would otherwise
// carry over into other tests. A layer moved in the settings fails the name check, and the mask
// check too if a mask uses it.
class GameLayersTest : public ::testing::Test {
 protected:
  GameLayersTest() { eng::Layers::Load(std::string(TOLVAR_TEST_ASSETS) + "/Settings/Layers.json"); }
  ~GameLayersTest() override { eng::Layers::Reset(); }
};

TEST_F(GameLayersTest, TheBuildsTableIsTheOneScenesLoad) {
  for (int layer = 0; layer < eng::Layers::kCount; ++layer) {
    EXPECT_EQ(eng::Layers::LayerToName(layer), kGameLayerNames[layer]) << "layer " << layer;
  }
}

TEST_F(GameLayersTest, TheMasksKeepTheirValuesAndAgreeWithTheLoadedTable) {
  // Each mask is held against a fixed number and one built from names: 24577 is 1 + 8192 + 16384,
  // bits 0, 13 and 14.
  const struct {
    const char* what;
    uint32_t mask, value, loaded;
  } cases[] = {
      {"shots and aiming", kShotLayerMask, 60417,
       eng::Layers::GetMask({"Default", "Tolvar", "Enemies", "Buildings", "Destructibles", "Vehicles"})},
      {"ground and camera obstacles", kGroundLayerMask, 24577,
       eng::Layers::GetMask({"Default", "Buildings", "Destructibles"})},
      {"vehicles in reach", kVehicleReachLayerMask, 0xC000, eng::Layers::GetMask({"Destructibles", "Vehicles"})},
      {"missile homing", kMissileHomingLayerMask, (1u << 10) | (1u << 14) | (1u << 15),
       eng::Layers::GetMask({"Tolvar", "Destructibles", "Vehicles"})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.mask, c.value) << c.what;
    EXPECT_EQ(c.mask, c.loaded) << c.what;
  }
}

}  // namespace
}  // namespace tolvar
