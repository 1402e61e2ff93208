// An enemy's walk to its post, its chase and attack, its aim, its hits and its death, in a world with
// physics: the hero and the enemies stand on a floor and move through their motors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ActorsFixture.h"
#include "combat/characters/CharacterAnimationEventCatcher.h"
#include "core/CoreTestSupport.h"
#include "core/flow/LevelNavigation.h"
#include "platform/base/Log.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticBoxSet.h"
#include "platform/scene/Layers.h"
#include "support/Matchers.h"

namespace tolvar::testing {
namespace {

using eng::Vector3;
using States = CharacterEnemyInput::States;

class EnemyTest : public ActorsFixture {
 protected:
  // Runs frames until the enemy's behaviour is in that state; false when it did not get there in time.
  bool Until(Enemy& enemy, States state, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && Input(enemy).state != state; ++i) Frames(1);
    return Input(enemy).state == state;
  }
  static float Level(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }
};

TEST_F(EnemyTest, FarFromTheHeroAnEnemyWalksToItsPostAndWaitsThere) {
  Hero({0, 0, -200});
  Enemy& enemy = AddEnemy("EnemySoldier", {20, 0, 0}, {20, 0, 8});
  EXPECT_EQ(Input(enemy).state, States::SPAWN);
  EXPECT_THAT(enemy.transform().position(), testsupport::Vector3Near({20, 0, 0}, 0.01f)) << "placed at its spawner";
  ASSERT_TRUE(Until(enemy, States::IDLE));
  EXPECT_LT(Level(enemy.transform().position(), {20, 0, 8}), 0.7f);
  Frames(30);
  EXPECT_EQ(Input(enemy).state, States::IDLE);
  EXPECT_EQ(Input(enemy).verAxis, 0);
  EXPECT_FALSE(Input(enemy).primaryFire);
  EXPECT_LT(Level(enemy.transform().position(), {20, 0, 8}), 0.7f) << "it stays at its post";
}

TEST_F(EnemyTest, AWalkThatTakesLongerThanItsDistanceOverSpeedEndsWhereTheEnemyIs) {
  Hero({0, 0, -200});
  Enemy& enemy = AddEnemy("EnemySoldier", {20, 0, 0}, {20, 0, 30});
  Input(enemy).targetLocationTimer = 0.5f;  // as if slowed on the way
  ASSERT_TRUE(Until(enemy, States::IDLE, 60));
  const float walked = Level(enemy.transform().position(), {20, 0, 0});
  EXPECT_GT(walked, 1);
  EXPECT_LT(walked, 6 * 0.5f + 0.5f) << "speed 6 for half a second";
}

TEST_F(EnemyTest, APostBehindAWallIsMovedHalfAUnitShortOfTheWallOnTheWayThere) {
  eng::GameObject& wall = engine_->CreateObject("Wall");
  wall.transform().SetPosition({20, 2, 10.5f});
  wall.AddComponent<eng::BoxCollider>().SetSize({10, 4, 1});  // its near face at z = 10
  Hero({0, 0, -200});
  Enemy& enemy = AddEnemy("EnemySoldier", {20, 0, 0}, {20, 0, 20});
  EXPECT_THAT(Input(enemy).targetLocation, testsupport::Vector3Near({20, 0, 9.5f}, 0.05f));
  ASSERT_TRUE(Until(enemy, States::IDLE));
  EXPECT_LT(enemy.transform().position().z, 10 - 0.25f) << "it never walks into the wall";
  EXPECT_GT(enemy.transform().position().z, 8.8f);
}

TEST_F(EnemyTest, AnEnemyHandedAnotherGunReArmsInItsNextFrameAndAPauseFreezesIt) {
  Hero({0, 0, -200});
  Enemy& enemy = AddEnemy("EnemySoldier", {20, 0, 0}, {20, 0, 30});
  ASSERT_NE(enemy.weapon, nullptr);
  EXPECT_EQ(enemy.weapon->type, "EnemyRifle");
  eng::Handle<eng::GameObject> rifle = enemy.weapon->weaponModel;
  ASSERT_TRUE(rifle);
  enemy.currentWeapon = "EnemyPistol";
  Frames(1);
  EXPECT_EQ(enemy.weapon->type, "EnemyPistol");
  EXPECT_EQ(enemy.previousWeapon, "EnemyPistol");
  EXPECT_TRUE(enemy.weapon->initialized);
  EXPECT_EQ(enemy.weapon->weaponModel->name().rfind("DesertEagle", 0), 0u) << enemy.weapon->weaponModel->name();
  Frames(1);
  EXPECT_FALSE(rifle) << "the rifle's model is gone from the hand";

  Data::pause = true;
  const Vector3 at = enemy.transform().position();
  Frames(30);
  EXPECT_FALSE(Input(enemy).enabled());
  EXPECT_LT(Level(enemy.transform().position(), at), 0.01f);
  Data::pause = false;
  Frames(30);
  EXPECT_GT(Level(enemy.transform().position(), at), 1) << "it walks on to its post";
}

TEST_F(EnemyTest, AHeroWithinTheHomeRadiusIsChasedAndShotFromTheAttackRadius) {
  Tolvar& hero = Hero({0, 0, 0});
  // Soldiers: home radius 50, attack radius 14.
  Enemy& enemy = AddEnemy("EnemySoldier", {0, 0, 30}, {0, 0, 30});
  CharacterEnemyInput& input = Input(enemy);
  Frames(2);
  EXPECT_EQ(input.state, States::HOME) << "the hero is within reach from the first frame";
  ASSERT_TRUE(Until(enemy, States::ATTACK));
  Frames(2);
  EXPECT_EQ(input.state, States::ATTACK);
  const float reached = Level(enemy.transform().position(), hero.transform().position());
  EXPECT_LE(reached, 14.01f);
  EXPECT_GT(reached, 13);
  EXPECT_TRUE(input.primaryFire);
  EXPECT_EQ(input.verAxis, 0);
  const Vector3 toHero = (hero.transform().position() - enemy.transform().position()).Normalized();
  EXPECT_GT(Vector3::Dot(enemy.transform().forward(), toHero), 0.99f) << "it faces the hero";
  // The aim is taken as a shot leaves: the rifle's first comes within its rate of fire.
  for (int i = 0; i < 90 && !enemy.aimHit().result; ++i) Frames(1);
  EXPECT_EQ(enemy.aimHit().gameObject.get(), &hero.gameObject()) << "its aim finds the hero";

  // The hero steps back out of the attack radius: the enemy closes in again.
  hero.transform().SetPosition({0, 0, -10});
  Frames(2);
  EXPECT_EQ(input.state, States::HOME);
  EXPECT_FALSE(input.primaryFire);
  // Out of the home radius: it gives up.
  hero.transform().SetPosition({0, 0, -100});
  Frames(2);
  EXPECT_EQ(input.state, States::IDLE);
  EXPECT_EQ(input.verAxis, 0);
}

TEST_F(EnemyTest, ReleasingEveryEnemysInputEndsTheWalkToThePost) {
  Hero({0, 0, -200});
  Enemy& walking = AddEnemy("EnemySoldier", {20, 0, 0}, {20, 0, 30});
  Enemy& other = AddEnemy("EnemySuit", {-20, 0, 0}, {-20, 0, 30});
  Frames(5);
  ASSERT_EQ(Input(walking).state, States::SPAWN);
  CharacterManager::AllowInputEnemies(true);
  EXPECT_EQ(Input(walking).state, States::IDLE);
  EXPECT_EQ(Input(other).state, States::IDLE);
  EXPECT_EQ(Input(walking).verAxis, 0);
  CharacterManager::AllowInputEnemies(false);
  const Vector3 at = walking.transform().position();
  Frames(30);
  EXPECT_LT(Level(walking.transform().position(), at), 0.05f) << "frozen";
  EXPECT_FALSE(Input(walking).enabled());
}

TEST_F(EnemyTest, AnEnemyAtALedgeShootsFromThreeTimesItsAttackRadiusAndDoesNotStepOff) {
  // The enemy stands on a roof whose edge is half a unit ahead; the hero is below, 30 ahead.
  eng::GameObject& roof = engine_->CreateObject("Roof");
  roof.transform().SetPosition({0, 5, 40});
  roof.AddComponent<eng::BoxCollider>().SetSize({20, 10, 20});  // top at 10, edge at z = 30
  Hero({0, 0, 0});
  Enemy& enemy = AddEnemy("EnemySoldier", {0, 10, 30.4f}, {0, 10, 30.4f});
  enemy.transform().LookAt({0, 10, 0});
  Frames(10);
  CharacterEnemyInput& input = Input(enemy);
  EXPECT_FLOAT_EQ(input.AIData.attackRadius, 3 * 14.0f);
  Frames(60);
  EXPECT_GT(enemy.transform().position().y, 9) << "still on the roof";
  EXPECT_EQ(input.state, States::ATTACK);
  EXPECT_TRUE(input.primaryFire);
}

TEST_F(EnemyTest, AnEnemyWalkingToAPostPastARoofsEdgeStopsAtTheEdge) {
  eng::GameObject& roof = engine_->CreateObject("Roof");
  roof.transform().SetPosition({0, 5, 40});
  roof.AddComponent<eng::BoxCollider>().SetSize({20, 10, 20});  // top at 10, edge at z = 30
  Hero({0, 0, -200});
  // The ground ahead is tested from where the enemy stands, not from where it appeared.
  Enemy& enemy = AddEnemy("EnemySoldier", {0, 10, 38}, {0, 10, 20});
  ASSERT_TRUE(Until(enemy, States::IDLE));
  Frames(30);
  EXPECT_GT(enemy.transform().position().y, 9.5f) << "still on the roof";
  EXPECT_GT(enemy.transform().position().z, 30);
  EXPECT_LT(enemy.transform().position().z, 31.2f);
}

TEST_F(EnemyTest, EnemiesNeverShootThemselvesOrTheOneBesideThem) {
  Tolvar& hero = Hero({0, 0, 0});
  hero.characterData.godMode = true;
  // Two soldiers shoulder to shoulder, 10 from the hero: their capsules almost touch.
  Enemy& left = AddEnemy("EnemySoldier", {-0.3f, 0, 10}, {-0.3f, 0, 10});
  Enemy& right = AddEnemy("EnemySoldier", {0.3f, 0, 10}, {0.3f, 0, 10});
  // Leaning back as they fire, the spine sits behind the capsule: the aim ray crosses the capsule.
  for (Enemy* e : {&left, &right}) e->spine->transform().SetLocalPosition({0, 1.3f, -0.4f});
  int shots = 0;
  for (int i = 0; i < 300; ++i) {
    Frames(1);
    for (Enemy* e : {&left, &right}) {
      // The figure aims in its own frame, from the frame after its behaviour first holds fire.
      eng::GameObject* aimed = e->aimHit().gameObject.get();
      if (!Input(*e).primaryFire || !aimed) continue;
      ++shots;
      EXPECT_FALSE(aimed->transform().IsChildOf(left.transform())) << "frame " << i;
      EXPECT_FALSE(aimed->transform().IsChildOf(right.transform())) << "frame " << i;
      EXPECT_EQ(aimed, &hero.gameObject()) << "frame " << i;
    }
  }
  EXPECT_GT(shots, 100);
  EXPECT_FLOAT_EQ(left.characterData.health, left.characterData.maxHealth);
  EXPECT_FLOAT_EQ(right.characterData.health, right.characterData.maxHealth);
}

TEST_F(EnemyTest, AnAimThatMissesTheHeroFindsWhatStandsFarBehindHim) {
  Tolvar& hero = Hero({0, 0, 0});
  hero.characterData.godMode = true;
  // Nothing of the hero to hit (as when he sits out of sight): the aim goes on past him.
  engine_->DestroyImmediate(*hero.characterController());
  eng::GameObject& wall = engine_->CreateObject("Wall far behind");
  wall.transform().SetPosition({0, 2, -25.5f});
  wall.AddComponent<eng::BoxCollider>().SetSize({40, 6, 1});  // its near face at z = -25, 35 m from the enemy
  Enemy& enemy = AddEnemy("EnemySoldier", {0, 0, 10}, {0, 0, 10});
  bool aimed = false;
  for (int i = 0; i < 120 && !aimed; ++i) {
    Frames(1);
    aimed = Input(enemy).primaryFire && enemy.aimHit().result;
  }
  ASSERT_TRUE(aimed);
  EXPECT_EQ(enemy.aimHit().gameObject.get(), &wall);
  EXPECT_NEAR(enemy.aimHit().position.z, -25, 0.05f);
}

ProjectileData Shot(float damage, float strength) {
  ProjectileData shot;
  shot.damage = damage;
  shot.strength = strength;
  shot.lifePercentage = 1;
  shot.position = {0, 1, 0};
  shot.direction = {0, 0, 1};
  return shot;
}

TEST_F(EnemyTest, AHitPlaysOneOfFourReactionsAndGodModeTakesNothing) {
  Hero({0, 0, -200});
  Enemy& enemy = AddEnemy("EnemySwat", {0, 0, 10}, {0, 0, 10});
  const float full = enemy.characterData.health;
  EXPECT_FALSE(enemy.Damage(Shot(10, 0.5f), HitData{}).killed);
  EXPECT_FLOAT_EQ(enemy.characterData.health, full - 10);
  int reactions = 0;
  for (int n = 1; n <= 4; ++n) reactions += enemy.animator->GetBool("Hit" + std::to_string(n));
  EXPECT_EQ(reactions, 1);
  enemy.characterData.godMode = true;
  EXPECT_FALSE(enemy.Damage(Shot(1000, 0.5f), HitData{}).killed);
  EXPECT_FLOAT_EQ(enemy.characterData.health, full - 10);
}

TEST_F(EnemyTest, AWeakKillPlaysADeathAndAStrongOneThrowsTheBody) {
  struct Case {
    float strength;
    bool thrown;
  };
  Hero({0, 0, -200});
  for (const Case c : {Case{0.99f, false}, Case{1.0f, true}}) {
    SCOPED_TRACE(c.strength);
    Enemy& enemy = AddEnemy("EnemySoldier", {0, 0, 10}, {0, 0, 10});
    eng::GameObject& body = enemy.gameObject();
    eng::Animator* animator = enemy.animator.get();
    EXPECT_TRUE(enemy.Damage(Shot(1000, c.strength), HitData{}).killed);
    Frames(1);
    EXPECT_EQ(body.GetComponent<Enemy>(), nullptr);
    EXPECT_EQ(body.GetComponent<CharacterEnemyInput>(), nullptr);
    EXPECT_EQ(body.GetComponent<eng::CharacterController>(), nullptr);
    EXPECT_NE(body.GetComponent<CharacterAnimationEventCatcher>(), nullptr);
    EXPECT_EQ(body.GetComponent<eng::Rigidbody>() != nullptr, c.thrown);
    EXPECT_EQ(body.GetComponent<eng::Animator>() != nullptr, !c.thrown);
    if (!c.thrown) {
      int deaths = 0;
      for (int n = 1; n <= 4; ++n) deaths += animator->GetBool("Death" + std::to_string(n));
      EXPECT_EQ(deaths, 1);
    }
    engine_->DestroyImmediate(body);
  }
}

// A flinch cries out through the hit state's clip and a death groans: one of the kind's variants each.
TEST_F(EnemyTest, AHitCriesOutAndADeathGroans) {
  Hero({0, 0, -200});
  // The kind's own template, whose hit states name the cry.
  eng::GameObject& spawner = engine_->CreateObject("Spawner");
  spawner.transform().SetPosition({0, 0, 10});
  SpawnData spawn;
  spawn.gameObject = &spawner;
  spawn.position = {0, 0, 10};
  ASSERT_TRUE(CharacterManager::AddCharacter("EnemySoldier", CharacterManager::CONTROLLER::AI, spawn));
  ASSERT_NE(CharacterManager::lastCharacter(), nullptr);
  Enemy& enemy = *CharacterManager::lastCharacter()->GetComponent<Enemy>();
  auto playedOf = [this](const char* base) {
    int count = 0;
    for (int n = 1; n <= 4; ++n) count += Played(base + std::to_string(n));
    return count;
  };
  EXPECT_FALSE(enemy.Damage(Shot(1, 0.5f), HitData{}).killed);
  Frames(3);
  EXPECT_EQ(playedOf("EnemyHit"), 1);
  EXPECT_EQ(playedOf("EnemyDeath"), 0);
  EXPECT_TRUE(enemy.Damage(Shot(1000, 0.5f), HitData{}).killed);
  Frames(1);
  EXPECT_EQ(playedOf("EnemyDeath"), 1);
}

// Deals a lethal shot to the enemy on its own object from inside that object's frame.
class LethalOnUpdate : public eng::Component {
 public:
  int hits = 1;

