// The hero's weapon slots: switching forwards and backwards on both platforms, picking up a weapon
// already owned, and a weapon in hand running dry.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HeroFixture.h"
#include "platform/base/Log.h"

namespace tolvar::testing {
namespace {

TEST_F(HeroFixture, TheHeroStartsWithThePistolInTheFirstOfFourSlots) {
  Tolvar& hero = Hero();
  ASSERT_EQ(hero.availableWeapons, (std::vector<std::string>{"DesertEagle", "Remington", "AK47", "Rpg"}));
  // The lines below index slots 0 to 3, so a wrong size has to end the test here, which ASSERT
  // does and EXPECT would not.
  ASSERT_EQ(hero.weapons.size(), 4u);
  EXPECT_EQ(hero.currentWeapon, WeaponManager::WEAPONS::DesertEagle);
  ASSERT_NE(hero.weapon, nullptr);
  EXPECT_EQ(hero.weapon, hero.weapons[0].get());
  EXPECT_TRUE(hero.weapon->initialized);
  EXPECT_EQ(hero.amountOfWeapons, 1);
  // An empty slot still holds a Weapon object, with type "None" and not initialized. The type can
  // therefore be read without a null check.
  for (int slot = 1; slot < 4; ++slot) {
    EXPECT_EQ(hero.weapons[slot]->type, "None") << slot;
    EXPECT_FALSE(hero.weapons[slot]->initialized) << slot;
  }
  EXPECT_EQ(Scripts::tolvar.get(), &hero);
}

TEST_F(HeroFixture, WeaponSwitchingFollowsTheOwnedSlots) {
  enum Op { Next, Previous };
  // Each row arms a hero, makes one switch and destroys him again. From slot 3 of {0, 1, 3}, next
  // stays at 3 on desktop but wraps to 0 on phones, while previous from slot 0 stays put on both.
  // The sound is expected only where the slot changes.
  struct Case {
    const char* what;
    std::vector<int> owned;
    int current;
    bool mobile;
    Op op;
    int target;
    bool sound;
  };
  const std::vector<Case> cases = {
      {"only the pistol, next on desktop", {0}, 0, false, Next, 0, false},
      {"only the pistol, next on phones", {0}, 0, true, Next, 0, false},
      {"previous from the first slot", {0, 1, 2, 3}, 0, false, Previous, 0, false},
      {"previous from the first slot on phones", {0, 1, 2, 3}, 0, true, Previous, 0, false},
      {"next skips empty slots", {0, 2}, 0, false, Next, 2, true},
      {"next from the last slot on desktop stays", {0, 1, 3}, 3, false, Next, 3, false},
      {"next from the last slot on phones wraps", {0, 1, 3}, 3, true, Next, 0, true},
      {"next on phones without wrapping", {0, 2, 3}, 2, true, Next, 3, true},
      {"next on desktop with nothing above", {0, 1, 2}, 2, false, Next, 2, false},
      {"previous to the slot below", {0, 1, 2, 3}, 2, false, Previous, 1, true},
      {"previous skips empty slots", {0, 3}, 3, false, Previous, 0, true},
      {"previous does not wrap on phones", {0, 1, 3}, 1, true, Previous, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tolvar& hero = Hero();
    Arm(hero, c.owned, c.current);
    GameData::mobile = c.mobile;
    // Silence whatever arming the hero may have played, so that the count below belongs to this
    // one switch.
    Scripts::audioManager->StopAllSFX();
    Weapon* before = hero.weapon;
    if (c.op == Next) {
      hero.NextWeapon();
    } else {
      hero.PreviousWeapon();
    }
    EXPECT_EQ(hero.currentSlot(), c.target);
    EXPECT_EQ(hero.weapon, hero.weapons[c.target].get());
    EXPECT_EQ(Played("TolvarSwitchWeapon"), c.sound ? 1 : 0);
    // In rows that stay in the same slot, before and hero.weapon are one object, and the two
    // animator checks would contradict each other. They run only after a real change.
    if (hero.weapon != before) {
      EXPECT_TRUE(hero.animator->GetBool(hero.weapon->type)) << "the new weapon is held";
      EXPECT_FALSE(hero.animator->GetBool(before->type)) << "the old one is put away";
    }
    // The platform flag is static and outlives the hero, so it goes back to desktop before the
    // next row builds one.
    GameData::mobile = false;
    // The before pointer leads into this hero's slots, so nothing may read it after this line.
    engine_->DestroyImmediate(hero.gameObject());
  }
}

TEST_F(HeroFixture, PickingUpAWeaponAlreadyOwnedAddsOneMagazineAndDoesNotSwitch) {
  Tolvar& hero = Hero();
  Arm(hero, {0, 2}, 0);
  // The magazine size is read from the shared data, so the test keeps holding when the weapon's
  // numbers are tuned.
  const int magazine = Data::Shared["Weapons"].d()["AK47"].d()["Ammo"].i();
  Weapon* rifle = hero.weapons[2].get();
  // Starting from 5 tells adding from refilling: a refill would end at the magazine size, an added
  // magazine ends at 5 more.
  rifle->ammo = 5;
  Scripts::audioManager->StopAllSFX();
  hero.AddWeapon("AK47");
  EXPECT_EQ(rifle->ammo, 5 + magazine);
  EXPECT_EQ(hero.weapons[2].get(), rifle) << "the same gun, not a new one";
  EXPECT_EQ(hero.currentSlot(), 0);
  EXPECT_EQ(hero.amountOfWeapons, 2);
  EXPECT_EQ(Played("TolvarSwitchWeapon"), 0);
}

TEST_F(HeroFixture, ANewWeaponIsTakenInHandAndCounted) {
  Tolvar& hero = Hero();
  hero.AddWeapon("Rpg");
  // "Rpg" is the fourth name in availableWeapons, so it lands in slot 3. The hero began with the
  // pistol alone, which makes the count go from 1 to 2.
  EXPECT_EQ(hero.currentWeapon, WeaponManager::WEAPONS::Rpg);
  EXPECT_EQ(hero.weapon, hero.weapons[3].get());
  EXPECT_TRUE(hero.weapon->initialized);
  EXPECT_EQ(hero.amountOfWeapons, 2);
  EXPECT_EQ(Played("TolvarSwitchWeapon"), 1);
  hero.AddWeapon("Magnum");  // no slot while the pistol of the first slot is the other one
  EXPECT_EQ(hero.amountOfWeapons, 2);
}

TEST_F(HeroFixture, AnEmptyWeaponIsThrownAwayButTheEmptyPistolStaysInHand) {
  Tolvar& hero = Hero();
  // Three weapons are emptied one after another: slot 3 falls to slot 1, as slot 2 is not owned,
  // then slot 1 falls to slot 0. The count goes 3, 2, 1 and stops there.
  Arm(hero, {0, 1, 3}, 3);
  hero.weapon->ammo = 0;
  Frames(1);
  EXPECT_EQ(hero.currentSlot(), 1) << "down to the highest owned slot below";
  EXPECT_EQ(hero.weapons[3]->type, "None");
  EXPECT_EQ(hero.amountOfWeapons, 2);

  hero.weapon->ammo = 0;
  Frames(1);
  EXPECT_EQ(hero.currentSlot(), 0);
  Weapon* pistol = hero.weapon;
  pistol->ammo = 0;
  // With unlimited ammo an empty pistol would mean nothing, and the checks below would pass
  // without proving anything.
  ASSERT_FALSE(pistol->unlimitedAmmo);
  // Several frames are run because the empty pistol is still in hand on each of them, and it must
  // survive more than the first.
  Frames(3);
  EXPECT_EQ(hero.weapon, pistol) << "the pistol has no weapon below it and stays in hand";
  EXPECT_EQ(hero.currentWeapon, WeaponManager::WEAPONS::DesertEagle);
  EXPECT_EQ(hero.weapons[0]->type, "DesertEagle");
  EXPECT_TRUE(pistol->initialized);
  EXPECT_EQ(hero.amountOfWeapons, 1);
  hero.AddWeapon("DesertEagle");
  EXPECT_GT(pistol->ammo, 0) << "a pick-up refills it";
}

}  // namespace
}  // namespace tolvar::testing

namespace tolvar::testing {
namespace {

// A gadget kind that counts what the hero asks of it.
class CountingGadget : public Gadget {
 public:
  // The counters are static because the gadget is built inside the registered factory, where the
  // test has no object to ask. They live as long as the process, and the exact counts below start
  // from zero.
  inline static int made = 0, initialized = 0, resets = 0;
  CountingGadget() { ++made; }
  void InitializeSpecific(CharacterData& data, std::vector<std::unique_ptr<Weapon>>& weapons) override {
    (void)data;
    // This check runs while the hero is setting the gadget up, so it shows that the four slots
    // exist by then and not merely afterwards.
    EXPECT_EQ(weapons.size(), 4u);
    ++initialized;
  }
  void ResetGadget() override { ++resets; }
};

TEST_F(HeroFixture, AGadgetPickedUpAgainIsResetAndAnUnknownKindMakesNothing) {
  // The kind has to be registered before the hero asks for it by name, as the name is all that
  // AddGadget receives.
  Gadget::RegisterKind("CountingGadget", [] { return std::make_unique<CountingGadget>(); });
  Tolvar& hero = Hero();
  hero.AddGadget("CountingGadget");
  ASSERT_EQ(hero.gadgets.size(), 1u);
  // CountingGadget sets no type of its own, so the match shows that the name was filled in on the
  // way from AddGadget.
  EXPECT_EQ(hero.gadgets[0]->type, "CountingGadget");
  EXPECT_EQ(CountingGadget::initialized, 1);
  // Switched off first, so that the second pick-up has something to switch on again. Together with
  // one reset and still one object made, this shows the owned gadget being reused.
  hero.gadgets[0]->SetGadgetActive(false);
  hero.AddGadget("CountingGadget");
  EXPECT_EQ(hero.gadgets.size(), 1u) << "the one owned, not a second";
  EXPECT_EQ(CountingGadget::made, 1);
  EXPECT_EQ(CountingGadget::resets, 1);
  EXPECT_TRUE(hero.gadgets[0]->gadgetActive);

  eng::LogCapture log;
  // Asked for twice on purpose: neither call may add a gadget, and the second must not repeat the
  // log line.
  hero.AddGadget("NoSuchGadget");
  hero.AddGadget("NoSuchGadget");
  EXPECT_EQ(hero.gadgets.size(), 1u);
  EXPECT_EQ(log.Count("\"NoSuchGadget\""), 1) << "said once";
}

}  // namespace
}  // namespace tolvar::testing
