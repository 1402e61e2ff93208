#pragma once
// What the player owns from the shop. Ownership is the list of bought item names kept in the player's
// progress (GameData::boughtShopItems), so a restored save owns what it owned before.
#include <string_view>

namespace tolvar {

class ShopItemManager {
 public:
  ShopItemManager() = delete;

  // True when the item of that name ("ShopItem1".."ShopItem12") has been bought.
  static bool IsBought(std::string_view shopItem);
};

}  // namespace tolvar
