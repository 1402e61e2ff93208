// The hero's part of the report read from a hero built as the level builds him.
#include <gtest/gtest.h>

#include "app/PlayReport.h"
#include "combat/hero/HeroFixture.h"
#include "core/startup/Scripts.h"

namespace tolvar::testing {
namespace {

class PlayReportHero : public HeroFixture {};

// Where he stands, his health, what he carries and holds, his bullet time and the path he walked, as
// the hero and his weapons hold them; none once he is gone.
TEST_F(PlayReportHero, ReadsTheHeroAsHeStands) {
  Tolvar& hero = Hero({3, 0, -4});
  Arm(hero, {0, 1, 2, 3}, 2);
  Frames(3);
  hero.weapons[2]->ammo = 77;
  hero.characterData.health = 64.5f;
  hero.characterData.bulletTimeAsPercentage = 0.25f;
  hero.isInBulletTime = true;
  Tolvar::distanceWalked = 12.5f;

  PlayState state = ReadPlayState(*engine_, 4);
  ASSERT_TRUE(state.hero);
  const HeroReport& report = *state.hero;
  EXPECT_NEAR(report.position.x, hero.transform().position().x, 1e-6);
  EXPECT_NEAR(report.position.z, hero.transform().position().z, 1e-6);
  EXPECT_NEAR(report.position.x, 3, 0.1);
  EXPECT_FLOAT_EQ(report.health, 64.5f);
  EXPECT_EQ(report.state, "onFoot");
  EXPECT_EQ(report.weapon, "AK47");
  ASSERT_EQ(report.ammo.size(), 4u);
  const char* kinds[] = {"DesertEagle", "Remington", "AK47", "Rpg"};
  for (size_t slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(report.ammo[slot].first, kinds[slot]);
    EXPECT_EQ(report.ammo[slot].second, hero.weapons[slot]->ammo) << kinds[slot];
  }
  EXPECT_EQ(report.ammo[2].second, 77);
  EXPECT_FLOAT_EQ(report.bulletTimeMeter, 0.25f);
  EXPECT_TRUE(report.inBulletTime);
  EXPECT_FLOAT_EQ(report.distanceWalked, 12.5f);

  Tolvar::state = Tolvar::State::Dead;
  EXPECT_EQ(ReadPlayState(*engine_, 4).hero->state, "dead");
  Tolvar::state = Tolvar::State::InVehicle;
  EXPECT_EQ(ReadPlayState(*engine_, 4).hero->state, "inVehicle");

  engine_->DestroyImmediate(hero.gameObject());
  EXPECT_FALSE(ReadPlayState(*engine_, 4).hero);
}

// His death removes his component at once; the report still says he is dead and where his body lies,
// with no health and no guns, until he is built again.
TEST_F(PlayReportHero, ADeadHeroIsReportedWhereHisBodyLies) {
  WatchHeroForReport(*engine_);
  Tolvar& hero = Hero({3, 0, -4});
  Arm(hero, {0, 1, 2, 3}, 2);
  Frames(3);
  Tolvar::distanceWalked = 7.5f;
  eng::GameObject& body = hero.gameObject();
  hero.Kill();
  Frames(30);
  ASSERT_FALSE(Scripts::tolvar.get());

  PlayState state = ReadPlayState(*engine_, 0);
  ASSERT_TRUE(state.hero);
  EXPECT_EQ(state.hero->state, "dead");
  EXPECT_NEAR(state.hero->position.x, body.transform().position().x, 1e-6);
  EXPECT_NEAR(state.hero->position.z, body.transform().position().z, 1e-6);
  EXPECT_LE(state.hero->health, 0.0f);
  EXPECT_EQ(state.hero->weapon, "None");
  EXPECT_TRUE(state.hero->ammo.empty());
  EXPECT_FALSE(state.hero->inBulletTime);
  EXPECT_FLOAT_EQ(state.hero->distanceWalked, 7.5f);
}

// A hero with only the pistol reports only the pistol's rounds: empty slots carry nothing.
TEST_F(PlayReportHero, EmptySlotsCarryNoAmmunition) {
  Tolvar& hero = Hero();
  Frames(2);
  PlayState state = ReadPlayState(*engine_, 0);
  ASSERT_TRUE(state.hero);
  ASSERT_EQ(state.hero->ammo.size(), 1u);
  EXPECT_EQ(state.hero->ammo[0].first, hero.weapon->type);
  EXPECT_EQ(state.hero->weapon, hero.weapon->type);
}

}  // namespace
}  // namespace tolvar::testing
