// Shots entering the game: the record built from the kind's data, immediate hits versus launches,
// blasts at close range, and kinds that cannot fly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/projectiles/ProjectileFixture.h"
#include "core/pools/PoolManager.h"
#include "platform/base/Log.h"

namespace tolvar {
namespace {

// Every shot here goes through ProjectileManager::AddProjectile, and its outcome is read from what
// the figure noted as damage, how many copies the pool still has idle and how many projectiles are
// counted as flying. A shot that hits at once changes only the first; a launch changes only the
// other two.
class AddProjectileTest : public ProjectileWorld {
 protected:
  // The figure stands 40 units out, but most tests never measure that. The distance that decides
  // between a hit and a launch is the one written into the hit record.
  AddProjectileTest() : figure_(&Figure({0, 0, 40})) {}

  // The aim point lies on the line the tests fire along, from {0, 1, 0} towards +z, so point and
  // distance agree.
  HitData AimAtFigure(float distance) { return AimAt(&figure_->gameObject(), {0, 1, distance}, distance); }

  CountingFigure* figure_;
};

TEST_F(AddProjectileTest, ATargetWithinOneFrameOfTravelIsHitAtOnceAndNothingLeavesThePool) {
  engine_.RunFrame(kFrame);  // 400 units per second: 6.67 units this frame
  // Later checks subtract launches from 100, so the pool has to be full before the first shot.
  ASSERT_EQ(PoolManager::IdleCount("DefaultBullet"), 100);
  struct Case {
    float distance;
    bool immediate;
  };
  int launched = 0;
  // The limit is speed times frame time, 400 / 60 = 6.67. The cases 6.6 and 6.8 pin it from both
  // sides, and 5 and 50 lie well clear of it.
  for (const Case& c : {Case{5, true}, Case{6.6f, true}, Case{6.8f, false}, Case{50, false}}) {
    figure_->damages.clear();
    ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, AimAtFigure(c.distance));
    // No frame runs inside the loop, so launched bullets stay out and the count adds up: 0, 0, 1,
    // 2, which leaves 98 idle copies at the end.
    launched += c.immediate ? 0 : 1;
    EXPECT_EQ(figure_->damages, c.immediate ? std::vector<float>{4} : std::vector<float>{}) << c.distance;
    EXPECT_EQ(PoolManager::IdleCount("DefaultBullet"), 100 - launched) << c.distance;
    EXPECT_EQ(ProjectileManager::flyingProjectiles, launched) << c.distance;
  }
}

TEST_F(AddProjectileTest, InBulletTimeATargetInsideTheLaunchOffsetIsStillHit) {
  // The scale reaches the frame's delta time, 1/60 * 0.1 = 1/600, so it shrinks the reach of an
  // immediate hit as well.
  engine_.time().SetTimeScale(0.1f);
  engine_.RunFrame(kFrame);  // 0.67 units this frame; the flying bullet would start 2.2 units out
  ASSERT_NEAR(engine_.time().deltaTime(), 1.0f / 600, 1e-6f);
  // 1.5 is more than the 0.67 units of travel but less than the 2.2 offset. A launched bullet
  // would start behind the target and miss it, so the shot has to count as a hit now.
  ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, AimAtFigure(1.5f));
  EXPECT_EQ(figure_->damages, (std::vector<float>{4}));
  EXPECT_EQ(PoolManager::IdleCount("DefaultBullet"), 100);
  // 3 lies past both the frame's travel and the launch offset, so this one takes a copy from the
  // pool.
  ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, AimAtFigure(3));
  EXPECT_EQ(PoolManager::IdleCount("DefaultBullet"), 99);
}

