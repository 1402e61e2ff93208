#include "combat/weapons/WeaponManager.h"

#include <algorithm>

#include "economy/ShopItemManager.h"

namespace tolvar {

void WeaponManager::Initialize() {
  rapidFire = false;
  availableWeapons.assign(kWeaponNames.begin(), kWeaponNames.end());
  // One pistol only: the Magnum replaces the pistol once it is bought.
  const std::string_view unused = ShopItemManager::IsBought("ShopItem11") ? "DesertEagle" : "Magnum";
  std::erase(availableWeapons, std::string(unused));
}

std::optional<WeaponManager::WEAPONS> WeaponManager::ParseWeapon(std::string_view name) {
  const auto found = std::find(kWeaponNames.begin(), kWeaponNames.end(), name);
  if (found == kWeaponNames.end()) return std::nullopt;
  return static_cast<WEAPONS>(found - kWeaponNames.begin());
}

}  // namespace tolvar