 protected:
  void Update() override {
    Enemy* enemy = gameObject().GetComponent<Enemy>();
    for (int i = 0; i < hits && enemy; ++i) enemy->Damage(Shot(1000, 0.5f), HitData{});
  }
};

TEST_F(EnemyTest, AnEnemyKilledTwiceInOneFrameOrDuringItsOwnFrameDiesOnceAndIsGone) {
  eng::TypeRegistry::Get().RegisterComponent<LethalOnUpdate>("LethalOnUpdate");
  Tolvar& hero = Hero({0, 0, 0});
  hero.characterData.godMode = true;
  std::vector<std::string> reported;
  Enemy::processTarget = [&](const std::string& type, int) { reported.push_back(type); };

  // Two shots in the same frame: the second finds a dead figure.
  Enemy& shotTwice = AddEnemy("EnemySuit", {-3, 0, 8}, {-3, 0, 8});
  EXPECT_TRUE(shotTwice.Damage(Shot(1000, 0.5f), HitData{}).killed);
  EXPECT_FALSE(shotTwice.Damage(Shot(1000, 0.5f), HitData{}).killed);
  EXPECT_EQ(reported, std::vector<std::string>{"EnemySuit"});

  // Killed while it is attacking, twice over, from inside its own object's frame.
  Enemy& attacking = AddEnemy("EnemySoldier", {3, 0, 8}, {3, 0, 8});
  Frames(30);
  ASSERT_TRUE(Input(attacking).primaryFire);
  attacking.gameObject().AddComponent<LethalOnUpdate>().hits = 2;
  Frames(1);
  EXPECT_EQ(reported, (std::vector<std::string>{"EnemySuit", "EnemySoldier"}));
  Frames(30);
  EXPECT_EQ(holder().transform().childCount(), 2) << "the bodies lie for 1.5 s";
  Frames(70);
  EXPECT_EQ(holder().transform().childCount(), 0);
  EXPECT_EQ(reported.size(), 2u);
}

TEST_F(EnemyTest, TheHerosShotsKillAnEnemyThatClosesInOnHim) {
  Tolvar& hero = Hero({0, 0, 0});
  hero.characterData.godMode = true;
  std::vector<std::string> reported;
  Enemy::processTarget = [&](const std::string& type, int) { reported.push_back(type); };
  AddEnemy("EnemySuit", {0, 0, 14}, {0, 0, 14});
  input_->SetButtonDown("Fire1");
  for (int i = 0; i < 600 && reported.empty(); ++i) Frames(1);
  input_->SetButtonUp("Fire1");
  EXPECT_EQ(reported, std::vector<std::string>{"EnemySuit"});
  Frames(100);
  EXPECT_EQ(holder().transform().childCount(), 0);
}

// The level's mesh over the fixture's floor, with a wall 20 m wide at z in (14.5, 15.5) on the
// buildings' layer, as the city's buildings are; made the way the game scene makes it.
class EnemyNavigationTest : public EnemyTest {
 protected:
  EnemyNavigationTest() {
    nav_ = &engine_->AddSystem<eng::NavigationSystem>();
    eng::GameObject& ground = engine_->CreateObject("Ground");
    ground.SetLayer(eng::Layers::NameToLayer("Default"));
    ground.AddComponent<eng::StaticBoxSet>().SetBoxes({{0, -0.5f, 0}}, {{120, 1, 120}});
    eng::GameObject& wall = engine_->CreateObject("Wall");
    wall.SetLayer(eng::Layers::NameToLayer("Buildings"));
    wall.AddComponent<eng::StaticBoxSet>().SetBoxes({{0, 2, 15}}, {{20, 4, 1}});
    BuildMesh("Navigation");
  }
  // The level's mesh, made again for what stands in the level now.
  void BuildMesh(const std::string& name) {
    eng::GameObject& level = engine_->CreateObject(name);
    level.SetActive(false);
    level.AddComponent<LevelNavigation>().cacheFile = (cache_.path() / "navmesh-level.bin").string();
    level.SetActive(true);
    nav_->FinishPendingMesh();
  }
  static bool InWall(Vector3 p) { return std::fabs(p.x) < 10.2f && std::fabs(p.z - 15) < 0.7f; }

