// What the HUD credits for an announcement: cash (doubled by the shop's cash doubler), score, the
// explosive's ammunition and the hidden package, with the entry's sound; and a pick-up collected in
// the world reaching it through the pick-ups' seam.
#include <gtest/gtest.h>

#include <algorithm>

#include "combat/hero/HeroFixture.h"
#include "combat/pickups/PickUpManager.h"
#include "platform/base/Log.h"
#include "ui/GamePanel.h"

namespace tolvar::testing {
namespace {

class GamePanelFixture : public HeroFixture {
 protected:
  // The bought items are cleared before Initialize, which derives the cash multiplier from them.
  // The counter is set after Install, because Install puts in the game's own grenade load and
  // would replace it.
  GamePanelFixture() {
    GameData::cash = 0;
    GameData::boughtShopItems.clear();
    GamePanel::Initialize();
    GamePanel::Install();
    GamePanel::addExplosiveAmmo = [this] { ++explosiveLoads; };
    PickUpManager::Initialize();
  }
  ~GamePanelFixture() override {
    // The counter captures this fixture, so it must be unhooked before the fixture is gone.
    GamePanel::addExplosiveAmmo = nullptr;
    PickUpManager::gamePanelPickUp = nullptr;
    GameData::cash = 0;
    GameData::boughtShopItems.clear();
    // Run after the purchases are cleared, so the next test does not inherit a doubled multiplier
    // or a score.
    GamePanel::Initialize();
  }
  int explosiveLoads = 0;
};

struct CreditCase {
  const char* name;
  int value;  // what the caller passes
  int cash;
  int score;
  bool package;
  int explosiveLoads;
  const char* sound;
};

TEST_F(GamePanelFixture, EachAnnouncementCreditsWhatItCarries) {
  const CreditCase cases[] = {
      {"CashSmall", 10, 10, 0, false, 0, "PickUpCash"},
      {"CashBriefcase", 250, 250, 0, false, 0, "PickUpCash"},
      {"Silver", 50, 50, 0, false, 0, "PickUpValuable"},
      {"Gold", 100, 100, 0, false, 0, "PickUpValuable"},
      {"Ruby", 200, 200, 0, false, 0, "PickUpValuable"},
      {"Diamond", 500, 500, 0, false, 0, "PickUpValuable"},
      {"Score", 75, 0, 75, false, 0, "ScoreLarge"},  // the caller's score, not the entry's
      {"Explosive", 50, 0, 50, false, 1, "PickUpAmmo"},
      {"HiddenPackage", 0, 0, 0, true, 0, "PickUpPackage"},
      {"Magnet", 250, 0, 250, false, 0, "PickUpGadget"},
      {"GadgetBonus", 500, 0, 500, false, 0, "PickUpGadget"},
      {"AK47", 150, 0, 150, false, 0, "PickUpWeapon"},
      {"DoubleKill", 100, 0, 100, false, 0, "ScoreLarge"},
      {"HealthBig", 0, 0, 0, false, 0, "PickUpHealth"},
      // A gadget whose name holds "Kill": its value counts once as a gadget and once as a kill.
      {"CashForKills", 0, 0, 500, false, 0, "PickUpGadget"},
  };
  for (const CreditCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameData::cash = 0;
    // Score and the package flag are static; resetting them lets each row state plain totals
    // rather than differences.
    GamePanel::Initialize();
    explosiveLoads = 0;
    // The count of played sounds carries on from row to row, so only the increase of one is
    // checked.
    const int soundsBefore = Played(c.sound);
    GamePanel::PickUp(c.name, c.value);
    EXPECT_EQ(GameData::cash, c.cash);
    EXPECT_EQ(GamePanel::score, c.score);
    EXPECT_EQ(GamePanel::hiddenPackage, c.package);
    EXPECT_EQ(explosiveLoads, c.explosiveLoads);
    EXPECT_EQ(Played(c.sound), soundsBefore + 1);
  }
}

TEST_F(GamePanelFixture, TheCashDoublerDoublesCashButNotScore) {
  GameData::boughtShopItems = {"ShopItem7"};
  // The purchase takes effect only when the panel is initialised again: 50 in cash then becomes
  // 100, while the score of 30 stays 30.
  GamePanel::Initialize();
  EXPECT_EQ(GamePanel::cashMultiplier, 2);
  GamePanel::PickUp("CashBig", 50);
  GamePanel::PickUp("Score", 30);
  EXPECT_EQ(GameData::cash, 100);
  EXPECT_EQ(GamePanel::score, 30);
}

TEST_F(GamePanelFixture, ANameTheDataLacksCreditsNothingAndIsLogged) {
  eng::LogCapture log;
  GamePanel::PickUp("Turnip", 1000);
  EXPECT_EQ(GameData::cash, 0);
  EXPECT_EQ(GamePanel::score, 0);
  // The log names the section as well as the missing entry.
  EXPECT_TRUE(log.Contains("PickUps -> Turnip"));
}

TEST_F(GamePanelFixture, AnExplosivePickUpGivesTheHeroOneMoreLoadOfGrenades) {
  GamePanel::Install();  // the game's own load, not the counter
  Tolvar& hero = Hero();
  ASSERT_NE(hero.explosive, nullptr) << "the content's hero carries grenades";
  const int before = hero.explosive->explosiveData.ammo;
  // The load's size is read from the same data the game uses, so retuning the ammunition does not
  // break the test.
  const int load = Data::Shared["Explosives"].d()[hero.explosive->explosiveData.type].d()["ammo"].i();
  ASSERT_NE(PickUpManager::AddPickUp("Explosive", {0, 0, 0.5f}), nullptr);
  // The pick-up lies half a unit from the origin, and a single frame has to be enough to collect
  // it.
  Frames(1);
  EXPECT_EQ(hero.explosive->explosiveData.ammo, before + load);
  EXPECT_EQ(PickUpManager::collected["Explosive"], 1);
}

TEST_F(GamePanelFixture, CashCollectedInTheStreetIsThePlayersAndCounted) {
  Hero();
  ASSERT_NE(PickUpManager::AddPickUp("CashBig", {0, 0, 0.5f}), nullptr);
  ASSERT_NE(PickUpManager::AddPickUp("CashSmall", {0, 0, -0.5f}), nullptr);
  Frames(2);
  // 50 from CashBig and 10 from CashSmall, with no doubler bought.
  EXPECT_EQ(GameData::cash, 60);
  EXPECT_EQ(PickUpManager::collected["CashBig"], 1);
  EXPECT_EQ(PickUpManager::collected["CashSmall"], 1);
  EXPECT_EQ(Played("PickUpCash"), 2);
}

}  // namespace
}  // namespace tolvar::testing
