// The damage dispatch: hits resolved by the hit object's layer, shots cast through the physics world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/characters/Character.h"
#include "combat/characters/CharacterTypes.h"
#include "combat/projectiles/ProjectileManager.h"
#include "combat/projectiles/ProjectileTypes.h"
#include "core/progress/GameData.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace tolvar {
namespace {

// A figure that takes a shot's damage the way the game's figures do and counts what it was told.
class ShotFigure : public Character {
 public:
  // Counts every call, also those on a figure that is already dead, while kills rises only when a
  // hit brings death.
  int hits = 0;
  int kills = 0;
  DamageResult Damage(const ProjectileData& shot, const HitData& hit) override {
    (void)hit;
    ++hits;
    // TakeDamage reports Killed for the hit that ends the figure and not for later ones, so a
    // caller can count kills without remembering who is dead.
    const HitResult result = TakeDamage(shot.damage);
    if (result == HitResult::Killed) ++kills;
    return HitOutcome(result == HitResult::Killed, shot.damage);
  }
};

// Something that is not a figure (a vehicle, a destructible): writes down that it was damaged and
// names its impact.
class RecordingTarget : public eng::Component, public Damageable {
 public:
  // Points at the fixture's list and is used without a check, so it has to be set before the first
  // hit; Target() does that.
  std::vector<std::string>* damaged = nullptr;
  std::string impact;
  DamageResult Damage(const ProjectileData& shot, const HitData&) override {
    // Tests that use this receiver must leave the shot's damage at 40. It proves that the dispatch
    // passes the record on unchanged.
    EXPECT_FLOAT_EQ(shot.damage, 40);
    damaged->push_back(gameObject().name());
    // Never reports a kill. An empty impact name tells the dispatch to show nothing.
    return {false, impact};
  }
};

// One call of the impact hook, with the position copied out of the hit.
struct Impact {
  std::string name;
  eng::Vector3 position;
};

// Stands in for the game around ProjectileManager::ProjectileDamage: a bare engine with physics,
// the real layers and an impact hook that records. Tests either cast a ray with Shoot() or hand
// the dispatch a made-up hit with HitOn(), then read the figures, damaged_ and impacts_.
class ProjectileDamageTest : public ::testing::Test {
 protected:
  ProjectileDamageTest() {
    auto& registry = eng::TypeRegistry::Get();
    RegisterCharacterTypes(registry);
    RegisterProjectileTypes(registry);
    registry.RegisterComponent<ShotFigure>("ProjectileTestFigure",
                                           [](eng::ClassBuilder<ShotFigure>& b) { b.Base<Character>(); });
    registry.RegisterComponent<RecordingTarget>("ProjectileTestTarget", [](eng::ClassBuilder<RecordingTarget>&) {});
    // Layers must be loaded before an object is made, as the helpers look layers up by name.
    eng::Layers::Load(std::string(TOLVAR_TEST_ASSETS) + "/Settings/Layers.json");
    eng::EnablePhysics(engine_);
    // Has to come before the hook is set, because Reset puts the game's own impacts back in its
    // place.
    ProjectileManager::Reset();
    ProjectileManager::addImpact = [this](const std::string& name, const HitData& hit) {
      impacts_.push_back({name, hit.position});
    };
    // A global that one test switches on, so it is set here and put back in the destructor to keep
    // the tests independent of their order.
    GameData::mobile = false;
    shot_.damage = 40;
  }
  ~ProjectileDamageTest() override {
    // The hook captures this fixture, and Reset removes it before the fixture is gone. Left in
    // place, the next impact would write to a dead object.
    ProjectileManager::Reset();
    GameData::mobile = false;
    eng::Layers::Reset();
  }

