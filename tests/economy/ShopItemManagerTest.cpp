// Ownership of shop items as the player's progress records it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/progress/GameData.h"
#include "economy/ShopItemManager.h"

namespace tolvar {
namespace {

TEST(ShopItemManagerTest, AnItemIsBoughtExactlyWhenItsNameIsInTheBoughtList) {
  struct Case {
    std::vector<std::string> bought;
    const char* item;
    bool expected;
  };
  const Case cases[] = {
      {{}, "ShopItem1", false},
      {{"ShopItem1"}, "ShopItem1", true},
      {{"ShopItem3", "ShopItem11"}, "ShopItem11", true},
      // Names are whole: one item's name inside another's does not count.
      {{"ShopItem11"}, "ShopItem1", false},
      {{"ShopItem1"}, "ShopItem11", false},
      {{"shopitem1"}, "ShopItem1", false},
  };
  for (const Case& c : cases) {
    GameData::boughtShopItems = c.bought;
    EXPECT_EQ(ShopItemManager::IsBought(c.item), c.expected) << c.item << " of " << c.bought.size();
  }
  GameData::boughtShopItems.clear();
}

}  // namespace
}  // namespace tolvar
