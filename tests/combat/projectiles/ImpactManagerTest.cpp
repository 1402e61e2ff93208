// Impact effects: placed at the hit under "Effects", taken from their pool, and handed back once their
// particles are done; the watcher that does it; the push a freshly physical body gets.
#include <gtest/gtest.h>

#include <string>

#include "combat/explosions/DestroyOnParticlesDone.h"
#include "combat/projectiles/ImpactManager.h"
#include "combat/projectiles/ProjectileFixture.h"
#include "core/pools/PoolManager.h"
#include "platform/base/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace tolvar {
namespace {

class ImpactManagerTest : public ProjectileWorld {
 protected:
  ImpactManagerTest() {
    ImpactManager::Initialize();
    engine_.RunFrame(kFrame);
  }

  static HitData HitAt(eng::Vector3 position, eng::Vector3 normal = {0, 0, -1}) {
    HitData hit;
    hit.result = true;
    hit.position = position;
    hit.direction = normal;
    return hit;
  }

  static bool Playing(const eng::GameObject& effect) {
    for (const eng::ParticleSystem* p : effect.GetComponentsInChildren<eng::ParticleSystem>(true)) {
      if (p->IsAlive()) return true;
    }
    return false;
  }
};

TEST_F(ImpactManagerTest, APooledImpactShowsAtTheHitAndGoesBackWhenItsParticlesAreDone) {
  ASSERT_EQ(PoolManager::IdleCount("Ricochet"), 15);
  eng::GameObject* effect = ImpactManager::AddImpact("RicochetConcrete", HitAt({3, 1, 7}));
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(PoolManager::IdleCount("Ricochet"), 14);
  EXPECT_EQ(effect->transform().position(), eng::Vector3(3, 1, 7));
  EXPECT_LT(eng::Vector3::Distance(effect->transform().forward(), {0, 0, -1}), 1e-4f);  // out of the wall
  ASSERT_NE(effect->transform().parent(), nullptr);
  EXPECT_EQ(effect->transform().parent()->gameObject().name(), "Effects");
  const DestroyOnParticlesDone* watcher = effect->GetComponent<DestroyOnParticlesDone>();
  ASSERT_NE(watcher, nullptr);
  EXPECT_EQ(watcher->prefab, "Ricochet");
  EXPECT_EQ(watcher->systems.size(), 2u);  // sparks and dust

  engine_.RunFrame(kFrame);
  EXPECT_TRUE(Playing(*effect));
  int frames = 1;
  while (PoolManager::IdleCount("Ricochet") < 15 && frames < 300) {
    engine_.RunFrame(kFrame);
    ++frames;
  }
  EXPECT_EQ(PoolManager::IdleCount("Ricochet"), 15);
  EXPECT_GT(frames, 10);   // it played first
  EXPECT_LT(frames, 120);  // a short burst
  EXPECT_FALSE(effect->activeSelf());
  EXPECT_FALSE(Playing(*effect));
  EXPECT_EQ(effect->GetComponent<DestroyOnParticlesDone>(), nullptr);

  // The copy plays again the next time it is handed out.
  eng::GameObject* again = nullptr;
  for (int i = 0; i < 15; ++i) again = ImpactManager::AddImpact("RicochetConcrete", HitAt({0, 0, 0}, {0, 1, 0}));
  ASSERT_EQ(again, effect);  // the pool hands its copies out in turn: the first one comes round last
  engine_.RunFrame(kFrame);
  EXPECT_TRUE(Playing(*effect));
}

TEST_F(ImpactManagerTest, AnImpactWithoutAPoolIsLoadedAndGoesAwayWhenDone) {
  eng::GameObject* effect = ImpactManager::AddImpact("EnemyHitSmall", HitAt({0, 1, 4}));
  ASSERT_NE(effect, nullptr);
  eng::Handle<eng::GameObject> handle = effect;
  EXPECT_EQ(effect->name(), "EnemyHitSmall_Prefab");
  for (int i = 0; i < 120 && handle; ++i) engine_.RunFrame(kFrame);
  EXPECT_FALSE(handle);
}

TEST_F(ImpactManagerTest, AnImpactKeptByItsCallerIsNotWatched) {
  eng::GameObject* effect = ImpactManager::AddImpact("EnemyHitSmall", HitAt({0, 1, 4}), false);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetComponent<DestroyOnParticlesDone>(), nullptr);
  eng::Handle<eng::GameObject> handle = effect;
  RunFrames(120);
  EXPECT_TRUE(handle);
}

TEST_F(ImpactManagerTest, ImpactsThatShowNothing) {
  const size_t objects = engine_.objectCount();
  eng::LogCapture log;
  EXPECT_EQ(ImpactManager::AddImpact("Nothing", HitAt({0, 0, 0})), nullptr);   // prefab None
  EXPECT_EQ(ImpactManager::AddImpact("Vanished", HitAt({0, 0, 0})), nullptr);  // no such template
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ImpactManager::AddImpact("Unknown", HitAt({0, 0, 0})), nullptr);
  EXPECT_EQ(log.Count("Impacts -> Unknown"), 1);
  EXPECT_EQ(engine_.objectCount(), objects);
}

TEST_F(ImpactManagerTest, TheDispatchShowsTheGamesImpactsOnceRegistered) {
  ProjectileManager::Reset();  // puts the game's impacts back in place of the fixture's recorder
  eng::GameObject& wall = Box({0, 1, 5}, {4, 4, 1});
  ProjectileData shot;
  ProjectileManager::ProjectileDamage(shot, AimAt(&wall, {0, 1, 4.5f}, 4.5f));
  EXPECT_EQ(PoolManager::IdleCount("Ricochet"), 14);
}

TEST_F(ImpactManagerTest, TheWatcherHandsBackAnEffectWithoutParticlesAtOnce) {
  eng::GameObject& bare = engine_.CreateObject("Bare");
  bare.AddComponent<DestroyOnParticlesDone>().Initialize("Ricochet");  // not one of the pool's copies
  eng::Handle<eng::GameObject> handle = bare;
  engine_.RunFrame(kFrame);
  EXPECT_FALSE(handle);
  EXPECT_EQ(PoolManager::IdleCount("Ricochet"), 15);
}

TEST_F(ImpactManagerTest, ImpactForcePushesAlongTheDirectionAndLifts) {
  eng::GameObject& body = engine_.CreateObject("Body");
  body.transform().SetPosition({0, 50, 0});
  body.AddComponent<eng::BoxCollider>();
  auto& rigidBody = body.AddComponent<eng::Rigidbody>();
  rigidBody.SetUseGravity(false);
  rigidBody.SetMass(2);
  ImpactManager::ImpactForce(rigidBody, {1, 0, 0}, 1.0f);
  engine_.RunFrame(0.02f);  // one physics step
  const eng::Vector3 v = rigidBody.velocity();
  // Force (direction + up * (r * mass + 1.7)) * strength * 80 for one 0.02 s step, r in [0.3, 1].
  EXPECT_NEAR(v.x, 80 * 0.02f / 2, 0.01f);
  EXPECT_GE(v.y, (0.3f * 2 + 1.7f) * 80 * 0.02f / 2 - 0.01f);
  EXPECT_LE(v.y, (1.0f * 2 + 1.7f) * 80 * 0.02f / 2 + 0.01f);
  EXPECT_GT(rigidBody.angularVelocity().Magnitude(), 0);
}

}  // namespace
}  // namespace tolvar
