// Projectiles in flight with real physics at a fixed frame time: bullets, rockets, missiles, grenades.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/projectiles/Grenade.h"
#include "combat/projectiles/ProjectileFixture.h"
#include "combat/projectiles/Rocket.h"
#include "combat/projectiles/Shell.h"
#include "core/pools/PoolManager.h"
#include "platform/base/Log.h"

namespace tolvar {
namespace {

class ProjectileFlightTest : public ProjectileWorld {
 protected:
  // Runs one frame before the test body, so each test launches into an engine that has already
  // stepped once.
  ProjectileFlightTest() { engine_.RunFrame(kFrame); }

  // An aim that found nothing. Its point still matters, since it becomes the place the shot is
  // sent towards.
  static HitData Miss(eng::Vector3 point) { return AimAt(nullptr, point, 0); }

  // A wrong count is reported but does not end the test, so at() is used: with no shot in flight
  // it throws instead of reading past the end of an empty list.
  Projectile& OnlyFlying() {
    const std::vector<Projectile*> flying = Flying();
    EXPECT_EQ(flying.size(), 1u);
    return *flying.at(0);
  }
};

TEST_F(ProjectileFlightTest, ABulletLosesStrengthWithItsLifeAndGoesBackToItsPoolOnce) {
  eng::LogCapture log;
  ProjectileManager::AddProjectile("EnemyBullet", {0, 50, 0}, {0, 0, 1}, Miss({0, 50, 500}));
  Projectile& bullet = OnlyFlying();
  // The pool holds 100 copies, and the one in flight is missing from the idle count.
  EXPECT_EQ(PoolManager::IdleCount("DefaultBullet"), 99);
  RunFrames(90);  // 1.5 s of its 3 s
  // Strength starts at 1.0 and falls in step with the life left: after 1.5 of 3 seconds both stand
  // at 0.5.
  EXPECT_NEAR(bullet.projectileData.strength, 0.5f, 0.01f);
  EXPECT_NEAR(bullet.projectileData.lifePercentage, 0.5f, 0.01f);
  // The bullet starts 2.2 units ahead of the launch position and flies 60 units a second, so it is
  // at 2.2 + 90 = 92.2.
  EXPECT_NEAR(bullet.transform().position().z, 2.2f + 60 * 1.5f, 0.01f);
  // This makes 179 frames, or 2.98 seconds, just short of the bullet's life. The next two bring it
  // to 181 frames, or 3.02 seconds, just past it.
  RunFrames(89);
  EXPECT_EQ(ProjectileManager::flyingProjectiles, 1);
  RunFrames(2);
  EXPECT_EQ(ProjectileManager::flyingProjectiles, 0);
  EXPECT_EQ(PoolManager::IdleCount("DefaultBullet"), 100);
  // The extra frames give a second return the chance to happen. It would show as a pool message or
  // a wrong idle count.
  RunFrames(5);
  EXPECT_EQ(log.Count("[PoolManager] ReturnObject"), 0);
  EXPECT_EQ(PoolManager::IdleCount("DefaultBullet"), 100);
  EXPECT_TRUE(impacts_.empty());
}

TEST_F(ProjectileFlightTest, ABulletHitsTheFirstThingOnItsWayOnceAndShowsItsImpact) {
  Box({0, -0.5f, 0}, {100, 1, 100});  // the ground the figure stands on
  CountingFigure& figure = Figure({0, 0, 30});
  Box({0, 1, 50}, {4, 4, 1});  // behind the figure
  ProjectileManager::AddProjectile("EnemyBullet", {0, 1, 0}, {0, 0, 1}, AimAt(&figure.gameObject(), {0, 1, 30}, 30));
  RunFrames(20);  // 60 u/s: about 22 units out by now
  EXPECT_TRUE(figure.damages.empty());
  // Another 20 frames would carry a free bullet to about 42, still short of the box behind, whose
  // front is at 49.5. A hit by now can only come from the figure.
  RunFrames(20);
  // A single entry proves one hit, and the full 7 shows that the strength lost on the way does not
  // lower the damage.
  EXPECT_EQ(figure.damages, std::vector<float>{7});
  ASSERT_EQ(impacts_.size(), 1u);
  EXPECT_EQ(impacts_[0].name, "EnemyHitLarge");
  EXPECT_NEAR(impacts_[0].position.z, 29.75f, 0.01f);  // the capsule's front
  EXPECT_EQ(ProjectileManager::flyingProjectiles, 0);
  EXPECT_EQ(PoolManager::IdleCount("DefaultBullet"), 100);
  EXPECT_EQ(ProjectileManager::hits.at("Character"), 1);
}

TEST_F(ProjectileFlightTest, AWallBetweenTheMuzzleAndTheLaunchPointStopsTheFirstRay) {
  // The bullet object starts 2.2 units out, beyond this wall; the aim did not see the wall.
  Box({0, 1, 1.2f}, {4, 4, 0.2f});
  CountingFigure& figure = Figure({0, 0, 20});
  eng::GameObject& shooter = engine_.CreateObject("Shooter");
  shooter.AddComponent<eng::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});  // the muzzle sits inside its own gun
  ProjectileManager::AddProjectile("EnemyBullet", {0, 1, 0}, {0, 0, 1}, AimAt(&figure.gameObject(), {0, 1, 20}, 20), {},
                                   shooter);
  // The wall spans z 1.1 to 1.3 and the bullet object begins at 2.2. Only a ray that starts back
  // at the muzzle can meet the wall on this first frame.
  engine_.RunFrame(kFrame);
  ASSERT_EQ(impacts_.size(), 1u);
  EXPECT_EQ(impacts_[0].name, "RicochetConcrete");
  // The near face of the wall: centre 1.2 less half of its 0.2 thickness.
  EXPECT_NEAR(impacts_[0].position.z, 1.1f, 0.01f);
  EXPECT_EQ(ProjectileManager::hits.at("Ricochet"), 1);
  // Half a second would be enough to reach the figure at 20, so its empty list shows that the
  // bullet really ended at the wall.
  RunFrames(30);
  EXPECT_TRUE(figure.damages.empty());
}

