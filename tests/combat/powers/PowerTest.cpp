// The hero's powers and gadgets: the time scale each power writes, a pause that holds against every
// power, the super jump's charge and its one jump, the hero building his power from his data, and
// what each gadget does.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/hero/HeroFixture.h"
#include "combat/motor/CharacterMotor.h"
#include "combat/pickups/PickUpManager.h"
#include "combat/powers/GadgetManager.h"
#include "combat/powers/Gadgets.h"
#include "combat/powers/Power.h"
#include "core/flow/LevelScript.h"
#include "platform/base/Log.h"

namespace tolvar::testing {
namespace {

class PowerFixture : public HeroFixture {
 protected:
  PowerFixture() {
    PickUpManager::Initialize();
    GadgetManager::Install();
  }
  ~PowerFixture() override {
    Data::pause = false;
    engine_->time().SetTimeScale(1);
  }
  float Scale() const { return engine_->time().timeScale(); }
  void SetScale(float scale) { engine_->time().SetTimeScale(scale); }
};

// ---- time scale -----------------------------------------------------------------------------------

struct ScaleCase {
  const char* power;
  float start;
  bool on;
  int frames;
  float expected;
};

TEST_F(PowerFixture, FastMoAndSlowMoRewriteTheTimeScaleEachFrameWithinTheirRange) {
  const ScaleCase cases[] = {
      {"FastMo", 0.1f, false, 1, 1},                   // bullet time's scale pulled up to 1 at once
      {"FastMo", 1, false, 5, 1},                      // stays there
      {"FastMo", 1, true, 1, 1.1f},                    //
      {"FastMo", 1, true, 5, std::pow(1.1f, 5.0f)},    // 10 % a frame
      {"FastMo", 1, true, 20, 3},                      // up to three times
      {"SlowMo", 1, true, 1, 0.9f},                    //
      {"SlowMo", 1, true, 11, std::pow(0.9f, 11.0f)},  // 0.9^11 = 0.314
      {"SlowMo", 1, true, 12, 0.3f},                   // clamped on the 12th frame
      {"SlowMo", 0.3f, false, 1, 0.33f},               // climbs back by a tenth
      {"SlowMo", 0.3f, false, 20, 1},                  // to normal speed
      {"SlowMo", 0.1f, false, 1, 0.3f},                // bullet time pulled into 0.3..1
      {"None", 0.1f, true, 3, 0.1f},                   // leaves it alone
      {"SuperJump", 0.1f, true, 3, 0.1f},              //
  };
  eng::GameObject& owner = engine_->CreateObject("Owner");
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(std::string(c.power) + (c.on ? " on x" : " off x") + std::to_string(c.frames));
    std::unique_ptr<Power> power = Power::Create(c.power);
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->type, std::string("Power") + c.power);
    power->Initialize(owner);
    SetScale(c.start);
    for (int i = 0; i < c.frames; ++i) power->Update(c.on);
    EXPECT_NEAR(Scale(), c.expected, 1e-4f);
    EXPECT_EQ(power->Update(c.on), std::string(c.power) != "None" && c.on);
  }
}

TEST_F(PowerFixture, APauseHoldsAgainstEveryPower) {
  eng::GameObject& owner = engine_->CreateObject("Owner");
  for (const char* kind : {"FastMo", "SlowMo", "None", "SuperJump"}) {
    SCOPED_TRACE(kind);
    std::unique_ptr<Power> power = Power::Create(kind);
    power->Initialize(owner);
    SetScale(0);
    Data::pause = true;
    for (bool on : {true, false, true}) power->Update(on);
    EXPECT_EQ(Scale(), 0) << "the clock stays stopped";
    Data::pause = false;
  }
}

TEST_F(PowerFixture, TheHerosPowerNeverUnpausesTheGame) {
  Tolvar& hero = Hero();
  hero.currentPower = "FastMo";
  Frames(1);
  ASSERT_NE(hero.power, nullptr);
  EXPECT_EQ(hero.power->type, "PowerFastMo");
  SetScale(0);
  Data::pause = true;
  Frames(5);
  EXPECT_EQ(Scale(), 0);
  Data::pause = false;
  SetScale(1);
  Frames(1);
  EXPECT_EQ(Scale(), 1);
}