TEST_F(AddProjectileTest, ALaunchedBulletCarriesTheKindsDataAndStartsInFrontOfTheMuzzle) {
  eng::GameObject& shooter = engine_.CreateObject("Shooter");
  engine_.RunFrame(kFrame);
  HitData miss;  // aimed at nothing: no result, but the aim point still counts
  miss.position = {0, 1, 80};
  // The figure is passed as the shot's target, not as something hit. It must show up in the record
  // and still take no damage on launch.
  ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, miss, figure_->gameObject(), shooter);
  const std::vector<Projectile*> flying = Flying();
  ASSERT_EQ(flying.size(), 1u);
  const Projectile& bullet = *flying[0];
  EXPECT_EQ(bullet.className(), "DefaultBullet");
  const ProjectileData& r = bullet.projectileData;
  EXPECT_EQ(r.prefab, "DefaultBullet");
  EXPECT_FLOAT_EQ(r.speed, 400);
  EXPECT_FLOAT_EQ(r.damage, 4);
  EXPECT_EQ(r.startPosition, eng::Vector3(0, 1, 0));
  EXPECT_EQ(r.endPosition, eng::Vector3(0, 1, 80));
  EXPECT_EQ(r.direction, eng::Vector3(0, 0, 1));
  // Strength and lifetime are not arguments of AddProjectile, so they can only have come from the
  // kind's data.
  EXPECT_FLOAT_EQ(r.sourceStrength, 2);
  EXPECT_FLOAT_EQ(r.sourceLifeTime, 1.5f);
  EXPECT_EQ(r.target.get(), &figure_->gameObject());
  EXPECT_EQ(r.sender.get(), &shooter);
  EXPECT_TRUE(figure_->damages.empty());

  const eng::Transform& t = bullet.transform();
  // The start position in the record stays at the muzzle, z = 0, while the object itself begins
  // 2.2 units along the direction.
  EXPECT_LT(eng::Vector3::Distance(t.position(), {0, 1, 2.2f}), 1e-4f);
  EXPECT_LT(eng::Vector3::Distance(t.up(), {0, 0, 1}), 1e-4f);  // its up axis points along the flight
  // Compared exactly, without a tolerance: the record holds the same position as the transform
  // from the moment of launch.
  EXPECT_EQ(r.position, t.position());
  EXPECT_EQ(bullet.gameObject().layer(), Layer("Projectiles"));
  ASSERT_NE(t.parent(), nullptr);
  EXPECT_EQ(&t.parent()->gameObject(), ProjectileManager::projectileHolder());
}

TEST_F(AddProjectileTest, EachKindFliesWithTheComponentOfItsClass) {
  engine_.RunFrame(kFrame);
  HitData miss;
  miss.position = {0, 1, 80};
  const struct {
    const char* kind;
    const char* flight;
  } cases[] = {{"AK47", "DefaultBullet"}, {"RpgRocket", "Rocket"}, {"Missile", "Missile"}};
  for (const auto& c : cases) {
    ProjectileManager::AddProjectile(c.kind, {0, 1, 0}, {0, 0, 1}, miss);
    // Earlier shots are still in the air, so the list grows with each kind and the newest one is
    // read from its back.
    const std::vector<Projectile*> flying = Flying();
    ASSERT_FALSE(flying.empty()) << c.kind;
    EXPECT_EQ(flying.back()->className(), c.flight) << c.kind;
  }
  ProjectileManager::AddProjectile("Grenade", {0, 1, 0}, {0, 0, 1}, miss);
  EXPECT_EQ(engine_.FindObjectsOfType<Grenade>().size(), 1u);
  // The three shots of the loop plus the grenade; a grenade counts as flying too.
  EXPECT_EQ(ProjectileManager::flyingProjectiles, 4);
}

