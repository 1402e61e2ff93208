#pragma once
// The in-level HUD's side of a pick-up or a kill announcement: what it credits. Cash and valuables go
// to the player's cash (doubled once the shop's cash doubler is bought), score to the level's score,
// an explosive to the carried explosive's ammunition, the hidden package counts as found; the entry's
// sound plays. What the HUD shows is drawn elsewhere.
#include <string>
#include <string_view>

#include "core/utilities/Seam.h"

namespace tolvar {

class GamePanel {
 public:
  GamePanel() = delete;

  inline static int score = 0;  // the level's score so far
  inline static bool hiddenPackage = false;
  inline static int cashMultiplier = 1;

  // The carried explosive takes one more load of ammunition (AddExplosiveLoad in the game).
  inline static Seam<void()> addExplosiveAmmo{"Explosive.AddAmmo"};
  // The running mission's score and hidden package: what the HUD credits counts for the mission.
  inline static Seam<void(int score)> addMissionScore{"GamePanel.addMissionScore"};
  inline static Seam<void()> foundHiddenPackage{"GamePanel.foundHiddenPackage"};

  // At level start: no score, no package, the cash doubler read from the shop.
  static void Initialize();
  // Credits the announcement of that name (a shared "PickUps" entry) with `value` as the kinds want.
  static void PickUp(const std::string& pickUpName, int value = 0);
  static void AddCash(int amount);
  // The hero's explosive gets the ammunition its kind starts with (the shared "Explosives" entry's
  // "ammo") once more; nothing when he carries none.
  static void AddExplosiveLoad();
  // Installs PickUp into the pick-ups' seam and AddExplosiveLoad into addExplosiveAmmo.
  static void Install();
};

}  // namespace tolvar
