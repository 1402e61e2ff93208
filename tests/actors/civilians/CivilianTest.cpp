// Civilians on a small fixture level: ground, one building between two waypoints of a route, and the
// level's navigation mesh made the way the game scene makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../ActorsFixture.h"
#include "actors/civilians/Chase.h"
#include "actors/civilians/Civilian.h"
#include "actors/civilians/Obstacle.h"
#include "actors/civilians/WanderingAI.h"
#include "actors/civilians/Waypoint.h"
#include "combat/destructibles/Destructible.h"
#include "combat/destructibles/DestructibleTypes.h"
#include "core/flow/LevelNavigation.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticBoxSet.h"
#include "platform/scene/Layers.h"

namespace tolvar::testing {
namespace {

using eng::Vector3;

inline constexpr const char* kCivilianAnimator = R"({
  "parameters": [
    {"name": "Horizontal", "type": "float"}, {"name": "Vertical", "type": "float"},
    {"name": "Hit", "type": "trigger"},
    {"name": "Hit1", "type": "bool"}, {"name": "Hit2", "type": "bool"},
    {"name": "Hit3", "type": "bool"}, {"name": "Hit4", "type": "bool"},
    {"name": "Death1", "type": "bool"}, {"name": "Death2", "type": "bool"},
    {"name": "Death3", "type": "bool"}, {"name": "Death4", "type": "bool"}],
  "layers": [
    {"name": "Base", "defaultState": "Idle", "states": [
      {"name": "Idle", "length": 1.0, "loop": true},
      {"name": "Death1", "length": 1.0}, {"name": "Death2", "length": 1.0},
      {"name": "Death3", "length": 1.0}, {"name": "Death4", "length": 1.0}]}]})";

// The building between the two ends of the route: x in (-6, 6), z in (-2, 2).
constexpr float kBuildingHalfX = 6, kBuildingHalfZ = 2;
const Vector3 kStart{0, 0, -12};
const Vector3 kFarEnd{0, 0, 12};

// Ground and building as the city holds them: static box sets on the walkable and the buildings' layers.
void BuildFixtureLevel(eng::Engine& engine) {
  eng::GameObject& ground = engine.CreateObject("Ground");
  ground.SetLayer(eng::Layers::NameToLayer("Default"));
  ground.AddComponent<eng::StaticBoxSet>().SetBoxes({{0, -0.5f, 0}}, {{60, 1, 60}});
  eng::GameObject& building = engine.CreateObject("Building");
  building.SetLayer(eng::Layers::NameToLayer("Buildings"));
  building.AddComponent<eng::StaticBoxSet>().SetBoxes({{0, 4, 0}}, {{2 * kBuildingHalfX, 8, 2 * kBuildingHalfZ}});
}

class CivilianTest : public ActorsFixture {
 protected:
  CivilianTest() {
    RegisterDestructibleTypes(eng::TypeRegistry::Get());
    nav_ = &engine_->AddSystem<eng::NavigationSystem>();
    BuildFixtureLevel(*engine_);
    StartLevelNavigation("Navigation");
    nav_->FinishPendingMesh();
  }

  // The level's navigation as the game scene starts it, with its cache in the test's folder.
  void StartLevelNavigation(const std::string& name) {
    eng::GameObject& object = engine_->CreateObject(name);
    object.SetActive(false);
    object.AddComponent<LevelNavigation>().cacheFile = cacheFile_.string();
    object.SetActive(true);
  }

  TempFolder cache_;
  std::filesystem::path cacheFile_ = cache_.path() / "navmesh-level.bin";

  // A route of waypoints under one object, in child order.
  void Route(const std::vector<Vector3>& points) {
    eng::GameObject& route = engine_->CreateObject("Route");
    for (const Vector3& p : points) {
      eng::GameObject& w = engine_->CreateObject("Waypoint", &route.transform());
      w.transform().SetPosition(p);
      w.AddComponent<Waypoint>();
    }
  }

