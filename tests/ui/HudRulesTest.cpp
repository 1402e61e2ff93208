// The HUD's rules by name: crosshairs, portraits, streak awards, the touch set per vehicle, the
// notifications' colours and the cash text.
#include <gtest/gtest.h>

#include "ui/hud/HudRules.h"

namespace tolvar::hud {
namespace {

// On foot the vehicle name is empty and the weapon alone picks the style. In a vehicle the weapon
// has no say: the same AK47 reads "MiniGun" in a Tank and nothing in a SportsCar. An empty style
// is the expected answer for bare fists and for the two vehicles here without a gun.
TEST(HudRules, TheCrosshairFollowsTheWeaponOnFootAndTheGunOfAVehicle) {
  struct Case {
    const char* weapon;
    bool inVehicle;
    const char* vehicle;
    const char* style;
  };
  const Case cases[] = {
      {"DesertEagle", false, "", "Default"},   {"Magnum", false, "", "Default"},
      {"AK47", false, "", "SubMachineGun"},    {"Remington", false, "", "Shotgun"},
      {"Rpg", false, "", "RocketLauncher"},    {"Fists", false, "", ""},
      {"AK47", true, "Tank", "MiniGun"},       {"AK47", true, "Apache", "MiniGun"},
      {"AK47", true, "F22", "MiniGun"},        {"AK47", true, "SportsCar", ""},
      {"DesertEagle", true, "TrafficVan", ""},
  };
  for (const Case& c : cases) {
    // The trace carries both inputs, because a failed comparison would print only the two styles.
    SCOPED_TRACE(std::string(c.weapon) + " / " + c.vehicle);
    EXPECT_EQ(CrosshairStyle(c.weapon, c.inVehicle, c.vehicle), c.style);
  }
}

// The first argument of PortraitName says whether the hero is in a vehicle. When it is false the
// vehicle's name must be ignored, so "Tank" still gives the hero's own portrait. A longer name
// shrinks to its family, as TrafficTaxi does to Traffic, while Tank stays as it is.
TEST(HudRules, PortraitsAndTargetIconsFallBackToTheirFamily) {
  EXPECT_EQ(PortraitName(false, "Tank"), "Tolvar");
  EXPECT_EQ(PortraitName(true, "Tank"), "Tank");
  EXPECT_EQ(PortraitName(true, "TrafficTaxi"), "Traffic");
  EXPECT_EQ(TargetIconName("EnemySuit"), "Enemy");
  EXPECT_EQ(TargetIconName("TrafficLight"), "Traffic");
  EXPECT_EQ(TargetIconName("Tank"), "Tank");
}

// Below five kills an award replaces the smaller one, so 3 kills give TripleKill alone. From five
// on they add up. The rows 9 and 10, and 24 and 25, stand on both sides of a threshold, so a limit
// moved by one fails here.
TEST(HudRules, AStreakAwardsByItsLength) {
  struct Case {
    int kills;
    std::vector<std::string> awards;
  };
  const Case cases[] = {
      {0, {}},
      {1, {"OneKill"}},
      {2, {"DoubleKill"}},
      {3, {"TripleKill"}},
      {5, {"MultiKill"}},
      {9, {"MultiKill"}},
      {10, {"MultiKill", "UltraKill"}},
      {11, {"MultiKill", "UltraKill"}},
      {24, {"MultiKill", "UltraKill"}},
      {25, {"MultiKill", "UltraKill", "GodLikeKill"}},
  };
  // The vectors are compared element by element, so the order of the awards counts as well as
  // their number.
  for (const Case& c : cases) EXPECT_EQ(KillStreakAwards(c.kills), c.awards) << c.kills << " kills";
}

// The first two rows differ only in canJump, and only the jump button follows it. In a vehicle
// canJump has no effect: the Apache row passes false and still expects jump to be true.
TEST(HudRules, TheTouchSetFitsTheHerosState) {
  struct Case {
    bool inVehicle;
    const char* vehicle;
    bool canJump;
    TouchButtonSet set;
  };
  // An empty optional is a third answer beside show and hide. It equals only another empty
  // optional, so a rule that returned false where a row says keep would fail.
  const std::optional<bool> keep;
  const Case cases[] = {
      {false, "", true, {false, false, false, false, true, true}},
      {false, "", false, {false, false, false, false, false, true}},
      {true, "MammothTank", true, {true, true, keep, false, false, false}},
      {true, "Tank", true, {true, keep, keep, false, false, false}},
      {true, "Turret", true, {true, keep, keep, false, false, false}},
      {true, "MissileTurret", true, {true, keep, keep, false, false, false}},
      {true, "F22", true, {true, true, keep, true, true, false}},
      {true, "Apache", false, {true, true, keep, true, true, false}},
      {true, "Helicopter", true, {true, keep, keep, true, true, false}},
      // A car hides crouch, jump and bullet time and shows the drift button.
      {true, "SportsCar", true, {keep, keep, true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vehicle);
    const TouchButtonSet got = TouchButtonsFor(c.inVehicle, c.vehicle, c.canJump);
    // Compared field by field, so that a failure names the button that is wrong.
    EXPECT_EQ(got.primaryFire, c.set.primaryFire);
    EXPECT_EQ(got.secondaryFire, c.set.secondaryFire);
    EXPECT_EQ(got.drift, c.set.drift);
    EXPECT_EQ(got.crouch, c.set.crouch);
    EXPECT_EQ(got.jump, c.set.jump);
    EXPECT_EQ(got.tolvarTime, c.set.tolvarTime);
  }
}

// Alpha has to take part: without it kClear, whose colour channels are all 1, would pass for an
// opaque white.
bool Same(eng::Color a, eng::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Only the five streak awards carry an icon, and it has the award's own name. The other rows
// expect an empty icon. The description's shadow is clear except for Headshot and HiddenPackage,
// where it is black.
TEST(HudRules, EachAnnouncementHasItsColoursAndIcon) {
  using namespace colours;
  struct Case {
    const char* name;
    eng::Color header, headerShadow, descriptionShadow;
    const char* icon;
  };
  const Case cases[] = {
      {"DoubleKill", kWhite, kGrey, kClear, "DoubleKill"},
      {"TripleKill", kOrange, kRed, kClear, "TripleKill"},
      {"MultiKill", kRed, kPink, kClear, "MultiKill"},
      {"UltraKill", kPink, kPurple, kClear, "UltraKill"},
      {"GodLikeKill", kPurple, kBlack, kClear, "GodLikeKill"},
      {"Headshot", kBlack, kRed, kBlack, ""},
      {"GadgetBonus", kOrange, kYellow, kClear, ""},
      {"Magnet", kOrange, kYellow, kClear, ""},
      {"Rpg", kBlue, kWhite, kClear, ""},
      {"Weapon", kBlue, kWhite, kClear, ""},
      {"Explosive", kRed, kBlack, kClear, ""},
      {"HealthBig", kRed, kBlack, kClear, ""},
      {"CashBriefcase", kGreen, kBlack, kClear, ""},
      {"Silver", kGrey, kWhite, kClear, ""},
      {"Gold", kYellow, kWhite, kClear, ""},
      {"Ruby", kPureRed, kRed, kClear, ""},
      {"Diamond", kBlue, kWhite, kClear, ""},
      {"ColdOne", kGreen, kWhite, kClear, ""},
      {"HiddenPackage", kYellow, kPurple, kBlack, ""},
      {"SkinTommy", kWhite, kClear, kClear, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NotificationStyle s = NotificationStyleOf(c.name);
    EXPECT_TRUE(Same(s.header, c.header));
    EXPECT_TRUE(Same(s.headerShadow, c.headerShadow));
    EXPECT_TRUE(Same(s.descriptionShadow, c.descriptionShadow));
    EXPECT_EQ(s.icon, c.icon);
  }
  // Clear is white that cannot be seen, not black.
  EXPECT_TRUE(Same(kClear, eng::Color(1, 1, 1, 0)));
}

// 999 and 1000 lie on the two sides of the first separator, and 1234567 needs two of them. Zero
// must still read as a number, not as an empty text.
TEST(HudRules, CashReadsWithThousandsSeparators) {
  EXPECT_EQ(CashText(0), "$0");
  EXPECT_EQ(CashText(999), "$999");
  EXPECT_EQ(CashText(1000), "$1,000");
  EXPECT_EQ(CashText(1234567), "$1,234,567");
}

}  // namespace
}  // namespace tolvar::hud