TEST_F(ProjectileFlightTest, AHitOnTheLastFrameOfLifeReturnsTheBulletOnce) {
  // 1 unit a frame for 3 frames: the third frame's ray (4.2 to 5.3) meets the wall at 5.
  Data::Shared = Dictionary{};
  TextLoader::LoadText(
      "Projectiles_Begin\n"
      "  EnemyBullet [#prefab: DefaultBullet, #speed: 60.0, #damage: 7.0, #lifetime: 0.05]\n"
      "Projectiles_End\n",
      Data::Shared);
  Box({0, 1, 5.5f}, {4, 4, 1});
  eng::LogCapture log;
  ProjectileManager::AddProjectile("EnemyBullet", {0, 1, 0}, {0, 0, 1}, Miss({0, 1, 100}));
  RunFrames(2);
  // After two frames the bullet is at 4.2, short of the wall. The hit is thereby tied to the third
  // frame, on which its life also runs out.
  ASSERT_TRUE(impacts_.empty());
  engine_.RunFrame(kFrame);
  EXPECT_EQ(impacts_.size(), 1u);
  RunFrames(3);
  EXPECT_EQ(log.Count("[PoolManager] ReturnObject"), 0);
  EXPECT_EQ(PoolManager::IdleCount("DefaultBullet"), 100);
  // Two later shots get two different copies.
  ProjectileManager::AddProjectile("EnemyBullet", {0, 1, 0}, {0, 0, 1}, Miss({0, 1, 100}));
  ProjectileManager::AddProjectile("EnemyBullet", {0, 1, 0}, {0, 0, 1}, Miss({0, 1, 100}));
  const std::vector<Projectile*> flying = Flying();
  ASSERT_EQ(flying.size(), 2u);
  // A copy returned twice would lie in the pool twice, and both shots could then be handed the
  // same object.
  EXPECT_NE(&flying[0]->gameObject(), &flying[1]->gameObject());
}

