// What shots and fire do to a vehicle: a tenth to a driven one, smoke at 10 hit points, fire at 5 that
// burns it down a point a second, and the one destruction at 0 into debris and a wreck.
#include <gtest/gtest.h>

#include "combat/destructibles/DestructibleManager.h"
#include "combat/explosions/AreaDamageManager.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/VehicleDamageEffect.h"
#include "vehicles/VehicleFixture.h"

namespace tolvar::testing {
namespace {

// Hurts vehicles with hand-made projectiles and follows the damage through health, smoke, fire and
// destruction. Damage changes the health and creates the smoke effect at once, while fire and
// burning advance only as frames run, so each test chooses between checking straight after the
// call and calling Frames first. VanAt supplies vans at a chosen health, driven or empty, because
// having a driver cuts damage to a tenth. Destruction is checked through VehicleManager's shared
// counters and the lists of explosions, area damages and targets.
ProjectileData Shot(float damage, float strength = 1) {
  ProjectileData shot;
  shot.damage = damage;
  shot.strength = strength;
  return shot;
}

class VehicleDamage : public VehicleFixture {
 protected:
  // The van with that many hit points, driven by the hero or not.
  TestVehicle& VanAt(float health, bool driven) {
    // The counter goes up with each call, so the vans of one test stand at x = 0, 40, 80 and so
    // on.
    const eng::Vector3 at{40.0f * static_cast<float>(made_++), 0, 0};  // out of reach of each other's debris
    TestVehicle& van = Van(at);
    van.vehicleData.health = health;
    if (driven) {
      Tolvar& hero = Hero(at + eng::Vector3(3, 0, 0));
      // This is an EXPECT because the ASSERT macros return without a value, which a function
      // returning a reference can't do.
      EXPECT_TRUE(van.EnterVehicle(VehicleController::User, hero.gameObject()));
    }
    return van;
  }
  // GoogleTest makes a new fixture object for each test, so the spacing starts again at 0 every
  // time.
  int made_ = 0;
};

TEST_F(VehicleDamage, ADrivenVehicleTakesATenthOfAShot) {
  struct Case {
    bool driven;
    float damage;
    float left;
  } const cases[] = {{false, 30, 70}, {true, 30, 97}, {true, 0.5f, 99.95f}, {false, 0, 100}};
  // For example, 30 on a driven van costs 3 and leaves 97, and 0.5 costs 0.05 and leaves 99.95. A
  // shot of 0 changes nothing but still reports the metal impact.
  for (const Case& c : cases) {
    TestVehicle& van = VanAt(100, c.driven);
    const DamageResult result = van.Damage(Shot(c.damage), HitData{});
    EXPECT_NEAR(van.vehicleData.health, c.left, 1e-4f) << "driven " << c.driven << ", damage " << c.damage;
    EXPECT_FALSE(result.killed);
    EXPECT_EQ(result.impact, "MetalHit");
  }
}

TEST_F(VehicleDamage, ShotsAndBlastsOnAnyPartReachTheVehicle) {
  struct Case {
    const char* by;
    // Both delivery functions share this signature, so one loop can run the same hit through
    // either path.
    void (*deliver)(const ProjectileData&, const HitData&);
  } const cases[] = {
      {"a shot", &ProjectileManager::ProjectileDamage},
      {"a blast", &AreaDamageManager::AreaDamage},
  };
  for (const Case& c : cases) {
    TestVehicle& van = VanAt(100, false);
    HitData hit;
    hit.result = true;
    // The hit names the model child, while the Vehicle component sits on the root above it.
    // Delivery therefore has to find the vehicle from one of its parts.
    hit.gameObject = van.vehicle.get();  // the model's collider
    hit.position = van.vehicle->transform().position();
    c.deliver(Shot(30), hit);
    EXPECT_NEAR(van.vehicleData.health, 70, 1e-4f) << c.by;
  }
  // Two hits were delivered, but only the shot adds to the count and shows an impact. The blast
  // does neither.
  EXPECT_EQ(ProjectileManager::hits["Vehicle"], 1);
  EXPECT_EQ(impacts, std::vector<std::string>{"MetalHit"}) << "a shot shows the vehicle's impact";
}

TEST_F(VehicleDamage, SmokeStartsAtTenHitPointsAndFireAtFiveOnTheEffectsNextFrame) {
  struct Case {
    float from, damage;
    bool smoke, fireAtOnce, fireNextFrame;
  } const cases[] = {
      {12, 1.5f, false, false, false},  // 10.5: not yet
      {12, 2, true, false, false},      // exactly 10
      {12, 3, true, false, false},      // 9
      {6, 2, true, false, true},        // 4: smoke now, fire a frame later
      {12, 7, true, false, true},       // straight to 5
  };
  // Both limits are inclusive: 12 - 2 = 10 already smokes, and 12 - 7 = 5 already burns after a
  // frame.
  for (const Case& c : cases) {
    TestVehicle& van = VanAt(c.from, false);
    van.Damage(Shot(c.damage), HitData{});
    VehicleDamageEffect* effect = van.vehicleData.vehicleDamageEffect.get();
    EXPECT_EQ(van.vehicleData.damageEffect, c.smoke) << c.from << " - " << c.damage;
    EXPECT_EQ(effect != nullptr, c.smoke);
    // The row that ends at 10.5 has no effect object, so there is nothing further to look at.
    if (!effect) continue;
    EXPECT_TRUE(effect->smoke) << "the smoke is made at once";
    EXPECT_EQ(effect->smoke->transform().parent()->gameObject().name(), "TestVanSmoke");
    EXPECT_EQ(effect->onFire, c.fireAtOnce);
    Frames(1);
    EXPECT_EQ(effect->onFire, c.fireNextFrame) << c.from << " - " << c.damage;
    EXPECT_EQ(static_cast<bool>(effect->fire), c.fireNextFrame);
  }
}

TEST_F(VehicleDamage, ABurningVehicleLosesAPointASecondUntilItIsDestroyed) {
  TestVehicle& empty = VanAt(6, false);
  empty.Damage(Shot(2), HitData{});  // 4 left: burning from the next frame
  eng::GameObject* emptyRoot = &empty.gameObject();
  TestVehicle& driven = VanAt(6, true);
  // 20 on a driven van costs 2, so both vans start burning from 4 and differ only in having a
  // driver.
  driven.Damage(Shot(20), HitData{});  // a tenth: 4 left
  ASSERT_NEAR(driven.vehicleData.health, 4, 1e-4f);

  Frames(60 * 3 + 54);  // 3.9 s
  // The empty van was made first, so it is at the front of the list. The check compares the root's
  // address before the next line reads the component, which would be gone with a destroyed van.
  ASSERT_EQ(emptyRoot, VehicleManager::vehicles.front().get()) << "not yet destroyed";
  // Health drops in whole steps, one a second. After 3.9 s three steps have passed, so 4 - 3 = 1
  // is left.
  EXPECT_NEAR(empty.vehicleData.health, 1, 1e-4f);
  // These 18 frames bring the total to 252, or 4.2 s, which takes in the fourth step and brings
  // the empty van to 0.
  Frames(18);  // 4.2 s
  EXPECT_EQ(VehicleManager::vehicles.size(), 1u) << "the empty one is gone";
  EXPECT_EQ(VehicleManager::vehiclesDestroyed, 1);
  // The same four steps cost the driven van 0.1 each: 4 - 0.4 = 3.6.
  EXPECT_NEAR(driven.vehicleData.health, 3.6f, 0.01f) << "a driven one burns at a tenth (and took a bump landing)";
}

TEST_F(VehicleDamage, TheEffectsSitAHairAboveTheirAnchorAndStopWhenTheVehicleIsDestroyed) {
  TestVehicle& van = VanAt(6, false);
  van.Damage(Shot(2), HitData{});
  Frames(2);  // smoking and, from the second frame, burning
  VehicleDamageEffect* effect = van.vehicleData.vehicleDamageEffect.get();
  ASSERT_NE(effect, nullptr);
  ASSERT_TRUE(effect->smoke && effect->fire);
  for (eng::GameObject* made : {effect->smoke.get(), effect->fire.get()}) {
    EXPECT_NEAR(made->transform().localPosition().y, 1e-4f, 1e-6f);
    EXPECT_EQ(made->GetComponent<ParticleOffset>(), nullptr) << "the nudge goes after its frame";
  }
  // The handles are copied before the kill because the effect that owns these fields goes with the
  // van. A handle turns false once its object is destroyed, so it can be tested afterwards.
  const eng::Handle<eng::GameObject> smoke = effect->smoke;
  const eng::Handle<eng::GameObject> fire = effect->fire;
  van.Kill();
  Frames(1);
  EXPECT_FALSE(fire) << "the fire goes at once";
  EXPECT_TRUE(smoke) << "the smoke drifts on a while";
  Frames(150);  // 2.5 s
  EXPECT_FALSE(smoke);
}

TEST_F(VehicleDamage, AVehicleWithoutASmokeAnchorSmokesFromItsModel) {
  TestVehicle& crate = Van({}, "TestCrate");
  // The 15 points are enough to bring the crate into the smoking range in one hit. With no smoke
  // anchor among its children, the smoke's parent is the model itself.
  crate.Damage(Shot(15), HitData{});
  VehicleDamageEffect* effect = crate.vehicleData.vehicleDamageEffect.get();
  ASSERT_NE(effect, nullptr);
  ASSERT_TRUE(effect->smoke);
  EXPECT_EQ(effect->smoke->transform().parent()->gameObject().name(), "TestCrate");
}

TEST_F(VehicleDamage, TheKillingShotDestroysItOnceIntoDebrisAndAWreck) {
  TestVehicle& van = Van({0, 0, 0});
  // The van has to be at rest first, so that the upward speed checked on the wreck comes from the
  // destruction and not from a bounce.
  Frames(30);  // settled on the floor
  const DamageResult first = van.Damage(Shot(150, 2), HitData{});
  // The second shot and the Kill after it both meet a van that is already destroyed. Every counter
  // and list below must still show a single destruction.
  const DamageResult again = van.Damage(Shot(150, 2), HitData{});
  van.Kill();
  EXPECT_TRUE(first.killed);
  EXPECT_FALSE(again.killed) << "a destroyed vehicle ignores damage";
  EXPECT_EQ(van.killed, 1);
  EXPECT_EQ(explosions, std::vector<std::string>{"Default"});
  EXPECT_EQ(areaDamages, std::vector<std::string>{"Small"});
  EXPECT_EQ(targets, std::vector<std::string>{"TestVan 40"});
  EXPECT_EQ(VehicleManager::vehiclesDestroyed, 1);
  EXPECT_TRUE(VehicleManager::vehicles.empty());

  // The parts are looked up before the next frame, in which the root is removed. They outlive it
  // only because destruction has moved them out from under it.
  eng::GameObject* wreck = engine_->Find("TestVan");
  eng::GameObject* door = engine_->Find("TestVanDoor");
  ASSERT_NE(wreck, nullptr);
  ASSERT_NE(door, nullptr);
  Frames(1);
  EXPECT_EQ(engine_->Find("TestVan_Prefab"), nullptr) << "the root goes";
  for (eng::GameObject* part : {wreck, door}) {
    EXPECT_EQ(part->transform().parent(),
              DestructibleManager::debrisHolder() ? &DestructibleManager::debrisHolder()->transform() : nullptr);
    const eng::Rigidbody* body = part->GetComponent<eng::Rigidbody>();
    ASSERT_NE(body, nullptr) << part->name();
    EXPECT_FALSE(body->isKinematic());
    EXPECT_NEAR(body->drag(), 0.9f, 1e-6f);
    EXPECT_NEAR(body->angularDrag(), 0.6f, 1e-6f);
    EXPECT_NE(part->GetComponent<eng::Collider>(), nullptr) << part->name();
  }
  EXPECT_NEAR(wreck->GetComponent<eng::Rigidbody>()->mass(), 1500, 1e-3f) << "the wreck weighs what the van did";
  EXPECT_GT(wreck->GetComponent<eng::Rigidbody>()->velocity().y, 0) << "pushed up";

  // This is 366 frames, or 6.1 s: just past the life of the loose parts and far short of the
  // wreck's.
  Frames(60 * 6 + 6);  // the loose parts go within 6 s, the wreck stays its 30 s
  EXPECT_EQ(engine_->Find("TestVanDoor"), nullptr);
  EXPECT_NE(engine_->Find("TestVan"), nullptr);
}

}  // namespace
}  // namespace tolvar::testing
