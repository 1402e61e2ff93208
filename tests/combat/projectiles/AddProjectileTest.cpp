// Shots entering the game: the record built from the kind's data, immediate hits versus launches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/characters/Character.h"
#include "combat/characters/CharacterTypes.h"
#include "combat/projectiles/ProjectileManager.h"
#include "combat/projectiles/ProjectileTypes.h"
#include "core/data/TextLoader.h"
#include "core/pools/PoolManager.h"
#include "core/startup/Data.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"

namespace tolvar {
namespace {

class CountingFigure : public Character {
 public:
  std::vector<float> damages;
  DamageResult Damage(const ProjectileData& shot, const HitData&) override {
    damages.push_back(shot.damage);
    return HitOutcome(TakeDamage(shot.damage) == HitResult::Killed, shot.damage);
  }
};

struct Launch {
  std::string type;
  ProjectileData record;
};

class AddProjectileTest : public ::testing::Test {
 protected:
  AddProjectileTest() {
    auto& registry = eng::TypeRegistry::Get();
    RegisterCharacterTypes(registry);
    RegisterProjectileTypes(registry);
    registry.RegisterComponent<CountingFigure>("ProjectileCountingFigure",
                                               [](eng::ClassBuilder<CountingFigure>& b) { b.Base<Character>(); });
    eng::Layers::Load(std::string(TOLVAR_TEST_ASSETS) + "/Settings/Layers.json");
    ProjectileManager::Reset();
    ProjectileManager::launchProjectile = [this](const std::string& type, const ProjectileData& record,
                                                 const HitData&) {
      launches_.push_back({type, record});
    };
    Data::Shared = Dictionary{};
    TextLoader::LoadText(
        "Projectiles_Begin\n"
        "  AK47 [#prefab: DefaultBullet, #speed: 400.0, #damage: 4.0, #strength: 2.0, #lifetime: 1.5]\n"
        "Projectiles_End\n",
        Data::Shared);
    eng::GameObject& go = engine_.CreateObject("Enemy");
    go.SetLayer(eng::Layers::NameToLayer("Enemies"));
    figure_ = &go.AddComponent<CountingFigure>();
  }
  ~AddProjectileTest() override {
    ProjectileManager::Reset();
    PoolManager::ResetState();
    Data::Shared = Dictionary{};
    eng::Layers::Reset();
  }

  HitData AimAt(float distance) {
    HitData hit;
    hit.result = true;
    hit.gameObject = figure_->gameObject();
    hit.position = {0, 1, distance};
    hit.distance = distance;
    return hit;
  }

  eng::Engine engine_;
  CountingFigure* figure_ = nullptr;
  std::vector<Launch> launches_;
};

TEST_F(AddProjectileTest, ATargetWithinOneFrameOfTravelIsHitAtOnce) {
  engine_.RunFrame(1.0f / 60);  // 400 units per second: 6.67 units this frame
  struct Case {
    float distance;
    bool immediate;
  };
  for (const Case& c : {Case{5, true}, Case{6.6f, true}, Case{6.8f, false}, Case{50, false}}) {
    figure_->damages.clear();
    launches_.clear();
    ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, AimAt(c.distance));
    EXPECT_EQ(figure_->damages.size(), c.immediate ? 1u : 0u) << c.distance;
    EXPECT_EQ(launches_.size(), c.immediate ? 0u : 1u) << c.distance;
  }
}

TEST_F(AddProjectileTest, InBulletTimeATargetInsideTheLaunchOffsetIsStillHit) {
  engine_.time().SetTimeScale(0.1f);
  engine_.RunFrame(1.0f / 60);  // 0.67 units this frame; the flying bullet would start 2.2 units out
  ASSERT_NEAR(engine_.time().deltaTime(), 1.0f / 600, 1e-6f);
  ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, AimAt(1.5f));
  EXPECT_EQ(figure_->damages, (std::vector<float>{4}));
  EXPECT_TRUE(launches_.empty());
  ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, AimAt(3));
  EXPECT_EQ(launches_.size(), 1u);
}

TEST_F(AddProjectileTest, ALaunchCarriesTheKindsDataAndTheLaunchValues) {
  eng::GameObject& shooter = engine_.CreateObject("Shooter");
  engine_.RunFrame(1.0f / 60);
  HitData miss;  // aimed at nothing: no result, but the aim point still counts
  miss.position = {0, 1, 80};
  ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, miss, figure_->gameObject(), shooter);
  ASSERT_EQ(launches_.size(), 1u);
  const ProjectileData& r = launches_[0].record;
  EXPECT_EQ(launches_[0].type, "AK47");
  EXPECT_EQ(r.prefab, "DefaultBullet");
  EXPECT_FLOAT_EQ(r.speed, 400);
  EXPECT_FLOAT_EQ(r.damage, 4);
  EXPECT_EQ(r.startPosition, eng::Vector3(0, 1, 0));
  EXPECT_EQ(r.endPosition, eng::Vector3(0, 1, 80));
  EXPECT_EQ(r.direction, eng::Vector3(0, 0, 1));
  EXPECT_FLOAT_EQ(r.sourceStrength, 2);
  EXPECT_FLOAT_EQ(r.sourceLifeTime, 1.5f);
  EXPECT_EQ(r.target.get(), &figure_->gameObject());
  EXPECT_EQ(r.sender.get(), &shooter);
  EXPECT_TRUE(figure_->damages.empty());
}

TEST_F(AddProjectileTest, AKindMissingFromTheDataDoesNothing) {
  engine_.RunFrame(1.0f / 60);
  // The same shots with a kind the data has: one hit at once, one launch.
  ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, AimAt(1));
  ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, AimAt(80));
  ASSERT_EQ(figure_->damages.size(), 1u);
  ASSERT_EQ(launches_.size(), 1u);

  ProjectileManager::AddProjectile("Laser", {0, 1, 0}, {0, 0, 1}, AimAt(1));
  ProjectileManager::AddProjectile("Laser", {0, 1, 0}, {0, 0, 1}, AimAt(80));
  Data::Shared = Dictionary{};  // no "Projectiles" section at all
  ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, AimAt(1));
  ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, AimAt(80));
  EXPECT_EQ(figure_->damages.size(), 1u);
  EXPECT_EQ(launches_.size(), 1u);
}

TEST_F(AddProjectileTest, LevelStartSetsTheLayerTheHolderAndTheCommonPools) {
  eng::LogCapture log;  // this engine has no projectile templates: the pools stay empty
  ProjectileManager::Initialize();
  EXPECT_EQ(ProjectileManager::projectileLayer, eng::Layers::NameToLayer("Projectiles"));
  EXPECT_NE(ProjectileManager::projectileLayer, -1);
  EXPECT_EQ(ProjectileManager::projectileLayerMask, ProjectileManager::kProjectileLayerMask);
  ASSERT_NE(ProjectileManager::projectileHolder(), nullptr);
  EXPECT_EQ(ProjectileManager::projectileHolder()->name(), "Projectiles");
  for (const char* pool : {"DefaultBullet", "Grenade", "RpgRocket"})
    EXPECT_TRUE(PoolManager::DoesPoolExist(pool)) << pool;
  EXPECT_TRUE(log.Contains("Projectiles/DefaultBullet_Prefab"));
}

}  // namespace
}  // namespace tolvar
