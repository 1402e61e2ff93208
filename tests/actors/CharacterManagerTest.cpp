// Building figures by type key, the character limit, the hero's auto-aim, and where the hero is seen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ActorsFixture.h"
#include "actors/TargetManager.h"
#include "platform/scene/Layers.h"
#include "support/Matchers.h"

namespace tolvar::testing {
namespace {

using eng::Vector3;
using Controller = CharacterManager::CONTROLLER;

// Every row compares AddCharacter's answer with the change in the holder's child count, so a
// refusal that still left a figure behind would show up too.
TEST_F(ActorsFixture, TheKindsTableBuildsOnlyWhatItKnowsAndWhatIsSwitchedOn) {
  struct Case {
    const char* type;
    bool buildAI;
    bool built;  // AddCharacter's answer and a figure under the holder
  };
  const Case cases[] = {
      {"Tolvar", true, true},         {"Tolvar", false, true},  // the hero is built whatever computer figures do
      {"Nobody", true, false},                                  // no such kind: nothing, and no spawn is counted
      {"EnemySoldier", false, false},                           // computer figures switched off
      {"EnemyKatie", false, false},   {"Angela_3", false, false},
      {"Angela_7", true, false},  // past the last civilian kind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.buildAI ? " with" : " without") + " computer figures");
    GameData::buildAI = c.buildAI;
    eng::GameObject& start = engine_->CreateObject("TolvarSpawnDefault");
    start.transform().SetPosition({3, 0, 4});
    const int before = holder().transform().childCount();
    EXPECT_EQ(CharacterManager::AddCharacter(c.type, Controller::User, &start), c.built);
    EXPECT_EQ(holder().transform().childCount(), before + (c.built ? 1 : 0));
    // The hero's names can be written out here because the rows that expect a figure all ask for
    // "Tolvar".
    if (c.built) {
      eng::GameObject* figure = CharacterManager::lastCharacter();
      ASSERT_NE(figure, nullptr);
      EXPECT_EQ(figure->name(), "Tolvar_Prefab");
      EXPECT_NE(figure->GetComponent<Tolvar>(), nullptr);
      EXPECT_THAT(figure->transform().position(), testsupport::Vector3Near({3, 0, 4}, 1e-4f));
      // Removed at once, so that the next row does not build a second hero beside this one.
      engine_->DestroyImmediate(*figure);
    }
  }
}

// The hero stands about 210 units from the spawner, well out of the way. No frame runs between
// building and checking, so what is seen is the state AddCharacter itself leaves: the figure at
// the spawner's position, the post as its target, and the behaviour still in SPAWN.
TEST_F(ActorsFixture, EveryEnemyKindIsBuiltFromItsTemplateArmedAndOnItsWayToItsPost) {
  Hero({0, 0, -200});
  eng::GameObject& spawner = engine_->CreateObject("Spawner");
  spawner.transform().SetPosition({10, 0, 10});
  for (const char* kind : {"EnemySoldier", "EnemySuit", "EnemySwat", "EnemyArmored"}) {
    SCOPED_TRACE(kind);
    SpawnData spawn;
    spawn.gameObject = &spawner;
    spawn.position = {12, 0, 14};
    ASSERT_TRUE(CharacterManager::AddCharacter(kind, Controller::AI, spawn));
    eng::GameObject* figure = CharacterManager::lastCharacter();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->name(), std::string(kind) + "_Prefab");
    EXPECT_EQ(figure->transform().parent(), &holder().transform());
    Enemy* enemy = figure->GetComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_THAT(figure->transform().position(), testsupport::Vector3Near({10, 0, 10}, 1e-4f));
    EXPECT_THAT(enemy->targetLocation, testsupport::Vector3Near({12, 0, 14}, 1e-4f));
    EXPECT_TRUE(enemy->spine) << "its aim starts from the spine";
    ASSERT_NE(enemy->weapon, nullptr);
    EXPECT_TRUE(enemy->weapon->ready()) << "its gun is in its hand and can fire";
    EXPECT_EQ(enemy->weapon->type, enemy->characterData.weapon);
    EXPECT_EQ(figure->layer(), eng::Layers::NameToLayer("Enemies"));
    EXPECT_EQ(static_cast<CharacterEnemyInput*>(enemy->controller.get())->state, CharacterEnemyInput::States::SPAWN);
  }
}

// "Tolvar" stays a known kind here, so the refusal has to come from the template and not from the
// lookup of the kind.
TEST_F(ActorsFixture, AFigureWhoseTemplateIsMissingIsNotBuiltAndNotCounted) {
  // The content names a model that has no template.
  Data::Shared["Characters"].d()["Tolvar"].d()["prefab"].SetS("Nobody");
  const int before = holder().transform().childCount();
  EXPECT_FALSE(CharacterManager::AddCharacter("Tolvar", Controller::User, SpawnData{}));
  EXPECT_EQ(holder().transform().childCount(), before);
}

TEST_F(ActorsFixture, OnPhonesThe22ndFigureIsRefusedAndABodyStillCounts) {
  GameData::mobile = true;
  // The fixture has already called Initialize once; it is called again after the phone flag is
  // set, and the limit is read back to show that the flag was taken into account.
  CharacterManager::Initialize();
  ASSERT_EQ(CharacterManager::maximumAllowedCharacters, 21);
  // Bare objects are enough to fill the places, since the limit goes by the holder's children and
  // not by what they are. With the enemy below they make 21.
  for (int i = 0; i < 20; ++i) engine_->CreateObject("Figure", &holder().transform());
  // A body that has not gone yet is one of the 21.
  Enemy& body = AddEnemy("EnemySoldier", {0, 0, 30}, {0, 0, 30});
  ProjectileData lethal;
  lethal.damage = 1000;
  body.Damage(lethal, HitData{});
  ASSERT_EQ(holder().transform().childCount(), 21);
  EXPECT_FALSE(CharacterManager::AddCharacter("Tolvar", Controller::User, SpawnData{}));
  EXPECT_EQ(holder().transform().childCount(), 21);
  // At 60 frames a second this is about 1.67 s, just past the time a body lies, and the freed
  // place can be used again.
  Frames(100);  // 1.5 s later the body is gone
  ASSERT_EQ(holder().transform().childCount(), 20);
  EXPECT_TRUE(CharacterManager::AddCharacter("Tolvar", Controller::User, SpawnData{}));
  EXPECT_EQ(holder().transform().childCount(), 21);
}

TEST_F(ActorsFixture, AutoAimTakesTheNearestEnemyWithin50UnitsAnd2DegreesWhoseFeetAreJustBelow) {
  struct Case {
    const char* what;
    float eyeHeight;  // of the asking object, facing north from x = 0, z = 0
    Vector3 enemy;
    float maxAngle;
    bool chosen;
  };
  // Sideways offsets at 40 units ahead and 1 below that make the given angle with the view.
  auto sideways = [](float degrees) {
    // For an offset s the distance to the feet is sqrt(s * s + 1 + 40 * 40), and its cosine with
    // the view is 40 over that. Solved for s, 1.9 degrees gives about 0.87 and 2.1 degrees about
    // 1.07. Below 1.43 degrees there is no solution, because the drop of 1 alone already makes
    // that angle.
    const float slant = 40 / std::cos(degrees * 3.14159265f / 180);
    return std::sqrt(slant * slant - 40 * 40 - 1);
  };
  // Feet 1 below at 40 ahead are 1.43 degrees below the view; the height cases open the angle so
  // that only the height decides.
  const Case cases[] = {
      {"1.9 degrees off", 1, {sideways(1.9f), 0, 40}, 2, true},
      {"2.1 degrees off", 1, {sideways(2.1f), 0, 40}, 2, false},
      {"49.9 ahead", 1, {0, 0, 49.9f}, 2, true},
      {"50.1 ahead", 1, {0, 0, 50.1f}, 2, false},
      {"feet 2 below", 2, {0, 0, 20}, 10, true},
      {"feet 0.01 below", 0.01f, {0, 0, 20}, 10, true},
      {"feet level", 0, {0, 0, 20}, 10, false},
      {"feet 2.01 below", 2.01f, {0, 0, 20}, 10, false},
      {"standing higher", 1, {0, 1.5f, 40}, 10, false},
  };
  eng::GameObject& eye = engine_->CreateObject("Eye");
  // Each enemy has its post where it appears and no frame runs, so it is judged exactly where the
  // row puts it. At 20 ahead, feet 2 below are 5.7 degrees off, which is why the height rows need
  // more than 2 degrees.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eye.transform().SetPosition({0, c.eyeHeight, 0});
    Enemy& enemy = AddEnemy("EnemySoldier", c.enemy, c.enemy);
    EXPECT_EQ(CharacterManager::AutoAimEnemy(eye, 50, c.maxAngle), c.chosen ? &enemy : nullptr);
    // Without this an enemy from an earlier row could be picked in place of the one under test.
    engine_->DestroyImmediate(enemy.gameObject());
  }
}