TEST_F(ProjectileFlightTest, ARocketPastItsAimPointExplodesOnTheFirstFrameItMovesAway) {
  eng::GameObject& target = engine_.CreateObject("Target");  // no collider: the rocket flies through
  target.transform().SetPosition({0, 1, 12});
  eng::GameObject& shooter = engine_.CreateObject("Shooter");
  ProjectileManager::AddProjectile("RpgRocket", {0, 1, 0}, {0, 0, 1}, Miss({0, 1, 12}), target, shooter);
  Rocket* rocket = dynamic_cast<Rocket*>(&OnlyFlying());
  ASSERT_NE(rocket, nullptr);
  EXPECT_TRUE(rocket->homeTo);
  ASSERT_NE(rocket->trail.get(), nullptr);

  std::vector<float> distances;
  eng::Vector3 last;
  // The frame limit ends the loop if the rocket never explodes. It allows 3.3 seconds, less than
  // the rocket's 5 seconds of life.
  for (int frame = 0; frame < 200 && explosions_.empty(); ++frame) {
    // Taken before the frame is run, so when the loop ends this is where the rocket stood at the
    // start of the frame that blew it up.
    last = rocket->transform().position();
    distances.push_back(eng::Vector3::Distance(last, {0, 1, 12}));
    engine_.RunFrame(kFrame);
  }
  ASSERT_EQ(explosions_.size(), 1u);
  ASSERT_GE(distances.size(), 3u);
  // Every frame came nearer until the one that began further away than the last: it blew up there.
  for (size_t i = 1; i + 1 < distances.size(); ++i) EXPECT_LE(distances[i], distances[i - 1]) << i;
  EXPECT_GT(distances.back(), distances[distances.size() - 2]);
  // The blast is where that frame began, so the rocket explodes before it moves any further away.
  EXPECT_LT(eng::Vector3::Distance(explosions_[0].position, last), 1e-4f);
  // Two frames of flight at 45 units a second, which is 1.5 units.
  EXPECT_LT(distances.back(), 2 * 45 * kFrame);  // it did come by its aim point
  EXPECT_EQ(explosions_[0].explosion, "Default");
  ASSERT_EQ(areaDamages_.size(), 1u);
  EXPECT_EQ(areaDamages_[0].sender, &shooter);
  EXPECT_EQ(ProjectileManager::flyingProjectiles, 0);
  EXPECT_EQ(PoolManager::IdleCount("RpgRocket"), 20);
}

TEST_F(ProjectileFlightTest, ARocketAimedAtNothingFliesStraightAndSpinsUntilItsLifeEnds) {
  ProjectileManager::AddProjectile("RpgRocket", {0, 20, 0}, {0, 0, 1}, Miss({0, 20, 12}));
  Rocket* rocket = dynamic_cast<Rocket*>(&OnlyFlying());
  ASSERT_NE(rocket, nullptr);
  EXPECT_FALSE(rocket->homeTo);
  const eng::Quaternion before = rocket->transform().rotation();
  RunFrames(60);
  EXPECT_NEAR(rocket->transform().position().x, 0, 1e-3f);
  // One second of straight flight from the launch point: 2.2 + 45 = 47.2.
  EXPECT_NEAR(rocket->transform().position().z, 2.2f + 45, 0.05f);
  // Here 45 is an angle in degrees, the turn made in that one second, and not the speed.
  EXPECT_NEAR(eng::Quaternion::Angle(before, rocket->transform().rotation()), 45, 0.5f);
  // Together with the first 60 this is 310 frames, or 5.17 seconds. Unlike a grenade, a rocket
  // whose life runs out goes back to its pool without exploding.
  RunFrames(250);  // its 5 s are up
  EXPECT_TRUE(explosions_.empty());
  EXPECT_EQ(PoolManager::IdleCount("RpgRocket"), 20);
}