  // A standing figure (capsule 1.85 high) with 100 health on the named layer.
  ShotFigure& Figure(const char* layer, eng::Vector3 position, const char* name = "Figure") {
    eng::GameObject& go = engine_.CreateObject(name);
    go.SetLayer(eng::Layers::NameToLayer(layer));
    auto& figure = go.AddComponent<ShotFigure>();
    SpawnData spawn;
    spawn.position = position;
    figure.Initialize("EnemySoldier", 1, CharacterData{}, spawn);
    return figure;
  }

  // Without a parent the object becomes a root, which matters where the dispatch looks up the
  // hierarchy for an owner.
  eng::GameObject& Object(const char* name, const char* layer, eng::GameObject* parent = nullptr) {
    eng::GameObject& go = engine_.CreateObject(name, parent ? &parent->transform() : nullptr);
    go.SetLayer(eng::Layers::NameToLayer(layer));
    return go;
  }

  // Adds a receiver that notes its object's name in damaged_, so a test can tell who was handed
  // the hit.
  void Target(eng::GameObject& go, const std::string& impact) {
    auto& target = go.AddComponent<RecordingTarget>();
    target.damaged = &damaged_;
    target.impact = impact;
  }

  // No ray is cast, so an object needs neither a collider nor a place in the world. The fixed
  // position is only a marker.
  HitData HitOn(eng::GameObject& go) {
    HitData hit;
    hit.result = true;
    hit.gameObject = go;
    hit.position = {1, 2, 3};
    return hit;
  }

  // What a gun that casts its own ray does.
  void Shoot(eng::Vector3 origin, eng::Vector3 direction) {
    // The mask decides which colliders stop the ray; without a hit nothing is dispatched.
    if (auto rayHit = eng::Physics::World().Raycast({origin, direction, 100, ProjectileManager::projectileLayerMask})) {
      ProjectileManager::ProjectileDamage(shot_, ProjectileManager::RayCastHitToHitData(*rayHit));
    }
  }