  // A small civilian figure the way a template gives it: the root with its animator, the Civilian
  // component initialised from the content's entry of its kind.
  Civilian& AddCivilian(const std::string& kind, Vector3 at) {
    eng::GameObject& root = engine_->CreateObject(kind);
    root.AddComponent<eng::Animator>().SetController(
        eng::AnimatorController::ParseText(kCivilianAnimator, "Civilian.json"));
    CharacterData data;
    GenericFunctionsScript::ParseDictionaryToClass(Data::Shared["Characters"].d()[kind].d(), data);
    SpawnData spawn;
    spawn.position = at;
    Civilian& civilian = root.AddComponent<Civilian>();
    civilian.Initialize(kind, 1, data, spawn);
    root.transform().SetParent(&holder().transform());
    return civilian;
  }

  eng::NavigationSystem* nav_ = nullptr;
};

bool InBuilding(Vector3 p) { return std::fabs(p.x) < kBuildingHalfX && std::fabs(p.z) < kBuildingHalfZ; }

TEST_F(CivilianTest, ACivilianWalksItsRouteAroundTheBuildingAndNeverThroughIt) {
  ASSERT_NE(nav_->mesh(), nullptr);
  Route({kFarEnd, kStart});
  Civilian& civilian = AddCivilian("Angela_3", kStart);
  eng::Handle<eng::GameObject> figure(&civilian.gameObject());
  auto* agent = figure->GetComponent<eng::NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_FLOAT_EQ(agent->speed, civilian.characterData.speed);

  // Round the building to the far end, then back: the straight line would cross it both ways.
  float nearestFar = INFINITY;
  bool backHome = false;
  Vector3 last = figure->transform().position();
  for (int frame = 0; frame < 60 * 90 && !backHome; ++frame) {
    Frames(1);
    const Vector3 p = figure->transform().position();
    ASSERT_FALSE(InBuilding(p)) << "frame " << frame << " at " << p.x << ", " << p.z;
    ASSERT_FALSE(InBuilding((p + last) * 0.5f)) << "frame " << frame;
    last = p;
    nearestFar = std::min(nearestFar, Vector3::Distance(p, kFarEnd));
    backHome = nearestFar < 1.0f && Vector3::Distance(p, kStart) < 1.0f;
  }
  EXPECT_LT(nearestFar, 1.0f) << "it reached the far waypoint";
  EXPECT_TRUE(backHome) << "and went on round its route";
  EXPECT_FALSE(civilian.IsDead());
}

// A U of pavement 0.15 m up round the building, open to the north: arms at x in (-12, -8) and
// (8, 12), z in (-10, 10), joined by the base at z in (-10, -6). Between the arms' tips the street
// runs straight across the yard (16 m); the pavement goes round by the base (about 52 m).
struct Slab {
  float x0, z0, x1, z1;
};
constexpr Slab kPavementU[3] = {{-12, -10, -8, 10}, {8, -10, 12, 10}, {-12, -10, 12, -6}};

// Whether the point is on the pavement, more than `margin` from its edge (less than -margin over it).
bool On(const Slab& s, Vector3 p, float margin) {
  return p.x > s.x0 + margin && p.x < s.x1 - margin && p.z > s.z0 + margin && p.z < s.z1 - margin;
}
bool OnPavement(Vector3 p, float margin = -0.4f) {
  return std::any_of(std::begin(kPavementU), std::end(kPavementU), [&](const Slab& s) { return On(s, p, margin); });
}

// The U of pavement as a level of its own.
class CivilianOnPavementTest : public CivilianTest {
 protected:
  CivilianOnPavementTest() {
    eng::GameObject& pavement = engine_->CreateObject("Pavement");
    pavement.SetLayer(eng::Layers::NameToLayer("Default"));
    std::vector<Vector3> centers, sizes;
    for (const Slab& s : kPavementU) {
      centers.push_back({(s.x0 + s.x1) * 0.5f, 0.075f, (s.z0 + s.z1) * 0.5f});
      sizes.push_back({s.x1 - s.x0, 0.15f, s.z1 - s.z0});
    }
    pavement.AddComponent<eng::StaticBoxSet>().SetBoxes(centers, sizes);
    StartLevelNavigation("Navigation with pavements");
    nav_->FinishPendingMesh();
  }

