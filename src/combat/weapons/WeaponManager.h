#pragma once
// The weapon kinds the player can own, in slot order, and the rapid-fire switch of the gadget.
#include <string>
#include <vector>

namespace tolvar {

class WeaponManager {
 public:
  WeaponManager() = delete;

  enum class WEAPONS { DesertEagle = 0, Magnum = 1, Remington = 2, AK47 = 3, Rpg = 4 };

  // The player's four kinds in slot order: the pistol ("Magnum" once "ShopItem11" is bought, else
  // "DesertEagle"), "Remington", "AK47", "Rpg".
  inline static std::vector<std::string> availableWeapons;
  inline static bool rapidFire = false;

  // At level start: rapid fire off and the four kinds for this player.
  static void Initialize();
};

}  // namespace tolvar