TEST_F(ProjectileFlightTest, ARocketThatHitsAWallExplodesThereAndLeavesItsTrailToFade) {
  Box({0, 1, 20}, {6, 6, 1});
  ProjectileManager::AddProjectile("RpgRocket", {0, 1, 0}, {0, 0, 1}, Miss({0, 1, 19.5f}));
  Rocket* rocket = dynamic_cast<Rocket*>(&OnlyFlying());
  ASSERT_NE(rocket, nullptr);
  // A handle is kept because the trail outlives the flight and is later destroyed. The handle then
  // turns false, where a plain pointer would dangle.
  eng::Handle<eng::GameObject> trail = rocket->trail;
  RunFrames(40);
  ASSERT_EQ(explosions_.size(), 1u);
  // The wall's front is at 19.5 and the rocket moves 0.75 units a frame, so the tolerance has room
  // for one frame's step.
  EXPECT_NEAR(explosions_[0].position.z, 19.5f, 0.9f);
  ASSERT_TRUE(trail);
  EXPECT_EQ(trail->transform().parent(), &ImpactManager::EffectsHolder()->transform());
  RunFrames(200);  // 3 s later it is gone
  EXPECT_FALSE(trail);
}

TEST_F(ProjectileFlightTest, ARocketTakenBackByADryPoolInFlightLetsItsTrailGo) {
  // With a single copy in the pool, the second launch has to take the rocket that is still flying.
  PoolManager::CreatePool("Projectiles/", "RpgRocket", 1);
  ProjectileManager::AddProjectile("RpgRocket", {0, 40, 0}, {0, 0, 1}, Miss({0, 40, 100}));
  RunFrames(5);
  ProjectileManager::AddProjectile("RpgRocket", {10, 40, 0}, {0, 0, 1}, Miss({10, 40, 100}));  // takes the same copy
  RunFrames(2);
  const std::vector<Projectile*> flying = Flying();
  ASSERT_EQ(flying.size(), 1u);
  int trails = 0;
  for (const eng::Transform* child : flying[0]->transform().children()) {
    // Counts the trails by name among the rocket's children. Two would mean that the first
    // flight's trail was still attached when the second one was added.
    trails += child->gameObject().name() == "RocketTrail_Prefab" ? 1 : 0;
  }
  EXPECT_EQ(trails, 1);
  // The interrupted flight must leave the count as well, or it would stand at 2.
  EXPECT_EQ(ProjectileManager::flyingProjectiles, 1);
}

TEST_F(ProjectileFlightTest, AMissileFollowsItsTargetOnlyOnTheLayersItHomesOn) {
  const struct {
    const char* layer;
    bool homes;
  } cases[] = {{"Vehicles", true}, {"Destructibles", true}, {"Tolvar", true}, {"Enemies", false}, {"Default", false}};
  for (const auto& c : cases) {
    eng::GameObject& target = engine_.CreateObject("Target");
    target.SetLayer(Layer(c.layer));
    target.transform().SetPosition({30, 60, 30});
    ProjectileManager::AddProjectile("Missile", {0, 60, 0}, {0, 0, 1}, Miss({0, 60, 30}), target);
    // The missile of the previous case has run out of life by now, so the last one in the list is
    // the one just launched.
    Rocket* missile = dynamic_cast<Rocket*>(Flying().back());
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->homeTo, c.homes) << c.layer;
    // Moving the target after the launch tells the two behaviours apart: a homing missile takes
    // over the new position as its end point, any other keeps the point it was aimed at.
    target.transform().SetPosition({-30, 60, 40});  // it moves away
    RunFrames(30);
    if (c.homes) {
      EXPECT_EQ(missile->projectileData.endPosition, eng::Vector3(-30, 60, 40)) << c.layer;
      EXPECT_LT(missile->transform().position().x, -1) << c.layer;
    } else {
      EXPECT_EQ(missile->projectileData.endPosition, eng::Vector3(0, 60, 30)) << c.layer;
    }
    EXPECT_TRUE(explosions_.empty()) << c.layer;  // a missile never tests for a passed aim point
    engine_.Destroy(target);
    // With the 30 frames above this makes 310, past the missile's 5 seconds, so each case starts
    // with an empty sky.
    RunFrames(280);  // the missile runs out of life
  }
  EXPECT_TRUE(Flying().empty());
  EXPECT_EQ(PoolManager::IdleCount("RpgRocket"), 20);
}

