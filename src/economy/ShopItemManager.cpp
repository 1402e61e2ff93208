/*
 * Answers ownership by searching the bought names for an exact, case-sensitive match.
 */
#include "economy/ShopItemManager.h"

#include <algorithm>

#include "core/progress/GameData.h"

namespace tolvar {

bool ShopItemManager::IsBought(std::string_view shopItem) {
  const auto& bought = GameData::boughtShopItems;
  return std::find(bought.begin(), bought.end(), shopItem) != bought.end();
}

}  // namespace tolvar