TEST_F(PowerFixture, TheLevelsPauseHoldsAgainstThePowerAndResumesTheScaleItStopped) {
  LevelScript& level = engine_->CreateObject("Level").AddComponent<LevelScript>();
  Tolvar& hero = Hero();
  hero.currentPower = "SlowMo";
  Frames(1);
  SetScale(0.5f);
  level.PauseGame();
  ASSERT_TRUE(Data::pause);
  Frames(10);
  EXPECT_EQ(Scale(), 0) << "SlowMo climbs back to 1 while it runs; paused, it must not";
  level.UnPauseGame();
  EXPECT_FLOAT_EQ(Scale(), 0.5f);
  Frames(1);
  EXPECT_NEAR(Scale(), 0.55f, 1e-4f) << "running again, the power drives the scale again";
}

TEST_F(PowerFixture, BulletTimeLastsOneFrameAgainstFastMo) {
  Tolvar& hero = Hero();
  hero.currentPower = "FastMo";
  Frames(1);
  hero.EnterBulletTime();
  EXPECT_FLOAT_EQ(Scale(), Tolvar::kTimeScaleBulletTime);
  Frames(1);
  EXPECT_FLOAT_EQ(Scale(), 1) << "the power rewrites the scale every frame";
}

// ---- the super jump -------------------------------------------------------------------------------

TEST_F(PowerFixture, TheSuperJumpChargesWhileHeldAndJumpsOnceWhenLetGo) {
  Tolvar& hero = Hero();
  hero.currentPower = "SuperJump";
  Frames(1);
  auto* jump = dynamic_cast<PowerSuperJump*>(hero.power.get());
  ASSERT_NE(jump, nullptr);
  CharacterMotor* motor = hero.characterMotor.get();
  ASSERT_NE(motor, nullptr);
  EXPECT_EQ(jump->parentScript.get(), &hero);
  const float height = hero.characterData.jumpHeight;

  jump->jumpboost = 0;
  jump->previousOn = false;
  motor->inputJump = false;
  jump->Update(true);
  EXPECT_FLOAT_EQ(jump->jumpboost, 0.001f) << "from rest";
  EXPECT_FALSE(motor->inputJump);
  EXPECT_FLOAT_EQ(motor->jumping.baseHeight, height + 0.001f);
  float expected = 0.001f;
  for (int i = 0; i < 5; ++i) {
    jump->Update(true);
    expected = expected * 1.15f + 0.001f;
  }
  EXPECT_NEAR(jump->jumpboost, expected, 1e-6f);
  for (int i = 0; i < 200; ++i) jump->Update(true);
  EXPECT_FLOAT_EQ(jump->jumpboost, 100) << "never above 100";
  EXPECT_FALSE(motor->inputJump) << "no jump while held";

  jump->Update(false);
  EXPECT_TRUE(motor->inputJump) << "let go: one jump";
  EXPECT_FLOAT_EQ(jump->jumpboost, 90);
  EXPECT_FLOAT_EQ(motor->jumping.baseHeight, height + 90);
  motor->inputJump = false;
  for (int i = 0; i < 300; ++i) jump->Update(false);
  EXPECT_FALSE(motor->inputJump) << "only the first release jumps";
  EXPECT_FLOAT_EQ(jump->jumpboost, 0.001f) << "decays to its floor";
}

// ---- the hero's power from his data ----------------------------------------------------------------

TEST_F(PowerFixture, TheHeroBuildsHisPowerFromHisDataAndAgainWhenItsKindChanges) {
  Tolvar& hero = Hero();
  ASSERT_NE(hero.power, nullptr);
  EXPECT_EQ(hero.power->type, "Power" + hero.characterData.power) << "built at set-up";
  EXPECT_EQ(hero.currentPower, "None") << "the content's hero has no power: the controls never press its button";
  hero.currentPower = "SlowMo";
  Frames(1);
  ASSERT_NE(hero.power, nullptr);
  EXPECT_EQ(hero.power->type, "PowerSlowMo");
  EXPECT_EQ(hero.previousPower, "SlowMo");
  SetScale(0.5f);
  Frames(1);
  EXPECT_NEAR(Scale(), 0.55f, 1e-4f) << "driven with the button off every frame";

  eng::LogCapture log;
  hero.currentPower = "Levitate";
  Frames(3);
  EXPECT_EQ(hero.power, nullptr);
  EXPECT_EQ(log.Count("\"Levitate\""), 1) << "said once";
}

