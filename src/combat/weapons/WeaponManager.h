#pragma once
// The weapon kinds the player can own, in slot order, and the rapid-fire switch of the gadget.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

class WeaponManager {
 public:
  WeaponManager() = delete;

  enum class WEAPONS { DesertEagle = 0, Magnum = 1, Remington = 2, AK47 = 3, Rpg = 4 };
  // The names of the kinds, in the order of their values.
  static constexpr std::array<std::string_view, 5> kWeaponNames = {"DesertEagle", "Magnum", "Remington", "AK47", "Rpg"};

  // The player's four kinds in slot order: the pistol ("Magnum" once "ShopItem11" is bought, else
  // "DesertEagle"), "Remington", "AK47", "Rpg".
  inline static std::vector<std::string> availableWeapons;
  // Player weapons spend their rate of fire four times as fast while set.
  inline static bool rapidFire = false;

  // At level start: rapid fire off and the four kinds for this player.
  static void Initialize();

  static std::string_view WeaponName(WEAPONS weapon) { return kWeaponNames[static_cast<size_t>(weapon)]; }
  // The kind of that name; nothing for any other name.
  static std::optional<WEAPONS> ParseWeapon(std::string_view name);
};

}  // namespace tolvar
