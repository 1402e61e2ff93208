// The blast sphere: damage falling with distance, once per target, pushes, who is spared, and the
// safety of the fan-out when what it damages destroys things or blows up in turn.
#include <cmath>

#include "ExplosionFixture.h"
#include "combat/explosions/AutoDestruct.h"
#include "platform/base/Log.h"

namespace tolvar {
namespace {

// The fixture is used as it is. Its blast set Test does 100 damage up to 3 m, falling to nothing
// at 15 m, over 0.3 s; its set Barrel does 60 up to 1 m, falling to nothing at 5 m, over 0.2 s.
// The distances and numbers of frames in the tests below are chosen from these values.
class AreaDamageTest : public ExplosionWorld {};

TEST_F(AreaDamageTest, DamageFallsWithDistanceAndEachTargetIsHitOnce) {
  // damage 100, start 3, end 15, life 0.3 s at 60 frames a second.
  struct Case {
    float distance;
    float expected;  // total damage taken; 0: never reached
    float tolerance;
  };
  // Between start and end the damage falls in a straight line: at 9 m it is 100 * (1 - (9 - 3) /
  // 12) = 50, at 12 m it is 25, and 16 m lies beyond the end. One metre is worth 100 / 12, about
  // 8.3, so a tolerance of 4 allows for roughly half a metre.
  const Case cases[] = {{0.0f, 100, 0.01f}, {2.0f, 100, 0.01f}, {9.0f, 50, 4}, {12.0f, 25, 4}, {16.0f, 0, 0}};
  std::vector<DamageProbe*> probes;
  for (const Case& c : cases) probes.push_back(&Probe({c.distance, 1, 0}));
  RunFrames(1);
  ASSERT_NE(AreaDamageManager::AddAreaDamage("Test", {0, 1, 0}), nullptr);
  // 40 frames are about 0.67 s, more than twice the life of the blast, so a second hit would have
  // had time to show.
  RunFrames(40);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::vector<float>& damages = probes[i]->damages;
    // A target out of reach is done with here; the checks after this read the first damage, which
    // it does not have.
    if (c.expected == 0) {
      EXPECT_TRUE(damages.empty()) << c.distance;
      continue;
    }
    ASSERT_EQ(damages.size(), 1u) << "at " << c.distance << " m the target is damaged once";
    EXPECT_NEAR(damages[0], c.expected, c.tolerance) << c.distance;
    // The hit points away from the centre.
    if (c.distance > 0) {
      // All targets stand on the x axis at the height of the blast, so outwards is plain +x. The
      // target at distance 0 is left out, as no direction leads away from the centre there.
      EXPECT_NEAR(probes[i]->directions[0].x, 1.0f, 1e-4f) << c.distance;
    }
  }
  EXPECT_EQ(LiveBlasts(), 0) << "the sphere goes once its damage is spent";
  EXPECT_EQ(engine_.Find("AreaDamage1"), nullptr);
}

TEST_F(AreaDamageTest, ABodyInReachIsPushedUpAndOutOnceAndABodyBeyondIsNot) {
  auto body = [&](eng::Vector3 at) -> eng::Rigidbody& {
    eng::GameObject& go = engine_.CreateObject("Crate");
    go.transform().SetPosition(at);
    go.AddComponent<eng::BoxCollider>().SetSize({1, 1, 1});
    auto& rb = go.AddComponent<eng::Rigidbody>();
    rb.SetMass(2);
    // Without gravity any speed comes from the blast alone; otherwise the far body would fall and
    // the check for standing still would fail.
    rb.SetUseGravity(false);
    return rb;
  };
  eng::Rigidbody& near = body({4, 1, 0});
  // Twice as far as the end of the blast at 15 m.
  eng::Rigidbody& far = body({30, 1, 0});
  RunFrames(1);
  AreaDamageManager::AddAreaDamage("Test", {0, 1, 0});
  RunFrames(3);
  // A copy taken while the blast is still alive, to compare with the speed after it has ended.
  const eng::Vector3 pushed = near.velocity();
  EXPECT_GT(pushed.x, 0.1f) << "out, away from the centre";
  EXPECT_GT(pushed.y, 0.1f) << "and up: the push comes from below the centre";
  EXPECT_NEAR(far.velocity().Magnitude(), 0.0f, 1e-5f);
  RunFrames(30);
  // The blast lives about 18 frames, so a push on each frame in reach would have made the body
  // much faster by now.
  EXPECT_NEAR(near.velocity().x, pushed.x, 1e-3f) << "one push per blast, not one per frame in reach";
}

TEST_F(AreaDamageTest, EachLayerGivesTheDamageToWhatOwnsItAndTheSendersVehicleIsSpared) {
  eng::GameObject& shooter = engine_.CreateObject("Tank");
  shooter.SetLayer(Layer("Vehicles"));
  // The probe sits on the root while the collider is on the turret below it, so damage can arrive
  // here only by going up from the part that was hit.
  DamageProbe& ownTank = shooter.AddComponent<DamageProbe>();
  eng::GameObject& turret = engine_.CreateObject("Turret", &shooter.transform());
  turret.SetLayer(Layer("Vehicles"));
  turret.transform().SetPosition({1, 1, 0});
  turret.AddComponent<eng::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});

  // Built like the shooter's tank, with a probe above and a collider on a child. The difference is
  // that this one did not send the blast, so it must be hurt where the tank is spared.
  eng::GameObject& other = engine_.CreateObject("Car");
  other.SetLayer(Layer("Vehicles"));
  DamageProbe& car = other.AddComponent<DamageProbe>();
  eng::GameObject& door = engine_.CreateObject("Door", &other.transform());
  door.SetLayer(Layer("Vehicles"));
  door.transform().SetPosition({-1, 1, 0});
  door.AddComponent<eng::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});

  // These targets are 1 m from the centre, well inside the 3 m of full damage, so the layer
  // decides who is hurt and not the distance.
  DamageProbe& enemy = Probe({0, 1, 1}, "Enemies");
  DamageProbe& crate = Probe({0, 1, -1}, "Destructibles");
  DamageProbe& wall = Probe({0, 2, 0}, "Buildings");
  // It carries a probe although it should take nothing, so that damage wrongly given to the ground
  // would be noticed.
  DamageProbe& ground = Probe({0, 0, 1}, "Default");

  RunFrames(1);
  AreaDamageManager::AddAreaDamage("Test", {0, 1, 0}, &shooter);
  RunFrames(30);
  EXPECT_TRUE(ownTank.damages.empty()) << "the shooter's own vehicle is spared";
  EXPECT_EQ(car.damages.size(), 1u) << "a part's hit goes to the vehicle above it";
  EXPECT_EQ(enemy.damages.size(), 1u);
  EXPECT_EQ(crate.damages.size(), 1u);
  EXPECT_EQ(wall.damages.size(), 1u);
  EXPECT_TRUE(ground.damages.empty()) << "the ground takes nothing";
}