TEST_F(ProjectileFlightTest, AGrenadeThrownAtACloseAimLandsNearTheHitPoint) {
  Box({0, -0.5f, 0}, {200, 1, 200});  // the ground
  // Box names its objects "Wall", and this is the only one here, so the search finds the ground.
  eng::GameObject& ground = *engine_.Find("Wall");
  const struct {
    float aimDistance;
    float landing;  // how far out it lands
    float tolerance;
  } cases[] = {{8, 8, 1.0f}, {20, 20, 1.5f}, {60, 35, 4.0f}};  // beyond 35 it is thrown 35 out
  for (const auto& c : cases) {
    explosions_.clear();
    const eng::Vector3 aim(0, 0, c.aimDistance);
    ProjectileManager::AddProjectile("Grenade", {0, 1.5f, 0}, {0, 0, 1}, AimAt(&ground, aim, c.aimDistance));
    const std::vector<Grenade*> grenades = engine_.FindObjectsOfType<Grenade>();
    ASSERT_EQ(grenades.size(), 1u);
    // 400 frames are 6.7 seconds, longer than the 5 second fuse, so a grenade that missed the
    // ground would still end the loop.
    for (int frame = 0; frame < 400 && explosions_.empty(); ++frame) engine_.RunFrame(kFrame);
    ASSERT_EQ(explosions_.size(), 1u) << c.aimDistance;
    EXPECT_NEAR(explosions_[0].position.z, c.landing, c.tolerance) << c.aimDistance;
    EXPECT_NEAR(explosions_[0].position.y, 0, 0.6f) << c.aimDistance;
    EXPECT_EQ(explosions_[0].explosion, "Default");
    // The distance between the pointers is the index of the case. Only explosions_ is cleared for
    // each case, so areaDamages_ holds 1, 2 and then 3 records. This needs the loop variable to be
    // a reference into the array.
    ASSERT_EQ(areaDamages_.size(), 0u + (&c - cases) + 1);
    // No shooter was passed at the launch, so the area damage names no sender.
    EXPECT_EQ(areaDamages_.back().sender, nullptr);
    engine_.RunFrame(kFrame);
  }
  EXPECT_EQ(PoolManager::IdleCount("Grenade"), 15);
  EXPECT_EQ(ProjectileManager::flyingProjectiles, 0);
}

TEST_F(ProjectileFlightTest, AGrenadeLeavesTheThrowersHandThroughHisOwnBody) {
  Box({0, -0.5f, 0}, {200, 1, 200});  // the ground
  eng::GameObject& ground = *engine_.Find("Wall");
  CountingFigure& hero = Figure({0, 0, 0}, "Tolvar");
  hero.gameObject().SetName("Tolvar_Prefab");
  RunFrames(10);  // standing
  // Thrown as the hero throws: from his middle, a little forward.
  const eng::Vector3 from = hero.transform().position() + eng::Vector3(0, 1, 0.3f);
  ProjectileManager::AddProjectile("Grenade", from, {0, 0, 1}, AimAt(&ground, {0, 0, 10}, 10));
  for (int frame = 0; frame < 400 && explosions_.empty(); ++frame) engine_.RunFrame(kFrame);
  ASSERT_EQ(explosions_.size(), 1u);
  // A grenade stopped by the thrower's own body would go off close to z 0 instead of 10.
  EXPECT_NEAR(explosions_[0].position.z, 10, 1.0f);
  EXPECT_NEAR(explosions_[0].position.x, 0, 0.5f);
}