TEST_F(ActorsFixture, AutoAimPrefersTheNearerEnemyAndOnATieTheLaterOne) {
  eng::GameObject& eye = engine_->CreateObject("Eye");
  eye.transform().SetPosition({0, 1, 0});
  // Both enemies pass the limits. From 1 above, the one at 45 is 1.27 degrees off and the one at
  // 35 is 1.64, so choosing the second shows that distance decides and not the smaller angle.
  Enemy& far = AddEnemy("EnemySoldier", {0, 0, 45}, {0, 0, 45});
  Enemy& near = AddEnemy("EnemySuit", {0, 0, 35}, {0, 0, 35});
  EXPECT_EQ(CharacterManager::AutoAimEnemy(eye, 50, 2), &near);
  // Stands exactly where the near one does, so the order in which they were added is all that
  // separates them.
  Enemy& tie = AddEnemy("EnemySwat", {0, 0, 35}, {0, 0, 35});
  EXPECT_EQ(CharacterManager::AutoAimEnemy(eye, 50, 2), &tie);
  (void)far;
}

// The hook is asked once with no enemy about and once with one 40 ahead. It answers with the
// enemy's object, where AutoAimEnemy itself gives the Enemy component.
TEST_F(ActorsFixture, TheHerosAutoAimAsksTheCharacterManager) {
  eng::GameObject* seen = TolvarHooks::Get().autoAimEnemy(*camera_, 50, 2);
  EXPECT_EQ(seen, nullptr);
  camera_->transform().SetPosition({0, 1, 0});
  Enemy& enemy = AddEnemy("EnemySoldier", {0, 0, 40}, {0, 0, 40});
  EXPECT_EQ(TolvarHooks::Get().autoAimEnemy(*camera_, 50, 2), &enemy.gameObject());
}