TEST_F(AreaDamageTest, AFigureIsReachedThroughItsCharacterControllerAndHurtOnce) {
  CountingFigure& figure = Figure({5, 0, 0});
  RunFrames(1);
  AreaDamageManager::AddAreaDamage("Test", {0, 1, 0});
  RunFrames(30);
  ASSERT_EQ(figure.damages.size(), 1u);
  // At 5 m this is 100 * (1 - 2 / 12), about 83.3. The tolerance of 6 is worth some 0.7 m, which
  // leaves room for the width and height of the figure.
  EXPECT_NEAR(figure.damages[0], 100 * (1 - (5 - 3) / 12.0f), 6);
}

TEST_F(AreaDamageTest, ATargetDestroyedWhileTheBlastFansOutIsSkipped) {
  DamageProbe& first = Probe({1, 1, 0});
  DamageProbe& second = Probe({-1, 1, 0});
  DamageProbe& third = Probe({0, 1, 1});
  int hits = 0;
  // Handles and not pointers, since two of the three objects are gone after the first hit and the
  // loop in the callback must be able to tell.
  const std::vector<eng::Handle<eng::GameObject>> all = {&first.gameObject(), &second.gameObject(),
                                                         &third.gameObject()};
  // Whichever is hit first destroys the other two at once (a death that removes colliders).
  auto destroyOthers = [&](DamageProbe* self) {
    // self is captured by value because it is a parameter of the outer lambda and is gone when the
    // hit comes. The rest may be captured by reference, as it lives until the end of the test.
    return [&, self] {
      ++hits;
      for (const eng::Handle<eng::GameObject>& h : all) {
        // DestroyImmediate takes the object away in the middle of the fan-out, which is the point
        // of the test. The handle is checked first, as it may already be empty, and the one being
        // hit must not destroy itself while its own callback runs.
        if (h && h.get() != &self->gameObject()) engine_.DestroyImmediate(*h);
      }
    };
  };
  first.onHit = destroyOthers(&first);
  second.onHit = destroyOthers(&second);
  third.onHit = destroyOthers(&third);
  RunFrames(1);
  AreaDamageManager::AddAreaDamage("Test", {0, 1, 0});
  RunFrames(30);
  // The test does not depend on which of the three is reached first, as each would destroy the
  // other two.
  EXPECT_EQ(hits, 1) << "the two destroyed in the middle of the fan-out are not damaged";
}

