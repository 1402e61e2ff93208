// The hero's part of the report read from a hero built as the level builds him.
#include <gtest/gtest.h>

#include "actors/CharacterManager.h"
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

// The damage the hits took from him, summed over his lives (none counted in god mode), and the figures
// of the level: the living ones below the holder by type, the killed ones by type, a body not alive.
TEST_F(PlayReportHero, CountsTheDamageHeTookAndTheFiguresAliveAndKilled) {
  Tolvar& hero = Hero();
  Frames(2);
  ProjectileData shot;
  shot.damage = 12.5f;
  hero.Damage(shot, HitData{});
  hero.Damage(shot, HitData{});
  hero.characterData.godMode = true;
  hero.Damage(shot, HitData{});
  EXPECT_FLOAT_EQ(ReadPlayState(*engine_, 0).damageTaken, 25.0f);

  CharacterManager::Initialize();
  ASSERT_NE(CharacterManager::characterHolder.get(), nullptr);
  Character::kills["EnemySoldier"] = 5;  // from the level before
  CharacterManager::Initialize();
  EXPECT_TRUE(ReadPlayState(*engine_, 0).kills.empty()) << "a new level counts afresh";
  std::vector<Character*> figures;
  for (const char* type : {"EnemySoldier", "Angela_3", "EnemySoldier", "EnemySoldier"}) {
    eng::GameObject& go = engine_->CreateObject(type);
    go.transform().SetParent(&CharacterManager::characterHolder.get()->transform());
    Character& figure = go.AddComponent<Character>();
    figure.type = type;
    figure.characterData.health = 10;
    figures.push_back(&figure);
  }
  EXPECT_EQ(figures[0]->TakeDamage(4), Character::HitResult::Hurt);
  EXPECT_EQ(figures[3]->TakeDamage(40), Character::HitResult::Killed);
  EXPECT_EQ(figures[3]->TakeDamage(40), Character::HitResult::Ignored) << "a body is not killed twice";
  EXPECT_EQ(figures[1]->TakeDamage(10), Character::HitResult::Killed);

  PlayState state = ReadPlayState(*engine_, 0);
  using Counts = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(state.figuresAlive, (Counts{{"EnemySoldier", 2}}));
  EXPECT_EQ(state.kills, (Counts{{"Angela_3", 1}, {"EnemySoldier", 1}}));
}

}  // namespace
}  // namespace tolvar::testing