TEST_F(ActorsFixture, TargetDataSeesTheHeroOrTheVehicleHeDrives) {
  eng::GameObject& asking = engine_->CreateObject("Asking");
  asking.transform().SetPosition({0, 2, 0});
  // With no hero the distances are infinite and not 0, so a comparison with a radius cannot
  // mistake a missing hero for one close by.
  TargetData none = TargetManager::GetTargetData(asking);
  EXPECT_FALSE(none.target);
  EXPECT_TRUE(std::isinf(none.distance));
  EXPECT_TRUE(std::isinf(none.distanceLeveled));
  EXPECT_TRUE(std::isinf(none.verticalOffset));

  Tolvar& hero = Hero({3, 0, 4});
  TargetData onFoot = TargetManager::GetTargetData(asking);
  EXPECT_TRUE(onFoot.target);
  EXPECT_EQ(onFoot.gameObject.get(), &hero.gameObject());
  EXPECT_THAT(onFoot.position, testsupport::Vector3Near({3, 0, 4}, 1e-4f));
  // The hero is 3 across, 4 ahead and 2 below the asking object: 5 on the level, and sqrt(25 + 4)
  // in all. The vertical offset is positive when the asking object is the higher one.
  EXPECT_NEAR(onFoot.distance, std::sqrt(29.0f), 1e-4f);
  EXPECT_NEAR(onFoot.distanceLeveled, 5, 1e-4f);
  EXPECT_NEAR(onFoot.verticalOffset, 2, 1e-4f);

  eng::GameObject& car = engine_->CreateObject("Car");
  car.transform().SetPosition({0, 1, 10});
  // The hero himself stays at (3, 0, 4), so the figures checked next can come from nothing but the
  // car: 10 on the level, 1 below, sqrt(101) in all.
  hero.vehicleData.isInVehicle = true;
  hero.vehicleData.vehicle = &car;
  TargetData driving = TargetManager::GetTargetData(asking);
  EXPECT_TRUE(driving.target);
  EXPECT_EQ(driving.gameObject.get(), &car);
  EXPECT_NEAR(driving.distance, std::sqrt(101.0f), 1e-4f);
  EXPECT_NEAR(driving.distanceLeveled, 10, 1e-4f);
  EXPECT_NEAR(driving.verticalOffset, 1, 1e-4f);

  // He is taken out of the car first, so that the last check is about a dead hero on foot.
  hero.vehicleData.isInVehicle = false;
  hero.Kill();
  EXPECT_FALSE(TargetManager::GetTargetData(asking).target) << "a dead hero is no target";
}

}  // namespace
}  // namespace tolvar::testing