  // Walks the figure until it is within a metre of `to`; false when a frame finds it within
  // `margin` of the pavement's edge (or over it, for a negative margin), or it never gets there.
  ::testing::AssertionResult WalksTo(eng::GameObject& figure, Vector3 to, float margin) {
    for (int frame = 0; frame < 60 * 40; ++frame) {
      Frames(1);
      const Vector3 p = figure.transform().position();
      if (!OnPavement(p, margin)) {
        return ::testing::AssertionFailure() << "frame " << frame << " at " << p.x << ", " << p.z;
      }
      if (Vector3::Distance(p, to) < 1.0f) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "it never got there";
  }
};

TEST_F(CivilianOnPavementTest, ACivilianKeepsToThePavementRoundTheBlockWhereTheStreetIsShorter) {
  ASSERT_NE(nav_->mesh(), nullptr);
  EXPECT_EQ(nav_->mesh()->AreaAt({0, 0, 8}), LevelNavigation::kRoadArea) << "the street";
  EXPECT_EQ(nav_->mesh()->AreaAt({-10, 0.15f, 0}), eng::kNavAreaDefault) << "the pavement";

  const Vector3 westTip{-10, 0.15f, 8}, eastTip{10, 0.15f, 8};
  Route({eastTip, westTip});
  Civilian& civilian = AddCivilian("Angela_4", westTip);
  eng::Handle<eng::GameObject> figure(&civilian.gameObject());
  EXPECT_TRUE(WalksTo(*figure, eastTip, -0.4f)) << "round to the other arm by the pavement";

  // Strolling from the pavement, it never heads out into the street.
  Civilian& stroller = AddCivilian("Angela_5", {-10, 0.15f, -8});
  eng::Handle<eng::GameObject> other(&stroller.gameObject());
  auto* wandering = other->GetComponent<WanderingAI>();
  wandering->routeSearchRadius = 0;
  wandering->strollRadius = 10;
  int strolls = 0;
  Vector3 heading{};
  for (int frame = 0; frame < 60 * 30; ++frame) {
    Frames(1);
    auto* agent = other->GetComponent<eng::NavMeshAgent>();
    if (agent->hasPath() && agent->destination() != heading) {
      heading = agent->destination();
      ++strolls;
      EXPECT_EQ(nav_->mesh()->AreaAt(heading, 1.0f), eng::kNavAreaDefault) << heading.x << ", " << heading.z;
    }
  }
  EXPECT_GE(strolls, 2);
}

TEST_F(CivilianTest, TheCharacterManagerBuildsEachCivilianKindFromItsTemplateAndItWalks) {
  Route({kFarEnd, kStart});
  for (const char* kind : {"Angela", "Angela_2", "Angela_3", "Angela_4", "Angela_5", "Angela_6"}) {
    SCOPED_TRACE(kind);
    SpawnData spawn;
    spawn.position = kStart;
    ASSERT_TRUE(CharacterManager::AddCharacter(kind, CharacterManager::CONTROLLER::AI, spawn));
    eng::Handle<eng::GameObject> figure(CharacterManager::lastCharacter());
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->name(), kind);
    auto* civilian = figure->GetComponent<Civilian>();
    ASSERT_NE(civilian, nullptr);
    EXPECT_EQ(civilian->controller.get(), nullptr) << "no input drives a civilian";
    EXPECT_EQ(figure->layer(), eng::Layers::NameToLayer("Enemies"));
    Frames(120);
    EXPECT_GT(Vector3::Distance(figure->transform().position(), kStart), 1.0f) << "it set off along its route";
    eng::Animator* animator = figure->GetComponent<eng::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_GT(animator->GetFloat("Vertical"), 0.1f) << "and its legs walk";
    EXPECT_LE(animator->GetFloat("Vertical"), 0.6f) << "at a stroll";
    engine_->DestroyImmediate(*figure);
  }
}

TEST_F(CivilianTest, AFigureWithoutARouteTakesTheNearestOneFromItsNearestWaypoint) {
  Route({{-20, 0, -15}, {-20, 0, 15}});
  Route({{20, 0, -15}, {20, 0, 15}, {24, 0, 0}});
  const auto route = WanderingAI::NearestRoute(*engine_, {21, 0, 14}, 80);
  ASSERT_EQ(route.size(), 3u);
  EXPECT_EQ(route[0]->transform().position(), Vector3(20, 0, 15));
  EXPECT_EQ(route[1]->transform().position(), Vector3(24, 0, 0));
  EXPECT_EQ(route[2]->transform().position(), Vector3(20, 0, -15));
  EXPECT_TRUE(WanderingAI::NearestRoute(*engine_, {0, 0, 0}, 5).empty()) << "none within reach";
}