TEST_F(ProjectileFlightTest, AGrenadeThatMeetsNothingExplodesWhenItsFuseRunsOut) {
  ProjectileManager::AddProjectile("Grenade", {0, 500, 0}, {0, 0, 1}, Miss({0, 500, 10}));
  // 298 frames are 4.97 seconds and three more make 5.02, so the fuse of 5 seconds ends between
  // the two checks. No ground is built here, so nothing else can set the grenade off.
  RunFrames(298);
  EXPECT_TRUE(explosions_.empty());
  RunFrames(3);
  ASSERT_EQ(explosions_.size(), 1u);
  EXPECT_EQ(PoolManager::IdleCount("Grenade"), 15);
}

TEST_F(ProjectileFlightTest, BallisticShotsFallOnTheirBlastAndLeaveTheirTrailBehind) {
  Box({0, -0.5f, 0}, {300, 1, 300});  // the ground
  eng::GameObject& target = engine_.CreateObject("Tank");
  target.transform().SetPosition({0, 0, 40});
  eng::GameObject& shooter = engine_.CreateObject("Shooter");
  const struct {
    const char* kind;
    eng::Vector3 from;
    eng::GameObject* target;
    const char* explosion;
    const char* areaDamage;
    float nearZ, farZ;  // where along the way it comes down
  } cases[] = {
      {"Shell", {0, 2, 0}, &target, "Default", "Small", 40 - 12 - 4, 40 + 12},  // a lob at the target, ± 12
      {"Bomb", {0, 30, 0}, nullptr, "DefaultMedium", "Large", 15, 30},          // one push, then it falls
  };
  // Both lists are cleared for each kind, because each expects exactly one explosion and one area
  // damage of its own.
  for (const auto& c : cases) {
    explosions_.clear();
    areaDamages_.clear();
    ProjectileManager::AddProjectile(c.kind, c.from, {0, 0, 1}, Miss({0, 0, 40}), c.target, shooter);
    Projectile& shot = OnlyFlying();
    // Both kinds use the RpgRocket prefab, so the class follows the name of the shot and not its
    // model. The cast below holds for both, as the bomb is a kind of Shell too.
    EXPECT_EQ(shot.className(), c.kind);
    const auto* shell = dynamic_cast<Shell*>(&shot);
    ASSERT_NE(shell, nullptr);
    eng::Handle<eng::GameObject> trail = shell->trail;
    ASSERT_TRUE(trail) << c.kind;
    // 600 frames are the full 10 seconds of life that both kinds have in the table.
    for (int frame = 0; frame < 600 && explosions_.empty(); ++frame) engine_.RunFrame(kFrame);
    ASSERT_EQ(explosions_.size(), 1u) << c.kind;
    EXPECT_EQ(explosions_[0].explosion, c.explosion);
    EXPECT_GT(explosions_[0].position.z, c.nearZ) << c.kind;
    EXPECT_LT(explosions_[0].position.z, c.farZ) << c.kind;
    // Close to the ground, so the shot came down and did not burst in the air.
    EXPECT_LT(explosions_[0].position.y, 1.5f) << c.kind;
    ASSERT_EQ(areaDamages_.size(), 1u);
    EXPECT_EQ(areaDamages_[0].areaDamage, c.areaDamage);
    EXPECT_EQ(areaDamages_[0].sender, &shooter);
    ASSERT_TRUE(trail);
    // Here the trail is left without a parent, while a rocket's trail moves under the effects
    // holder.
    EXPECT_EQ(trail->transform().parent(), nullptr);
    RunFrames(70);  // a second later the trail is gone
    EXPECT_FALSE(trail) << c.kind;
  }
  EXPECT_EQ(PoolManager::IdleCount("RpgRocket"), 20);
  EXPECT_EQ(ProjectileManager::flyingProjectiles, 0);
}

}  // namespace
}  // namespace tolvar