TEST_F(AddProjectileTest, AKindMissingFromTheDataDoesNothing) {
  engine_.RunFrame(kFrame);
  // The same shots with a kind the data has: one hit at once, one launch.
  ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, AimAtFigure(1));
  // This pair is the control: distance 1 hits and distance 30 launches. Without it, the unchanged
  // counts at the end could also mean that such shots never do anything.
  ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, AimAtFigure(30));
  ASSERT_EQ(figure_->damages.size(), 1u);
  ASSERT_EQ(ProjectileManager::flyingProjectiles, 1);

  ProjectileManager::AddProjectile("Laser", {0, 1, 0}, {0, 0, 1}, AimAtFigure(1));
  ProjectileManager::AddProjectile("Laser", {0, 1, 0}, {0, 0, 1}, AimAtFigure(30));
  // AK47 worked a moment ago, so this also shows that a shot does not live on data kept from an
  // earlier one.
  Data::Shared = Dictionary{};  // no "Projectiles" section at all
  ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, AimAtFigure(1));
  ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, AimAtFigure(30));
  EXPECT_EQ(figure_->damages.size(), 1u);
  EXPECT_EQ(ProjectileManager::flyingProjectiles, 1);
}

TEST_F(AddProjectileTest, AKindThatExplodesBlowsUpAtAHitInsideTheLaunchOffset) {
  eng::GameObject& shooter = engine_.CreateObject("Shooter");
  engine_.RunFrame(kFrame);
  // Taken once the shooter exists and a frame has run, so that a difference at the end can only
  // come from the shots.
  const size_t objects = engine_.objectCount();
  const struct {
    const char* kind;
    const char* explosion;
    const char* areaDamage;
    bool credited;
  } cases[] = {
      {"RpgRocket", "Default", "Small", true},     // the kind's own blast
      {"Missile", "DefaultSmall", "Small", true},  // a missile's is fixed
      {"Grenade", "Default", "Small", false},      // a grenade credits nobody
  };
  for (const auto& c : cases) {
    explosions_.clear();
    areaDamages_.clear();
    // 1.5 is inside the launch offset, so each kind must blow up at the aim point without a
    // projectile being made first.
    ProjectileManager::AddProjectile(c.kind, {0, 1, 0}, {0, 0, 1}, AimAtFigure(1.5f), {}, shooter);
    ASSERT_EQ(explosions_.size(), 1u) << c.kind;
    EXPECT_EQ(explosions_[0].explosion, c.explosion) << c.kind;
    EXPECT_EQ(explosions_[0].position, eng::Vector3(0, 1, 1.5f)) << c.kind;
    ASSERT_EQ(areaDamages_.size(), 1u) << c.kind;
    EXPECT_EQ(areaDamages_[0].areaDamage, c.areaDamage) << c.kind;
    EXPECT_EQ(areaDamages_[0].position, eng::Vector3(0, 1, 1.5f)) << c.kind;
    // The shooter is passed for every kind, yet a grenade's area damage arrives without a sender.
    EXPECT_EQ(areaDamages_[0].sender, c.credited ? &shooter : nullptr) << c.kind;
  }
  EXPECT_TRUE(figure_->damages.empty());  // the blast does the damage, not the shot
  EXPECT_EQ(engine_.objectCount(), objects);
  EXPECT_EQ(ProjectileManager::flyingProjectiles, 0);
}

TEST_F(AddProjectileTest, UntilTheExplosionsExistABlastSaysSoOnce) {
  // Both hooks are emptied, and each must report itself separately: three blasts give one message
  // per hook, not three.
  ProjectileManager::addExplosion = nullptr;
  ProjectileManager::addAreaDamage = nullptr;
  engine_.RunFrame(kFrame);
  eng::LogCapture log;
  for (int i = 0; i < 3; ++i) ProjectileManager::AddProjectile("RpgRocket", {0, 1, 0}, {0, 0, 1}, AimAtFigure(1));
  EXPECT_EQ(log.Count("ProjectileManager.addExplosion has nothing installed"), 1);
  EXPECT_EQ(log.Count("ProjectileManager.addAreaDamage has nothing installed"), 1);
}

