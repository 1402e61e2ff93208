// The player's weapon slots and the rapid-fire switch at level start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/weapons/Weapon.h"
#include "combat/weapons/WeaponManager.h"
#include "core/progress/GameData.h"

namespace tolvar {
namespace {

// ShopItem11 replaces the pistol in the first slot and does not add a fifth one. ShopItem1 is
// bought as well in one case and leaves the slots alone.
TEST(WeaponManagerTest, LevelStartListsOnePistolThenTheThreeLongGuns) {
  struct Case {
    std::vector<std::string> bought;
    std::vector<std::string> slots;
  };
  const Case cases[] = {
      {{}, {"DesertEagle", "Remington", "AK47", "Rpg"}},
      {{"ShopItem1"}, {"DesertEagle", "Remington", "AK47", "Rpg"}},
      {{"ShopItem11"}, {"Magnum", "Remington", "AK47", "Rpg"}},
  };
  for (const Case& c : cases) {
    GameData::boughtShopItems = c.bought;
    // The switch and the list start out wrong on purpose, so Initialize has to overwrite both.
    // Appending to the leftover list would give five slots.
    WeaponManager::rapidFire = true;
    WeaponManager::availableWeapons = {"Rpg"};  // left over from the last level
    WeaponManager::Initialize();
    EXPECT_EQ(WeaponManager::availableWeapons, c.slots) << c.bought.size();
    EXPECT_FALSE(WeaponManager::rapidFire);
  }
  // These tests have no fixture to clean up, so the statics are cleared by hand for whatever runs
  // next.
  GameData::boughtShopItems.clear();
  WeaponManager::availableWeapons.clear();
}

TEST(WeaponManagerTest, KindsAndTheirNamesGoBothWays) {
  // The values 0 to 4 cover the five kinds, and each must come back from its name unchanged.
  for (int i = 0; i < 5; ++i) {
    const auto kind = static_cast<WeaponManager::WEAPONS>(i);
    EXPECT_EQ(WeaponManager::ParseWeapon(WeaponManager::WeaponName(kind)), kind) << i;
  }
  EXPECT_EQ(WeaponManager::WeaponName(WeaponManager::WEAPONS::Magnum), "Magnum");
  EXPECT_FALSE(WeaponManager::ParseWeapon("None").has_value());
  // Names are matched with their exact case.
  EXPECT_FALSE(WeaponManager::ParseWeapon("ak47").has_value());
}

TEST(WeaponManagerTest, EveryWeaponClassIsMadeByItsNameAndNothingElseIs) {
  for (const char* name : {"Weapon", "DesertEagle", "Magnum", "Remington", "AK47", "Rpg", "EnemyWeapon"}) {
    auto weapon = Weapon::Create(name);
    ASSERT_NE(weapon, nullptr) << name;
    EXPECT_EQ(weapon->className(), name);
    // Made, not set up: an empty slot.
    EXPECT_EQ(weapon->type, "None");
    EXPECT_FALSE(weapon->initialized);
    EXPECT_FALSE(weapon->ready());
  }
  // An unknown name gives a null pointer, so callers that take names from data must check the
  // result.
  EXPECT_EQ(Weapon::Create("Shotgun"), nullptr);
  EXPECT_EQ(Weapon::Create(""), nullptr);
}

}  // namespace
}  // namespace tolvar