TEST_F(CivilianTest, AFigureFarFromEveryRouteStrollsNearWhereItStoodAndNeverThroughTheBuilding) {
  struct Case {
    float strollRadius;
    bool walks;
  };
  for (const Case c : {Case{0, false}, Case{12, true}}) {
    SCOPED_TRACE(c.strollRadius);
    Civilian& civilian = AddCivilian("Angela", kStart);
    eng::Handle<eng::GameObject> figure(&civilian.gameObject());
    auto* wandering = figure->GetComponent<WanderingAI>();
    wandering->strollRadius = c.strollRadius;
    float farthest = 0;
    for (int frame = 0; frame < 60 * 40; ++frame) {
      Frames(1);
      const Vector3 p = figure->transform().position();
      ASSERT_FALSE(InBuilding(p)) << "frame " << frame;
      farthest = std::max(farthest, Vector3::Distance(p, kStart));
    }
    EXPECT_TRUE(wandering->waypoints.empty()) << "no route is near";
    if (c.walks) {
      EXPECT_GT(farthest, 3.0f);
      // The farthest corner of its square, and a little for the last step.
      EXPECT_LT(farthest, c.strollRadius * 1.42f + 2.0f);
    } else {
      EXPECT_LT(farthest, 0.2f) << "it stands where it is";
    }
    engine_->DestroyImmediate(*figure);
  }
}

