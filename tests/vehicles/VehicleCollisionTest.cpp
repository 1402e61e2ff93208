// What a vehicle does to what it runs into and to itself: the damage of a collision from the speed
// before the contact was solved, and the rule of the other object's layer.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/characters/Character.h"
#include "combat/destructibles/Destructible.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "vehicles/VehicleFixture.h"

namespace tolvar::testing {
namespace {

TEST(VehicleCollisionRules, TheDamageIsTheClosingSpeedTimesTheMassInTonnesOverAHundred) {
  struct Case {
    eng::Vector3 normal, velocity;
    float mass, damage, strength;
  } const cases[] = {
      {{0, 0, -1}, {0, 0, 20}, 1500, 0.3f, 0.6f},   // head on
      {{0, 0, -1}, {0, 0, -20}, 1500, 0.3f, 0.6f},  // the sign does not matter
      {{1, 0, 0}, {0, 0, 20}, 1500, 0, 0},          // a graze along a wall
      {{0, 1, 0}, {3, -10, 4}, 12000, 1.2f, 2.4f},  // a bus landing
      {{0, 0, -1}, {0, 0, 20}, 0, 0, 0},            // no mass, no harm
  };
  for (const Case& c : cases) {
    const CollisionDamage got = CollisionDamageOf(c.normal, c.velocity, c.mass);
    EXPECT_NEAR(got.damage, c.damage, 1e-5f) << c.mass;
    EXPECT_NEAR(got.strength, c.strength, 1e-5f) << c.mass;
  }
}

TEST(VehicleCollisionRules, TheOtherObjectsLayerDecidesWhatTheCollisionDoesToIt) {
  eng::Layers::Load(kAssets / "Settings/Layers.json");
  struct Case {
    const char* layer;
    CollisionRule rule;
  } const cases[] = {
      {"Default", CollisionRule::Other},          {"Tolvar", CollisionRule::Other},
      {"Enemies", CollisionRule::RunOver},        {"Units", CollisionRule::Other},
      {"Buildings", CollisionRule::Destructible}, {"Destructibles", CollisionRule::Destructible},
      {"Vehicles", CollisionRule::Vehicle},       {"Projectiles", CollisionRule::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CollisionRuleOf(eng::Layers::NameToLayer(c.layer)), c.rule) << c.layer;
  }
}

class VehicleCollision : public VehicleFixture {
 protected:
  // The van rolling north at that speed, its bottom just clear of the floor.
  TestVehicle& Rolling(eng::Vector3 at, float speed) {
    TestVehicle& van = Van(at);
    van.transform().SetPosition(at + eng::Vector3(0, 0.02f, 0));
    van.rigidBody->SetVelocity({0, 0, speed});
    return van;
  }
  eng::GameObject& Wall(eng::Vector3 centre, const char* layer) {
    eng::GameObject& wall = engine_->CreateObject("Wall");
    wall.SetLayer(eng::Layers::NameToLayer(layer));
    wall.transform().SetPosition(centre);
    wall.AddComponent<eng::BoxCollider>().SetSize({10, 4, 1});
    return wall;
  }
};

TEST_F(VehicleCollision, AVanHittingAWallAtSpeedTakesAQuarterOfTheDamageOfItsSpeedBeforeTheImpact) {
  eng::GameObject& wall = Wall({0, 2, 8}, "Destructibles");
  auto& destructible = wall.AddComponent<Destructible>();
  DestructibleData data;
  data.health = 50;
  destructible.Initialize(data);
  TestVehicle& van = Rolling({0, 0, 0}, 20);
  Frames(30);
  // 20 m/s into the wall: 0.3 to the wall, a quarter of it to the van. After the solve the closing
  // speed would be about 0, and neither would be hurt.
  EXPECT_NEAR(destructible.destructibleData.health, 50 - 0.3f, 0.03f);
  EXPECT_NEAR(van.vehicleData.health, 100 - 0.075f, 0.01f);
  EXPECT_EQ(std::count(impacts.begin(), impacts.end(), "VehicleCollision"), 1);
}

TEST_F(VehicleCollision, RammingAnotherVehicleHurtsItFullyThroughItsModelsCollider) {
  TestVehicle& rammer = Rolling({0, 0, 0}, 20);
  TestVehicle& parked = Van({0, 0, 8});
  Frames(30);
  // Each feels the other's full share and a quarter of its own.
  EXPECT_NEAR(parked.vehicleData.health, 100 - 0.375f, 0.03f);
  EXPECT_NEAR(rammer.vehicleData.health, 100 - 0.375f, 0.03f);
  EXPECT_EQ(std::count(impacts.begin(), impacts.end(), "VehicleCollision"), 2);
}

TEST_F(VehicleCollision, RunningSomeoneOverCostsThemFiveAndTheVehicleOneAndAQuarterAndKeepsItsSpeed) {
  GameData::buildAI = true;
  for (const char* kind : {"EnemySoldier", "Angela"}) {
    SCOPED_TRACE(kind);
    const float x = std::string(kind) == "Angela" ? 40.0f : 0.0f;
    ASSERT_TRUE(CharacterManager::AddCharacter(kind, CharacterManager::CONTROLLER::AI, SpawnAt({x, 0, 10})));
    Character* figure = CharacterManager::lastCharacter()->GetComponent<Character>();
    const float before = figure->characterData.health;
    TestVehicle& van = Rolling({x, 0, 0}, 14);
    // The van slides on the floor and slows down: what counts is the speed of the step it hit them in.
    float speedBefore = 0, speedAfter = 0;
    for (int i = 0; i < 60 && figure->characterData.health == before; ++i) {
      speedBefore = van.rigidBody->velocity().z;
      Frames(1);
      speedAfter = van.rigidBody->velocity().z;
    }
    EXPECT_NEAR(figure->characterData.health, before - 5, 1e-3f);
    EXPECT_NEAR(van.vehicleData.health, 100 - 1.25f, 0.01f);
    EXPECT_GT(speedBefore, 2) << "it got there moving";
    EXPECT_NEAR(speedAfter, speedBefore, 0.15f) << "running someone over does not slow the vehicle down";
    // It drives on through them, rather than stopping dead against them a step later, and hurts them
    // once.
    const float healthAfter = figure->characterData.health;
    Frames(30);
    EXPECT_GT(van.transform().position().z, figure->transform().position().z + 1) << "past them";
    EXPECT_EQ(figure->characterData.health, healthAfter);
  }
}

TEST_F(VehicleCollision, TheGroundAndUnknownThingsOnlyHurtTheVehicleItself) {
  TestVehicle& van = Van({0, 0, 0});
  van.transform().SetPosition({0, 2, 0});
  van.rigidBody->SetVelocity({0, -10, 0});
  eng::GameObject& post = Wall({20, 2, 8}, "Enemies");  // on the figures' layer, but nobody
  TestVehicle& other = Rolling({20, 0, 0}, 20);
  Frames(30);
  // About 10 m/s down onto the floor: a quarter of 0.15.
  EXPECT_NEAR(van.vehicleData.health, 100 - 0.0375f, 0.01f);
  // Only the bump of its 2 cm drop onto the floor, not a quarter of the 0.3 of the post at 20 m/s.
  EXPECT_NEAR(other.vehicleData.health, 100, 0.01f) << "a collider on the figures' layer without a figure";
  EXPECT_TRUE(impacts.empty());
  (void)post;
}

}  // namespace
}  // namespace tolvar::testing