TEST_F(AddProjectileTest, AKindThatCannotFlyMakesNothingAndSaysSoOnce) {
  engine_.RunFrame(kFrame);
  const size_t objects = engine_.objectCount();
  const int idle = ProjectileManager::IdlePooledProjectiles();
  eng::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    // 30 units is beyond the 6.67 of one frame, so both kinds reach the launch step, where the
    // missing class or template matters.
    ProjectileManager::AddProjectile("GrenadeShell", {0, 1, 0}, {0, 0, 1}, AimAtFigure(30));  // no flight class
    ProjectileManager::AddProjectile("Magnum", {0, 1, 0}, {0, 0, 1}, AimAtFigure(30));        // no template
  }
  EXPECT_EQ(log.Count("GrenadeShell has no flight class"), 1);
  EXPECT_EQ(log.Count("Magnum has no template Projectiles/NoSuchBullet_Prefab"), 1);
  engine_.RunFrame(kFrame);
  EXPECT_EQ(engine_.objectCount(), objects);
  EXPECT_EQ(ProjectileManager::IdlePooledProjectiles(), idle);
  EXPECT_EQ(ProjectileManager::flyingProjectiles, 0);
  // Close shots of such kinds are still hits.
  ProjectileManager::AddProjectile("Magnum", {0, 1, 0}, {0, 0, 1}, AimAtFigure(1));
  // Damage is dealt on the immediate path, which needs no template: Magnum still deals its 60.
  EXPECT_EQ(figure_->damages, std::vector<float>{60});
}

TEST_F(AddProjectileTest, OnlyTheHerosShotsAreCountedAsFired) {
  eng::GameObject& hero = engine_.CreateObject("Tolvar_Prefab");
  eng::GameObject& heroInCar = engine_.CreateObject("Car");
  // The first sender is known as the hero by its name, this one by its layer alone. Either is
  // enough to be counted.
  heroInCar.SetLayer(Layer("Tolvar"));
  eng::GameObject& enemy = engine_.CreateObject("Enemy");
  enemy.SetLayer(Layer("Enemies"));
  engine_.RunFrame(kFrame);
  const HitData near = AimAtFigure(1);
  for (eng::GameObject* sender : {&hero, &heroInCar, &enemy, static_cast<eng::GameObject*>(nullptr)}) {
    ProjectileManager::AddProjectile("AK47", {0, 1, 0}, {0, 0, 1}, near, {}, sender);
  }
  // Sent by the hero, but a kind without data must not raise the count.
  ProjectileManager::AddProjectile("Laser", {0, 1, 0}, {0, 0, 1}, near, {}, hero);  // no such shot
  EXPECT_EQ(ProjectileManager::shotsFired, 2);
  // Hits are counted whoever fired, a null sender included, so four shots give four hits but only
  // two counted as fired.
  EXPECT_EQ(ProjectileManager::hits.at("Character"), 4);
  ProjectileManager::Reset();
  EXPECT_EQ(ProjectileManager::shotsFired, 0);
  // Reset has to keep the key and zero its value, as at() throws on a missing key.
  EXPECT_EQ(ProjectileManager::hits.at("Character"), 0);
}

TEST_F(AddProjectileTest, LevelStartSetsTheLayerTheHolderAndTheCommonPools) {
  EXPECT_EQ(ProjectileManager::projectileLayer, Layer("Projectiles"));
  // Two equal values of -1 would satisfy the line above, so this rules out a layer that was not
  // found.
  EXPECT_NE(ProjectileManager::projectileLayer, -1);
  EXPECT_EQ(ProjectileManager::projectileLayerMask, ProjectileManager::kProjectileLayerMask);
  ASSERT_NE(ProjectileManager::projectileHolder(), nullptr);
  EXPECT_EQ(ProjectileManager::projectileHolder()->name(), "Projectiles");
  const struct {
    const char* pool;
    int copies;
  } pools[] = {{"DefaultBullet", 100}, {"Grenade", 15}, {"RpgRocket", 20}};
  for (const auto& p : pools) EXPECT_EQ(PoolManager::IdleCount(p.pool), p.copies) << p.pool;
  // 100 + 15 + 20: the three pools above are the only ones filled at level start.
  EXPECT_EQ(ProjectileManager::IdlePooledProjectiles(), 135);
}

}  // namespace
}  // namespace tolvar