  TempFolder cache_;
  eng::NavigationSystem* nav_ = nullptr;
};

TEST_F(EnemyNavigationTest, AnEnemyWithAWallBetweenItAndTheHeroGoesRoundIt) {
  ASSERT_NE(nav_->mesh(), nullptr);
  Tolvar& hero = Hero({0, 0, 0});
  hero.characterData.godMode = true;
  // Soldiers: attack radius 14; straight at the hero it would stand at the wall, 15.5 m from him.
  Enemy& enemy = AddEnemy("EnemySoldier", {0, 0, 30}, {0, 0, 30});
  CharacterEnemyInput& input = Input(enemy);
  Frames(3);  // its own frame switches its behaviour on, which then plans for the post and the hero
  ASSERT_EQ(input.state, States::HOME);
  EXPECT_GT(input.path().size(), 2u) << "a path with corners round the wall";
  bool entered = false;
  for (int i = 0; i < 60 * 10 && input.state != States::ATTACK; ++i) {
    Frames(1);
    entered = entered || InWall(enemy.transform().position());
  }
  EXPECT_EQ(input.state, States::ATTACK) << "it got within its attack radius";
  EXPECT_FALSE(entered);
  EXPECT_LE(Level(enemy.transform().position(), hero.transform().position()), 14.01f);
  EXPECT_LT(enemy.transform().position().z, 14.5f) << "round the wall, on the hero's side";

  // The hero moves off behind the wall's other end: the enemy plans again and follows.
  hero.transform().SetPosition({-12, 0, 45});
  Frames(2);
  bool followed = false;
  for (int i = 0; i < 60 * 15 && !followed; ++i) {
    Frames(1);
    entered = entered || InWall(enemy.transform().position());
    followed = input.state == States::ATTACK && enemy.transform().position().z > 16;
  }
  EXPECT_TRUE(followed);
  EXPECT_FALSE(entered);
}

TEST_F(EnemyNavigationTest, AnEnemyPlansItsWalkToThePostOnTheMeshAndNotEveryFrame) {
  Hero({0, 0, -200});
  Enemy& enemy = AddEnemy("EnemySoldier", {-20, 0, 0}, {-20, 0, 8});
  CharacterEnemyInput& input = Input(enemy);
  Frames(2);
  ASSERT_EQ(input.path().size(), 2u) << "open ground: straight";
  const std::vector<Vector3> first = input.path();
  Frames(20);
  EXPECT_EQ(input.path(), first) << "the same plan a third of a second on";
  ASSERT_TRUE(Until(enemy, States::IDLE));
  EXPECT_LT(Level(enemy.transform().position(), {-20, 0, 8}), 0.7f);
}

TEST_F(EnemyNavigationTest, AWalkRoundALowWallToThePostHasTheTimeThePathTakes) {
  // Knee-high: the probe towards the post passes over it, the figure cannot.
  eng::GameObject& low = engine_->CreateObject("Low wall");
  low.SetLayer(eng::Layers::NameToLayer("Buildings"));
  low.AddComponent<eng::StaticBoxSet>().SetBoxes({{-30, 0.4f, 4}}, {{12, 0.8f, 1}});
  BuildMesh("Navigation with the low wall");
  Hero({0, 0, -200});
  Enemy& enemy = AddEnemy("EnemySoldier", {-30, 0, 0}, {-30, 0, 8});
  EXPECT_THAT(Input(enemy).targetLocation, testsupport::Vector3Near({-30, 0, 8}, 0.05f)) << "not moved short";
  ASSERT_TRUE(Until(enemy, States::IDLE));
  EXPECT_LT(Level(enemy.transform().position(), {-30, 0, 8}), 0.7f) << "8 m straight, about 14 m round";
}

TEST_F(EnemyTest, WithoutANavigationMeshEnemiesWalkStraightAndTheLogSaysSoOnce) {
  CharacterEnemyInput::toldNoMesh = false;
  eng::LogCapture log;
  Hero({0, 0, -200});
  Enemy& one = AddEnemy("EnemySoldier", {20, 0, 0}, {20, 0, 8});
  Enemy& two = AddEnemy("EnemySuit", {-20, 0, 0}, {-20, 0, 8});
  Frames(90);
  EXPECT_TRUE(Input(one).path().empty());
  EXPECT_LT(Level(one.transform().position(), {20, 0, 8}), 0.7f);
  EXPECT_LT(Level(two.transform().position(), {-20, 0, 8}), 0.7f);
  EXPECT_EQ(log.Count("no navigation mesh"), 1);
}

}  // namespace
}  // namespace tolvar::testing