TEST_F(CivilianTest, AHitMakesACivilianFlinchAndTheKillingHitDropsItOrThrowsIt) {
  Route({kFarEnd, kStart});
  struct Case {
    const char* name;
    float damage;
    float strength;  // × lifePercentage 1: a full push at 1 or more
    bool godMode;
    bool killed;
    bool thrown;
  };
  const Case cases[] = {
      {"a graze", 5, 0.5f, false, false, false},
      {"god mode", 500, 0.5f, true, false, false},
      {"a weak killing shot", 500, 0.5f, false, true, false},
      {"a strong killing shot", 500, 2.0f, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> kills;
    Enemy::processTarget = [&](const std::string& type, int) { kills.push_back(type); };
    Civilian& civilian = AddCivilian("Angela_2", kStart);
    civilian.characterData.godMode = c.godMode;
    eng::Handle<eng::GameObject> figure(&civilian.gameObject());
    eng::Animator* animator = figure->GetComponent<eng::Animator>();
    auto* agent = figure->GetComponent<eng::NavMeshAgent>();
    Frames(30);
    const float health = civilian.characterData.health;
    ProjectileData shot;
    shot.damage = c.damage;
    shot.strength = c.strength;
    shot.direction = {0, 0, 1};
    shot.position = figure->transform().position() - Vector3(0, 0, 3);
    const DamageResult result = civilian.Damage(shot, HitData{});
    EXPECT_EQ(result.killed, c.killed);
    EXPECT_TRUE(animator->GetBool("Hit")) << "every hit fires the flinch";
    if (!c.killed) {
      EXPECT_FLOAT_EQ(civilian.characterData.health, c.godMode ? health : health - c.damage);
      int reactions = 0;
      for (int n = 1; n <= 4; ++n) reactions += animator->GetBool("Hit" + std::to_string(n)) ? 1 : 0;
      EXPECT_EQ(reactions, 1) << "one of four hit reactions";
      EXPECT_TRUE(agent->enabled()) << "a hurt civilian walks on";
      Frames(10);
      EXPECT_TRUE(figure);
      engine_->DestroyImmediate(*figure);
      continue;
    }
    EXPECT_FALSE(agent->enabled()) << "a dead one stops where it falls";
    Frames(1);
    EXPECT_EQ(figure->GetComponent<Civilian>(), nullptr);
    EXPECT_EQ(figure->GetComponent<eng::Rigidbody>() != nullptr, c.thrown);
    EXPECT_NE(figure->GetComponent<eng::Animator>(), nullptr) << "the animator stays, thrown or not";
    if (!c.thrown) {
      EXPECT_FALSE(animator->GetBool("Death1")) << "a civilian falls with the deaths 2 to 4";
      int deaths = 0;
      for (int n = 2; n <= 4; ++n) deaths += animator->GetBool("Death" + std::to_string(n)) ? 1 : 0;
      EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(kills, std::vector<std::string>{"Angela_2"});
    Frames(100);  // 1.5 s later the body is gone
    EXPECT_FALSE(figure);
  }
}

TEST_F(CivilianTest, TheWeakDeathsAreTheLastThreeOnly) {
  std::vector<int> seen(5, 0);
  for (int i = 0; i < 40; ++i) {
    Civilian& civilian = AddCivilian("Angela_5", {static_cast<float>(i % 8) - 4, 0, -20});
    eng::Animator* animator = civilian.gameObject().GetComponent<eng::Animator>();
    ProjectileData shot;
    shot.damage = 500;
    shot.strength = 0.2f;
    civilian.Damage(shot, HitData{});
    for (int n = 1; n <= 4; ++n) seen[static_cast<size_t>(n)] += animator->GetBool("Death" + std::to_string(n));
  }
  EXPECT_EQ(seen[1], 0);
  for (int n = 2; n <= 4; ++n) EXPECT_GT(seen[static_cast<size_t>(n)], 0) << "Death" << n;
}

TEST_F(CivilianTest, TheLevelMeshIsLoadedFromItsCacheTheSecondTime) {
  // The fixture's level built its mesh and saved it.
  EXPECT_EQ(nav_->lastMeshSource(), eng::NavMeshCache::Source::Built);
  ASSERT_TRUE(std::filesystem::exists(cacheFile_));
  const int tiles = nav_->mesh()->TileCount();

  // The same level again: the file answers, nothing is built.
  StartLevelNavigation("Navigation again");
  EXPECT_TRUE(nav_->meshPending());
  ASSERT_TRUE(nav_->FinishPendingMesh());
  EXPECT_EQ(nav_->lastMeshSource(), eng::NavMeshCache::Source::Cache);
  EXPECT_EQ(nav_->mesh()->TileCount(), tiles);

  // A changed level does not take the old file.
  eng::GameObject& shed = engine_->CreateObject("Shed");
  shed.SetLayer(eng::Layers::NameToLayer("Buildings"));
  shed.AddComponent<eng::StaticBoxSet>().SetBoxes({{15, 1.5f, 15}}, {{4, 3, 4}});
  StartLevelNavigation("Navigation changed");
  ASSERT_TRUE(nav_->FinishPendingMesh());
  EXPECT_EQ(nav_->lastMeshSource(), eng::NavMeshCache::Source::Built);
}

TEST_F(CivilianTest, AChaserRunsItsLoopAndAnObstacleBreaksOnlyForAHorse) {
  eng::GameObject& rider = engine_->CreateObject("Rider");
  Chase& chase = rider.AddComponent<Chase>();
  Frames(5);  // no points: it stays put
  EXPECT_EQ(rider.transform().position(), Vector3());
  chase.waypoints = {{10, 0, 0}, {10, 0, 10}};
  std::vector<int> counters;
  for (int i = 0; i < 60 * 6; ++i) {
    Frames(1);
    if (counters.empty() || counters.back() != chase.waypointsCounter) counters.push_back(chase.waypointsCounter);
  }
  // 7 m/s: the 10 m legs take about 1.4 s each, so it has come round more than once.
  ASSERT_GE(counters.size(), 4u);
  EXPECT_EQ(counters[0], 0);
  EXPECT_EQ(counters[1], 1);
  EXPECT_EQ(counters[2], 0);

  struct Case {
    const char* tag;
    bool breaks;
  };
  for (const Case c : {Case{"Untagged", false}, Case{"Horse", true}}) {
    SCOPED_TRACE(c.tag);
    eng::GameObject& crate = engine_->CreateObject("Crate");
    crate.transform().SetPosition({-10, 1, 0});
    crate.AddComponent<eng::BoxCollider>().SetTrigger(true);
    Destructible& d = crate.AddComponent<Destructible>();
    Obstacle& obstacle = crate.AddComponent<Obstacle>();
    obstacle.destructible = &d;
    eng::Handle<Destructible> handle(&d);
    eng::GameObject& horse = engine_->CreateObject("Horse");
    horse.SetTag(c.tag);
    horse.transform().SetPosition({-10, 1, 0});
    horse.AddComponent<eng::BoxCollider>();
    horse.AddComponent<eng::Rigidbody>().SetKinematic(true);
    Frames(3);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->destructibleData.destroyed, c.breaks);
    engine_->DestroyImmediate(horse);
  }
}

}  // namespace
}  // namespace tolvar::testing