// ---- gadgets --------------------------------------------------------------------------------------

TEST_F(PowerFixture, EachGadgetSwitchesItselfOnAndDoesItsPart) {
  Tolvar& hero = Hero();
  WeaponManager::rapidFire = false;
  PickUpManager::pickUpMagnetActive = false;

  hero.AddGadget("Magnet");
  EXPECT_TRUE(PickUpManager::pickUpMagnetActive);
  EXPECT_EQ(Played("GadgetCashMagnet"), 1);
  hero.AddGadget("RapidFire");
  EXPECT_TRUE(WeaponManager::rapidFire);
  hero.AddGadget("CashForKills");
  EXPECT_EQ(Played("GadgetPainKiller"), 1);
  hero.AddGadget("Pigeon");
  EXPECT_EQ(Played("GadgetHolyPigeon"), 1);
  hero.AddGadget("TimeFreeze");
  EXPECT_EQ(Played("GadgetBulletTime"), 1);
  ASSERT_EQ(hero.gadgets.size(), 5u);
  for (const auto& gadget : hero.gadgets) {
    EXPECT_TRUE(gadget->gadgetActive) << gadget->type;
    EXPECT_TRUE(GadgetManager::GadgetOwned(gadget->type)) << gadget->type;
  }
  EXPECT_FALSE(GadgetManager::GadgetOwned("Jetpack"));

  // Switched off, the class-wide switches stay on until the level starts again.
  for (auto& gadget : hero.gadgets) gadget->SetGadgetActive(false);
  EXPECT_TRUE(PickUpManager::pickUpMagnetActive);
  EXPECT_TRUE(WeaponManager::rapidFire);
  hero.AddGadget("Magnet");
  EXPECT_EQ(hero.gadgets.size(), 5u) << "no second magnet";
  EXPECT_TRUE(hero.gadgets[0]->gadgetActive) << "the owned one switched on again";
  PickUpManager::Initialize();
  WeaponManager::Initialize();
  EXPECT_FALSE(PickUpManager::pickUpMagnetActive);
  EXPECT_FALSE(WeaponManager::rapidFire);
}

TEST_F(PowerFixture, TheTimeFreezeKeepsTheMeterFullSoBulletTimeNeverRunsOut) {
  Tolvar& hero = Hero();
  hero.AddGadget("TimeFreeze");
  hero.characterData.bulletTimeAsPercentage = 0.05f;
  Frames(1);
  EXPECT_FLOAT_EQ(hero.characterData.bulletTimeAsPercentage, 1);
  hero.EnterBulletTime();
  Frames(120);
  EXPECT_FLOAT_EQ(hero.characterData.bulletTimeAsPercentage, 1);
  hero.gadgets[0]->SetGadgetActive(false);
  hero.characterData.bulletTimeAsPercentage = 0.5f;
  Frames(1);
  EXPECT_LT(hero.characterData.bulletTimeAsPercentage, 1) << "switched off, it keeps nothing full";
}

TEST_F(PowerFixture, ThePigeonRescuesTheHeroFromEveryDeadlyHitAndIsNotUsedUp) {
  Tolvar& hero = Hero({5, 0, 5});
  hero.AddGadget("Pigeon");
  ProjectileData shot;
  shot.damage = 500;
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(hero.Damage(shot, HitData{}).killed);
    EXPECT_FALSE(hero.characterData.playerDead);
    EXPECT_FLOAT_EQ(hero.characterData.health, hero.characterData.maxHealth);
  }
  EXPECT_EQ(hero.gadgets.size(), 1u);
}

TEST_F(PowerFixture, WithoutThePigeonADeadlyHitKills) {
  Tolvar& hero = Hero();
  hero.AddGadget("Magnet");
  ProjectileData shot;
  shot.damage = 500;
  EXPECT_TRUE(hero.Damage(shot, HitData{}).killed);
  EXPECT_TRUE(hero.characterData.playerDead);
  EXPECT_FALSE(GadgetManager::GadgetOwned("Pigeon")) << "no hero, no gadgets";
}

}  // namespace
}  // namespace tolvar::testing