TEST_F(AreaDamageTest, AChainOfBarrelsEndsWithEachBarrelGoingOffOnce) {
  constexpr int kBarrels = 12;
  std::vector<eng::Handle<eng::GameObject>> barrels;
  // 2 m apart: each barrel's blast reaches the next one, and the one after, and back.
  for (int i = 0; i < kBarrels; ++i) barrels.emplace_back(&Barrel({2.0f * i, 0.6f, 0}).gameObject());
  RunFrames(1);
  ProjectileData shot;
  shot.damage = 100;
  // Only the first barrel is shot: 30 - 100 leaves it below zero and it bursts inside this call,
  // so a blast is already alive when the loop begins. By the distance of the centres a neighbour
  // then takes 60 * (1 - (2 - 1) / 4) = 45, more than its 30 health, which carries the chain on.
  barrels[0]->GetComponent<ChainBarrel>()->Damage(shot, HitData{});
  int frames = 0;
  // The limit of 600 frames, ten seconds, turns a chain that never ends into a failed check
  // instead of a run that hangs.
  while (LiveBlasts() > 0 && frames < 600) {
    RunFrames(1);
    ++frames;
  }
  EXPECT_LT(frames, 600) << "the chain ends";
  for (int i = 0; i < kBarrels; ++i) EXPECT_FALSE(barrels[i]) << "barrel " << i << " went off";
  EXPECT_EQ(ExplosionManager::explosions, kBarrels) << "each barrel went off once";
  EXPECT_EQ(AreaDamageManager::areaDamageCounter, kBarrels);
}

TEST_F(AreaDamageTest, ABlastMadeDuringAnotherBlastStartsOnTheNextFrame) {
  Barrel({1, 0.6f, 0});
  RunFrames(1);
  AreaDamageManager::AddAreaDamage("Test", {0, 1, 0});
  RunFrames(1);  // the first frame of the blast bursts the barrel
  ASSERT_EQ(ExplosionManager::explosions, 1);
  // The objects are numbered as they are made: AreaDamage1 is the blast set off above and
  // AreaDamage2 that of the barrel.
  eng::GameObject* second = engine_.Find("AreaDamage2");
  ASSERT_NE(second, nullptr);
  // A reference into the living component, so the later check sees the new value without another
  // lookup. It holds because the barrel's blast lives for 0.2 s, about 12 frames, and only one
  // more is run.
  const AreaDamageData& made = second->GetComponent<AreaDamage>()->areaDamageData;
  EXPECT_FLOAT_EQ(made.lifeTime, made.sourceLifeTime) << "not stepped in the frame it was made";
  RunFrames(1);
  EXPECT_LT(made.lifeTime, made.sourceLifeTime);
}

TEST_F(AreaDamageTest, BlastsOfTheRocketsAndGrenadesGoThroughTheInstalledManagers) {
  DamageProbe& probe = Probe({0, 1, 3});
  RunFrames(1);
  // Called as a projectile would, without naming either manager. The fixture's InstallExplosions
  // has to have run before.
  ProjectileManager::Explode({"Default", "Test", true}, {0, 1, 0}, {});
  EXPECT_EQ(ExplosionManager::explosions, 1);
  RunFrames(20);
  EXPECT_EQ(probe.damages.size(), 1u);
}

TEST_F(AreaDamageTest, AnAutoDestructTakesItsObjectAwayAfterItsTimeOrTwoSeconds) {
  struct Case {
    float time;
    float gone;  // seconds after its first frame
  };
  // A time of 0 stands for the standard two seconds and not for going at once.
  for (const Case c : {Case{0, 2}, Case{0.5f, 0.5f}}) {
    eng::GameObject& leftover = engine_.CreateObject("Leftover");
    leftover.AddComponent<AutoDestruct>().time = c.time;
    const eng::Handle<eng::GameObject> handle = &leftover;
    // 0.5 s gives 30 frames: the object must still be there after 28 and be gone after 33. The few
    // frames on either side keep the test from hanging on the exact frame.
    const int frames = static_cast<int>(c.gone * 60);
    RunFrames(frames - 2);
    EXPECT_TRUE(handle) << c.time;
    RunFrames(5);
    EXPECT_FALSE(handle) << c.time;
  }
}

TEST_F(AreaDamageTest, MissingDataIsNamedInTheLogOnceAndSetsOffNothing) {
  eng::LogCapture log;
  // Taken before the failing calls, to show at the end that they left no half-made object behind.
  const size_t objects = engine_.objectCount();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ExplosionManager::AddExplosion("NoSuchKind", {0, 1, 0}), nullptr);
    EXPECT_EQ(AreaDamageManager::AddAreaDamage("NoSuchSet", {0, 1, 0}), nullptr);
  }
  // Three tries with the same unknown name, but one line in the log.
  EXPECT_EQ(log.Count("Explosions -> NoSuchKind"), 1);
  EXPECT_EQ(log.Count("AreaDamage -> NoSuchSet"), 1);
  EXPECT_EQ(ExplosionManager::explosions, 0);
  EXPECT_EQ(engine_.objectCount(), objects);

  // A blast without the record it hands its targets still damages, and says what is missing.
  DamageProbe& probe = Probe({0, 1, 1});
  RunFrames(1);
  AreaDamageManager::AddAreaDamage("Test", {0, 1, 0});
  RunFrames(20);
  EXPECT_EQ(probe.damages.size(), 1u);
  // The blast is stepped over many frames, yet the missing record is reported once.
  EXPECT_EQ(log.Count("Projectiles -> AreaDamage"), 1);
}

}  // namespace
}  // namespace tolvar