  eng::Engine engine_;
  ProjectileData shot_;
  std::vector<Impact> impacts_;
  std::vector<std::string> damaged_;
};

TEST_F(ProjectileDamageTest, ARayShotHitsTheFirstFigureOnAShotLayerAndNothingBehindAWall) {
  ShotFigure& open = Figure("Enemies", {0, 0, 10});
  ShotFigure& walled = Figure("Enemies", {5, 0, 10});
  eng::GameObject& wall = Object("Wall", "Default");
  wall.transform().SetPosition({5, 1, 6});
  // 0.5 deep and centred at z = 6, so its front face is at 5.75, where the ricochet is expected.
  wall.AddComponent<eng::BoxCollider>().SetSize({2, 4, 0.5f});
  // The ray has to pass through this one and reach the figure 4 units further back.
  ShotFigure& unit = Figure("Units", {-5, 0, 10});  // not a layer shots collide with
  ShotFigure& behindUnit = Figure("Enemies", {-5, 0, 14});

  Shoot({0, 1, 0}, {0, 0, 1});
  Shoot({5, 1, 0}, {0, 0, 1});
  Shoot({-5, 1, 0}, {0, 0, 1});

  EXPECT_FLOAT_EQ(open.characterData.health, 60);
  EXPECT_FLOAT_EQ(walled.characterData.health, 100);
  EXPECT_EQ(walled.hits, 0);
  EXPECT_EQ(unit.hits, 0);
  EXPECT_FLOAT_EQ(behindUnit.characterData.health, 60);
  // One impact per shot, in firing order, which lets the checks below go by index.
  ASSERT_EQ(impacts_.size(), 3u);
  EXPECT_EQ(impacts_[0].name, "EnemyHitLarge");
  EXPECT_NEAR(impacts_[0].position.z, 9.75f, 0.01f);  // the capsule's front
  EXPECT_EQ(impacts_[1].name, "RicochetConcrete");
  EXPECT_NEAR(impacts_[1].position.z, 5.75f, 0.01f);
  EXPECT_EQ(impacts_[2].name, "EnemyHitLarge");
}

TEST_F(ProjectileDamageTest, ARayHitBecomesAHitRecord) {
  Figure("Enemies", {0, 0, 10});
  auto found = eng::Physics::World().Raycast({{0, 1, 0}, {0, 0, 1}, 100, ProjectileManager::projectileLayerMask});
  ASSERT_TRUE(found);
  const eng::RaycastHit& rayHit = *found;
  const HitData hit = ProjectileManager::RayCastHitToHitData(rayHit);
  EXPECT_TRUE(hit.result);
  EXPECT_EQ(hit.gameObject.get(), rayHit.gameObject());
  EXPECT_EQ(hit.position, rayHit.point);
  // A hit record's direction is the surface normal, not the way the shot was going: the ray runs
  // along +z and the value is close to -1 in z.
  EXPECT_EQ(hit.direction, rayHit.normal);
  EXPECT_FLOAT_EQ(hit.distance, rayHit.distance);
  EXPECT_NEAR(hit.direction.z, -1, 0.01f);
}

TEST_F(ProjectileDamageTest, AFigureLosesTheRecordsDamageAndItsKillIsReportedOnce) {
  ShotFigure& figure = Figure("Enemies", {0, 0, 10});
  // With 40 damage each, 100 health goes to 60, 20 and -20. The fourth hit finds the figure dead
  // and leaves the value at -20.
  for (int i = 0; i < 4; ++i) ProjectileManager::ProjectileDamage(shot_, HitOn(figure.gameObject()));
  EXPECT_EQ(figure.hits, 4);
  EXPECT_EQ(figure.kills, 1);
  EXPECT_TRUE(figure.IsDead());
  EXPECT_FLOAT_EQ(figure.characterData.health, -20);  // the killing hit's value; later hits are ignored
  std::vector<std::string> names;
  for (const Impact& i : impacts_) names.push_back(i.name);
  // The last hit still shows the death effect although it adds no kill, so the impact depends on
  // the figure being dead, not on who killed it.
  EXPECT_EQ(names, (std::vector<std::string>{"EnemyHitLarge", "EnemyHitLarge", "EnemyDie", "EnemyDie"}));
}

TEST_F(ProjectileDamageTest, OnlyThePlayersRootObjectTakesHits) {
  ShotFigure& player = Figure("Tolvar", {0, 0, 0}, "Tolvar_Prefab");
  // It shares the player's layer and is a child of the player, so a lookup by layer or by parent
  // alone would wrongly pass the hit on.
  eng::GameObject& weapon = Object("Weapon", "Tolvar", &player.gameObject());
  // Also a root on the player's layer, but with another name, so the layer and being a root are
  // not enough either.
  ShotFigure& lookalike = Figure("Tolvar", {3, 0, 0}, "Decoy");

  ProjectileManager::ProjectileDamage(shot_, HitOn(weapon));
  ProjectileManager::ProjectileDamage(shot_, HitOn(lookalike.gameObject()));
  EXPECT_EQ(player.hits, 0);
  EXPECT_EQ(lookalike.hits, 0);
  EXPECT_TRUE(impacts_.empty());

  ProjectileManager::ProjectileDamage(shot_, HitOn(player.gameObject()));
  EXPECT_FLOAT_EQ(player.characterData.health, 60);
  ASSERT_EQ(impacts_.size(), 1u);
  EXPECT_EQ(impacts_[0].name, "EnemyHitLarge");
}

TEST_F(ProjectileDamageTest, OnPhonesEveryFigureHitShowsTheLightImpact) {
  GameData::mobile = true;
  ShotFigure& figure = Figure("Enemies", {0, 0, 0});
  // Two extremes: a scratch of 0.5, then 500, which kills. On other platforms the second would
  // show EnemyDie.
  shot_.damage = 0.5f;
  ProjectileManager::ProjectileDamage(shot_, HitOn(figure.gameObject()));
  shot_.damage = 500;
  ProjectileManager::ProjectileDamage(shot_, HitOn(figure.gameObject()));
  ASSERT_EQ(impacts_.size(), 2u);
  EXPECT_EQ(impacts_[0].name, "EnemyHitLQ");
  EXPECT_EQ(impacts_[1].name, "EnemyHitLQ");
  EXPECT_EQ(figure.kills, 1);
}

TEST_F(ProjectileDamageTest, EachLayerHandsTheHitToTheObjectThatOwnsIt) {
  eng::GameObject& garage = Object("Garage", "Default");
  eng::GameObject& car = Object("Car", "Vehicles", &garage);
  eng::GameObject& body = Object("Body", "Vehicles", &car);
  eng::GameObject& door = Object("Door", "Vehicles", &body);
  eng::GameObject& crate = Object("Crate", "Destructibles");
  eng::GameObject& tower = Object("Tower", "Buildings", &crate);
  // Everything but the garage gets a receiver with an impact of its own, so a hit given to the
  // wrong object shows up under that object's name.
  for (eng::GameObject* go : {&car, &body, &door, &crate, &tower}) Target(*go, go->name() + "Hit");

  const struct {
    eng::GameObject* hit;
    const char* owner;
  } cases[] = {
      {&door, "Car"},     // a vehicle's part: the vehicle's root on its layer, not the garage below
      {&body, "Car"},     //
      {&car, "Car"},      //
      {&tower, "Tower"},  // a building or a destructible: its own object, not its parent
      {&crate, "Crate"},  //
  };
  for (const auto& c : cases) {
    damaged_.clear();
    impacts_.clear();
    ProjectileManager::ProjectileDamage(shot_, HitOn(*c.hit));
    // Comparing the whole list also catches a hit delivered twice or to a second owner.
    EXPECT_EQ(damaged_, std::vector<std::string>{c.owner}) << c.hit->name();
    ASSERT_EQ(impacts_.size(), 1u) << c.hit->name();
    EXPECT_EQ(impacts_[0].name, std::string(c.owner) + "Hit");
  }
}

TEST_F(ProjectileDamageTest, AReceiverWithoutAnImpactShowsNone) {
  eng::GameObject& crate = Object("Crate", "Destructibles");
  Target(crate, "");
  ProjectileManager::ProjectileDamage(shot_, HitOn(crate));
  // The damage still arrives; only the effect is left out.
  EXPECT_EQ(damaged_, std::vector<std::string>{"Crate"});
  EXPECT_TRUE(impacts_.empty());
}

TEST_F(ProjectileDamageTest, HitsThatReachNothingDamageNothing) {
  // Every object here carries a receiver that would record a hit.
  eng::GameObject& unit = Object("Unit", "Units");
  Target(unit, "UnitHit");
  eng::GameObject& player = Object("Tolvar_Prefab", "Tolvar");
  Target(player, "PlayerHit");
  eng::GameObject& holster = Object("Holster", "Tolvar", &player);
  Target(holster, "HolsterHit");
  eng::GameObject& gone = Object("Gone", "Enemies");
  Target(gone, "GoneHit");
  // The record is made while the object lives and used after it is destroyed, as happens when a
  // target dies between a hit and its handling.
  const HitData goneHit = HitOn(gone);
  engine_.Destroy(gone);
  // A frame runs so that the destruction has taken effect before the record is used.
  engine_.RunFrame(0.02f);
  eng::GameObject& car = Object("Car", "Vehicles");  // a vehicle without a receiver
  eng::GameObject& ghost = Object("Ghost", "Enemies");

  ProjectileManager::ProjectileDamage(shot_, HitData{});       // no object
  ProjectileManager::ProjectileDamage(shot_, HitOn(unit));     // a layer shots do not damage
  ProjectileManager::ProjectileDamage(shot_, HitOn(holster));  // the player's child collider
  ProjectileManager::ProjectileDamage(shot_, goneHit);         // destroyed since the hit
  ProjectileManager::ProjectileDamage(shot_, HitOn(car));      // nothing to damage on it
  ProjectileManager::ProjectileDamage(shot_, HitOn(ghost));    // no figure on it
  EXPECT_TRUE(damaged_.empty());
  EXPECT_TRUE(impacts_.empty());

  // The same dispatch reaches the player's root.
  ProjectileManager::ProjectileDamage(shot_, HitOn(player));
  // Exactly one name: this shows that the receivers do record, so the empty lists above were not
  // due to a broken setup.
  EXPECT_EQ(damaged_, std::vector<std::string>{"Tolvar_Prefab"});
}

TEST_F(ProjectileDamageTest, ABuildingThatNothingCanDamageRicochetsLikeTheGround) {
  eng::GameObject& wall = Object("Block", "Buildings");
  eng::GameObject& crate = Object("Crate", "Destructibles");  // no receiver either, but not a wall
  ProjectileManager::ProjectileDamage(shot_, HitOn(wall));
  ProjectileManager::ProjectileDamage(shot_, HitOn(crate));
  EXPECT_TRUE(damaged_.empty());
  // Two hits but one impact: the crate without a receiver stays silent, and only the building
  // falls back to a ricochet.
  ASSERT_EQ(impacts_.size(), 1u);
  EXPECT_EQ(impacts_[0].name, "RicochetConcrete");
  EXPECT_EQ(ProjectileManager::hits["Ricochet"], 1);
}

TEST_F(ProjectileDamageTest, AFigureWithoutItsOwnDamageTakesNoneAndShowsTheShotsImpact) {
  eng::GameObject& go = Object("Bystander", "Enemies");
  auto& figure = go.AddComponent<Character>();
  figure.Initialize("Civilian", 1, CharacterData{}, SpawnData{});
  ProjectileManager::ProjectileDamage(shot_, HitOn(go));
  // The base class returns an impact without taking health, so 40 damage leaves 100 as it was but
  // still picks the large effect.
  EXPECT_FLOAT_EQ(figure.characterData.health, 100);
  ASSERT_EQ(impacts_.size(), 1u);
  EXPECT_EQ(impacts_[0].name, "EnemyHitLarge");
}

TEST_F(ProjectileDamageTest, EachHitIsCountedByWhatTookIt) {
  ShotFigure& figure = Figure("Enemies", {0, 0, 0});
  eng::GameObject& car = Object("Car", "Vehicles");
  eng::GameObject& door = Object("Door", "Vehicles", &car);
  Target(car, "CarHit");
  eng::GameObject& crate = Object("Crate", "Destructibles");
  // An empty impact must not keep the hit from being counted.
  Target(crate, "");
  eng::GameObject& tower = Object("Tower", "Buildings");
  Target(tower, "TowerHit");
  eng::GameObject& wall = Object("Wall", "Default");
  eng::GameObject& unit = Object("Unit", "Units");
  Target(unit, "UnitHit");
  eng::GameObject& ghost = Object("Ghost", "Enemies");  // nothing to damage on it

  const struct {
    eng::GameObject* hit;
    const char* branch;  // empty: counted nowhere
  } cases[] = {
      {&figure.gameObject(), "Character"},
      {&door, "Vehicle"},
      {&crate, "Destructible"},
      {&tower, "Destructible"},
      {&wall, "Ricochet"},
      {&unit, ""},
      {&ghost, ""},
  };
  for (const auto& c : cases) {
    // A copy, not a reference: the dispatch changes the map, and the test needs the values from
    // before.
    const auto before = ProjectileManager::hits;
    ProjectileManager::ProjectileDamage(shot_, HitOn(*c.hit));
    for (const char* branch : {"Character", "Vehicle", "Destructible", "Ricochet"}) {
      // All four counters are checked for each hit, so one that lands in a second branch is caught
      // too. An empty branch name matches none of them, so every difference must be 0.
      EXPECT_EQ(ProjectileManager::hits.at(branch) - before.at(branch), std::string(branch) == c.branch ? 1 : 0)
          << c.hit->name() << " " << branch;
    }
  }
}

}  // namespace
}  // namespace tolvar
