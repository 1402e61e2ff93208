// Firing: cadence, bursts, pellets against ammunition, spread, the shot's direction and record, the
// flash, shells, shake and pose, refills, and throwing an empty gun away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/weapons/WeaponFixture.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace tolvar::test {
namespace {

using WeaponFiringTest = WeaponFixture;

// Turns shot times into the waits between them, so n times give n - 1 gaps. Starting at index 1
// means an empty or single-entry list gives no gaps and size() - 1 is never computed on zero.
std::vector<float> Gaps(const std::vector<float>& times) {
  std::vector<float> gaps;
  for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
  return gaps;
}

// Frames are 0.01 s: a gap may come out one frame long when the countdown lands a hair above 0.
void ExpectGaps(const std::vector<float>& gaps, const std::vector<float>& expected, const std::string& what) {
  // A fatal assertion in a helper returns from the helper only, and the calling test goes on. Here
  // it keeps the loop below from reading past the end of expected.
  ASSERT_EQ(gaps.size(), expected.size()) << what;
  for (size_t i = 0; i < gaps.size(); ++i) {
    // The window is lopsided: for an expected 0.4 a gap from 0.399 to 0.411 passes. A shot one
    // frame early fails, while one frame late is accepted.
    EXPECT_GE(gaps[i], expected[i] - 0.001f) << what << " gap " << i;
    EXPECT_LE(gaps[i], expected[i] + 0.011f) << what << " gap " << i;
  }
}

// Cadence is judged from the gaps between shots and not from absolute times, because a newly armed
// weapon first waits out its rate. Rapid fire cuts the player's 0.4 s to 0.1 s and leaves an
// enemy's gap alone.
TEST_F(WeaponFiringTest, HoldingFireShootsOnceEveryRateOfFireAndRapidFireSpeedsUpOnlyThePlayer) {
  struct Case {
    const char* what;
    bool enemy;
    bool rapidFire;
    float gap;
  };
  const Case cases[] = {
      {"player", false, false, 0.4f},
      {"player with rapid fire", false, true, 0.1f},
      {"enemy", true, false, 0.4f},
      {"enemy while rapid fire is on", true, true, 0.4f},
  };
  for (const Case& c : cases) {
    // The switch is shared by all weapons, so each case sets it before firing. The last case
    // leaves it on, and the fixture's destructor turns it off again.
    WeaponManager::rapidFire = c.rapidFire;
    auto weapon = c.enemy ? Armed("EnemyWeapon", Enemy()) : Armed("DesertEagle");
    const std::vector<float> times = Fire(*weapon, 1.25f, [](float) { return true; });
    // Three shots give two gaps to compare. The fatal check also keeps times.size() - 1 from
    // wrapping around when nothing was fired.
    ASSERT_GE(times.size(), 3u) << c.what;
    ExpectGaps(Gaps(times), std::vector<float>(times.size() - 1, c.gap), c.what);
    // Even gaps alone would not show a weapon that fell silent halfway. With a gap of 0.4 the last
    // shot must come after 1.25 - 0.4 - 0.011 = 0.839 s.
    EXPECT_GT(times.back(), 1.25f - c.gap - 0.011f) << c.what << ": it stopped firing";
  }
}

TEST_F(WeaponFiringTest, ReleasingFireLetsThePlayerFireAgainAtOnceButAnEnemyWaitsOutItsRate) {
  struct Case {
    const char* what;
    bool enemy;
    float secondShot;
  };
  // The enemy held fire for 0.04 s of its 0.4 s wait before letting go: 0.36 s are left when it presses again.
  for (const Case& c : {Case{"player", false, 0.1f}, Case{"enemy", true, 0.45f}}) {
    auto weapon = c.enemy ? Armed("EnemyWeapon", Enemy()) : Armed("DesertEagle");
    weapon->rof = 0;  // ready to fire on the first frame
    // Pressed at 0, released from 0.05, pressed again at 0.1 and held.
    const std::vector<float> times = Fire(*weapon, 0.6f, [](float t) { return t < 0.05f || t >= 0.1f - 1e-4f; });
    // Both entries are indexed below, so a weapon that fired fewer than two shots has to end the
    // test here.
    ASSERT_GE(times.size(), 2u) << c.what;
    EXPECT_NEAR(times[0], 0, 1e-4f) << c.what;
    // One frame of slack either way covers a countdown that ends just above or just below zero.
    EXPECT_NEAR(times[1], c.secondShot, 0.0111f) << c.what;
  }
}

TEST_F(WeaponFiringTest, ABurstFinishesAfterFireIsReleasedAndThenWaitsTheFullRate) {
  // Rof 1, Burst 3, BurstRof 0.05. Fire is held until releasedAt and again from 0.6.
  struct Case {
    const char* what;
    bool enemy;
    // Frames come at 0, 0.01, 0.02 and so on, so 0.005 means fire is held in the first frame only.
    // The value 10 lies beyond the run, so fire is never released.
    float releasedAt;
    float seconds;
    std::vector<float> times;
  };
  // The full rate is counted from the last shot of a burst, not from its first: shots at 0, 0.05
  // and 0.1 are followed by 1.1. For the enemy the same second starts only with the new press at
  // 0.6, which gives 1.6. Each run ends before a third burst could begin.
  const Case cases[] = {
      {"held throughout", false, 10, 1.25f, {0, 0.05f, 0.1f, 1.1f, 1.15f, 1.2f}},
      // The release after the burst lets the player's next press fire at once.
      {"released after the first shot", false, 0.005f, 0.75f, {0, 0.05f, 0.1f, 0.6f, 0.65f, 0.7f}},
      // An enemy's wait does not run down while it holds fire back: it waits the whole second after
      // pressing again.
      {"enemy released after the first shot", true, 0.005f, 1.75f, {0, 0.05f, 0.1f, 1.6f, 1.65f, 1.7f}},
  };
  for (const Case& c : cases) {
    auto weapon = c.enemy ? Armed("EnemyWeapon", Enemy("AK47")) : Armed("AK47");
    weapon->rof = 0;
    const float released = c.releasedAt;
    const std::vector<float> times =
        Fire(*weapon, c.seconds, [released](float t) { return t < released || t >= 0.6f - 1e-4f; });
    // The exact count catches a surplus shot as well as a missing one, and makes the indexing
    // below valid for both lists.
    ASSERT_EQ(times.size(), c.times.size()) << c.what;
    for (size_t i = 0; i < times.size(); ++i) {
      EXPECT_GE(times[i], c.times[i] - 0.001f) << c.what << " shot " << i;
      // Two frames of lateness are allowed here, one more than for a single gap, because these are
      // absolute times and the rounding of several countdowns in a row adds up.
      EXPECT_LE(times[i], c.times[i] + 0.021f) << c.what << " shot " << i;
    }
    // The AK47 starts with 90 rounds and every shot of a burst costs one, so six shots leave 84.
    EXPECT_EQ(weapon->ammo, 90 - static_cast<int>(times.size())) << c.what;
  }
}

// ShotDue predicts what Update will do with fire held. Both answers are compared in every frame,
// so a prediction without a shot fails just as a shot without a prediction does.
TEST_F(WeaponFiringTest, AShotIsDueExactlyInTheFramesOneLeaves) {
  struct Case {
    const char* what;
    bool enemy;
    const char* model;
    bool rapidFire;
    int ammo;
  };
  const Case cases[] = {
      {"player's pistol", false, "DesertEagle", false, 90},
      {"player's pistol with rapid fire", false, "DesertEagle", true, 90},
      {"player's rifle in bursts", false, "AK47", false, 90},
      {"enemy's rifle in bursts", true, "AK47", false, 90},
      {"enemy's rifle while rapid fire is on", true, "AK47", true, 90},
      {"a rifle with two rounds left", false, "AK47", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeaponManager::rapidFire = c.rapidFire;
    auto weapon = c.enemy ? Armed("EnemyWeapon", Enemy(c.model)) : Armed(c.model);
    weapon->ammo = c.ammo;
    const HitData aim = AimAhead(*weapon);
    int shots = 0;
    for (int i = 0; i < static_cast<int>(2.0f / kFrame); ++i) {
      engine_.RunFrame(kFrame);
      // This has to be asked before Update and with the same frame time. Update runs the countdown
      // and fires, so asking afterwards would give the answer for the following frame.
      const bool due = weapon->ShotDue(engine_.time().deltaTime());
      const bool shot = weapon->Update(true, &aim);
      EXPECT_EQ(due, shot) << "frame " << i;
      shots += shot;
    }
    // Two answers that are both false in every frame would agree too. This lower bound proves that
    // shots did leave, and it suits the case with only two rounds as well.
    EXPECT_GE(shots, std::min(c.ammo, 2));
  }
  WeaponManager::rapidFire = false;
}

// A shot carries as many pellets as the smaller of 6 and the rounds left, yet costs one round.
// With 2 rounds it sends 2 pellets and leaves 1. Unlimited ammunition lifts the limit and the
// cost, so the same 2 rounds send 6 pellets and stay 2.
TEST_F(WeaponFiringTest, PelletsAreLimitedByTheAmmunitionLeftAndEachShotUsesOneRound) {
  struct Case {
    int ammo;
    bool unlimited;
    int pellets;
    int ammoAfter;
  };
  // The shotgun fires 6 pellets a shot.
  for (const Case& c :
       {Case{2, false, 2, 1}, Case{10, false, 6, 9}, Case{6, false, 6, 5}, Case{1, false, 1, 0}, Case{2, true, 6, 2}}) {
    auto shotgun = Armed("Remington");
    shotgun->ammo = c.ammo;
    shotgun->unlimitedAmmo = c.unlimited;
    shotgun->rof = 0;
    // The sink gathers launches for the whole test, so it is emptied to count this case alone.
    shots_.clear();
    const HitData aim = AimAhead(*shotgun);
    EXPECT_TRUE(shotgun->Update(true, &aim)) << c.ammo;
    // One record arrives per pellet, so this size counts pellets and not shots.
    EXPECT_EQ(static_cast<int>(shots_.size()), c.pellets) << c.ammo;
    EXPECT_EQ(shotgun->ammo, c.ammoAfter) << c.ammo;
  }
}

TEST_F(WeaponFiringTest, AnEmptyWeaponDoesNotFireAndUnlimitedAmmunitionNeverRunsOut) {
  auto pistol = Armed("DesertEagle");
  pistol->ammo = 2;
  pistol->rof = 0;
  // Shots leave at 0 and 0.4 s and use up both rounds. Fire stays held for the remaining 1.5 s
  // without another shot.
  EXPECT_EQ(Fire(*pistol, 1.9f, [](float) { return true; }).size(), 2u);
  EXPECT_EQ(pistol->ammo, 0);
  // The firing pose is off although fire is still held. This must be checked before the next Armed
  // call, which points animator_ at a new figure.
  EXPECT_FALSE(animator_->GetBool("Fire1"));

  auto endless = Armed("DesertEagle");
  endless->ammo = 2;
  endless->unlimitedAmmo = true;
  endless->rof = 0;
  // Shots fall at 0, 0.4, 0.8, 1.2 and 1.6 s and the next would be due at 2.0. Ending at 1.9
  // leaves room on both sides, so frame rounding cannot change the count.
  EXPECT_EQ(Fire(*endless, 1.9f, [](float) { return true; }).size(), 5u);
  EXPECT_EQ(endless->ammo, 2);
}

// An accuracy of 0.5 gives (1 - 0.5) * 35 = 17.5 degrees, and 0 is raised to 0.01, giving 0.99 *
// 35 = 34.65. At 1.5 the factor would be negative and is held at 0, so such a gun shoots as
// straight as one at 1.
TEST_F(WeaponFiringTest, SpreadStaysWithinTheAccuracyAngle) {
  struct Case {
    float accuracy;
    float maxAngle;  // degrees
    float reached;   // the widest of many pellets gets at least this far out
  };
  // Spread factor: max(0, 1 - max(0.01, accuracy)) times up to 35 degrees.
  for (const Case& c : {Case{1, 0.01f, 0}, Case{1.5f, 0.01f, 0}, Case{0.5f, 17.5f, 14}, Case{0, 34.65f, 30}}) {
    auto shotgun = Armed("Remington");
    shotgun->accuracy = c.accuracy;
    // Without this the magazine would limit the pellets of later shots and then run dry, and the
    // total of 600 would not be reached.
    shotgun->unlimitedAmmo = true;
    shots_.clear();
    const HitData aim = AimAhead(*shotgun);
    for (int i = 0; i < 100; ++i) {
      // Clearing the wait lets every Update fire without running frames in between: 100 shots of 6
      // pellets.
      shotgun->rof = 0;
      ASSERT_TRUE(shotgun->Update(true, &aim));
    }
    ASSERT_EQ(shots_.size(), 600u);
    float widest = 0;
    for (const Shot& shot : shots_) {
      EXPECT_NEAR(shot.record.direction.Magnitude(), 1, 1e-4f);
      // The angle is measured from the weapon's own direction, which carries no spread. Comparing
      // all pellets with its latest value works because neither the gun nor the aim moves between
      // shots.
      widest = std::max(widest, eng::Vector3::Angle(shotgun->direction, shot.record.direction));
    }
    // The upper bound shows that no pellet strays, the lower one that the spread is really used.
    // The extra 0.01 degree absorbs float error in angles near zero. The fixture's fixed random
    // seed makes the pellets repeat from run to run.
    EXPECT_LE(widest, c.maxAngle + 0.01f) << c.accuracy;
    EXPECT_GE(widest, c.reached) << c.accuracy;
  }
}

TEST_F(WeaponFiringTest, AShotLeavesTheMuzzleTowardsTheAimPointWithTheOwnerAsSender) {
  auto pistol = Armed("DesertEagle");
  pistol->rof = 0;
  eng::GameObject& target = engine_.CreateObject("Target");
  HitData aim;
  aim.result = true;
  aim.gameObject = &target;
  // The point lies off the barrel's line, so a shot that merely followed the muzzle would fail the
  // direction check. The offset is about 41.3 long, which the distance below rounds to 41.
  aim.position = pistol->bulletOrigin() + eng::Vector3(10, 2, 40);
  aim.distance = 41;
  ASSERT_TRUE(pistol->Update(true, &aim));
  ASSERT_EQ(shots_.size(), 1u);
  const ProjectileData& record = shots_[0].record;
  EXPECT_EQ(shots_[0].type, "TestBullet");
  EXPECT_LT((record.startPosition - pistol->bulletOrigin()).Magnitude(), 1e-5f);
  EXPECT_LT((record.direction - eng::Vector3(10, 2, 40).Normalized()).Magnitude(), 1e-5f);
  EXPECT_EQ(record.target.get(), &target);
  EXPECT_EQ(record.sender.get(), owner_);
}

TEST_F(WeaponFiringTest, WithoutAnAimPointTheShotFollowsTheCameraAndLookingBackItLeavesSideways) {
  // The camera is made before the gun so that set-up can pick it up, as the check below shows. The
  // opposite order has its own test.
  eng::GameObject& camera = ActiveCamera();
  auto pistol = Armed("DesertEagle");
  EXPECT_EQ(pistol->camera.get(), &camera);
  HitData nothing;  // aimed at nothing
  nothing.position = {0, 0, 0};
  struct Case {
    const char* settings;
    bool enemy;
  };
  const eng::Vector3 cameraForward = camera.transform().forward();
  // Only the player looks back.
  const Case cases[] = {{"Tolvar", false}, {"TolvarReverse", false}, {"TolvarReverse", true}};
  for (const Case& c : cases) {
    CameraManager::activeCameraData()->settings = c.settings;
    auto weapon = c.enemy ? Armed("EnemyWeapon", Enemy()) : Armed("DesertEagle");
    // The turn gives the muzzle's sideways direction a value of its own. It comes after Armed,
    // which sets owner_, and before the expected direction is read, because the muzzle turns with
    // its owner.
    owner_->transform().SetRotation(eng::Quaternion::Euler(0, -70, 0));
    const eng::Vector3 expected =
        c.enemy || std::string(c.settings) == "Tolvar" ? cameraForward : -weapon->muzzleObject->transform().right();
    weapon->rof = 0;
    shots_.clear();
    ASSERT_TRUE(weapon->Update(true, &nothing)) << c.settings;
    ASSERT_EQ(shots_.size(), 1u);
    EXPECT_LT((shots_[0].record.direction - expected).Magnitude(), 1e-4f) << c.settings << " enemy " << c.enemy;
    EXPECT_LT((weapon->direction - expected).Magnitude(), 1e-4f) << c.settings;
  }
}

TEST_F(WeaponFiringTest, AGunSetUpBeforeTheLevelsCameraFollowsTheCameraThatCameLater) {
  auto pistol = Armed("DesertEagle");
  // Set-up found no camera, so the shot below can follow one only if the weapon looks for it again
  // later.
  EXPECT_EQ(pistol->camera.get(), nullptr);
  eng::GameObject& camera = ActiveCamera();
  pistol->rof = 0;
  HitData nothing;
  ASSERT_TRUE(pistol->Update(true, &nothing));
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_LT((shots_[0].record.direction - camera.transform().forward()).Magnitude(), 1e-4f);
}

TEST_F(WeaponFiringTest, AnAimPointAtTheMuzzleItselfStillGivesADirection) {
  ActiveCamera();
  auto pistol = Armed("DesertEagle");
  pistol->rof = 0;
  HitData point;
  point.result = true;
  // The vector from muzzle to aim point is zero and has no direction to normalize. The shot must
  // still get a direction of length 1 from elsewhere.
  point.position = pistol->bulletOrigin();
  point.distance = 50;  // a flying shot, not an immediate hit
  ASSERT_TRUE(pistol->Update(true, &point));
  ASSERT_EQ(shots_.size(), 1u);
  EXPECT_NEAR(shots_[0].record.direction.Magnitude(), 1, 1e-4f);
}

TEST_F(WeaponFiringTest, EachShotFlashesEjectsAShellShakesThePlayersCameraAndRestartsTheUpperBody) {
  ActiveCamera();
  auto pistol = Armed("DesertEagle");
  eng::ParticleSystem* flash = pistol->muzzleFlashEmitters.at(0).get();
  eng::ParticleSystem* shells = pistol->shellEmitters.at(0).get();
  // Thirty frames are 0.3 s of a state 1 s long. Without this head start the time would be near 0
  // anyway, and the restart checked below would prove nothing.
  for (int i = 0; i < 30; ++i) engine_.RunFrame(kFrame);  // the upper body is well into its state
  ASSERT_GT(animator_->GetCurrentStateInfo(1).normalizedTime, 0.2f);
  pistol->rof = 0;
  const HitData aim = AimAhead(*pistol);
  ASSERT_TRUE(pistol->Update(true, &aim));
  EXPECT_TRUE(flash->isPlaying());
  // The shell template has an emission rate of 0, so this one particle can only come from the
  // shot.
  EXPECT_EQ(shells->particleCount(), 1);
  EXPECT_FLOAT_EQ(CameraManager::activeCameraData()->shakeIntensity, 0.5f);
  EXPECT_TRUE(animator_->GetBool("Fire1"));
  EXPECT_NEAR(animator_->GetCurrentStateInfo(1).normalizedTime, 0, 1e-5f);

  // An Update with fire released is what takes the figure out of its firing pose.
  EXPECT_FALSE(pistol->Update(false, &aim));
  EXPECT_FALSE(animator_->GetBool("Fire1"));

  // An enemy's shot leaves the camera alone.
  CameraManager::activeCameraData()->shakeIntensity = 0;
  // EnemyPistol has a shake of 0.5 in its data as well, so the 0 below comes from the gun being an
  // enemy's and not from its settings.
  auto enemy = Armed("EnemyWeapon", Enemy());
  enemy->rof = 0;
  ASSERT_TRUE(enemy->Update(true, &aim));
  EXPECT_EQ(CameraManager::activeCameraData()->shakeIntensity, 0);
}

TEST_F(WeaponFiringTest, AShotDuringTheBlendIntoTheHoldingPoseRestartsThePoseBeingEntered) {
  auto rifle = Armed("AK47");  // its holding boolean starts the upper body's blend
  // Arming set the AK47 boolean, which starts a blend of 0.3 s. A frame of 0.1 s lands inside it.
  engine_.RunFrame(0.1f);
  ASSERT_TRUE(animator_->IsInTransition(1));
  ASSERT_EQ(animator_->GetNextStateInfo(1).name, "AimRifle");
  rifle->rof = 0;
  const HitData aim = AimAhead(*rifle);
  ASSERT_TRUE(rifle->Update(true, &aim));
  EXPECT_EQ(animator_->GetCurrentStateInfo(1).name, "AimRifle");  // not snapped back to the old pose
  EXPECT_NEAR(animator_->GetCurrentStateInfo(1).normalizedTime, 0, 1e-5f);
}

// A full refill sets the count to the kind's 30 rounds even when that takes some away, as with 45.
// The other kind adds 30 to what is left, so 3 becomes 33 with no upper limit.
TEST_F(WeaponFiringTest, ARefillSetsOrAddsOneMagazine) {
  struct Case {
    bool full;
    int before;
    int after;
  };
  for (const Case& c : {Case{true, 3, 30}, Case{true, 45, 30}, Case{false, 3, 33}, Case{false, 0, 30}}) {
    auto pistol = Armed("DesertEagle");
    pistol->ammo = c.before;
    pistol->ResetWeapon(c.full);
    EXPECT_EQ(pistol->ammo, c.after) << c.full << " " << c.before;
  }
}

TEST_F(WeaponFiringTest, AnEmptyGunIsThrownAwayAndGoneThreeSecondsLater) {
  eng::EnablePhysics(engine_);
  eng::GameObject& camera = ActiveCamera();
  auto pistol = Armed("DesertEagle");
  eng::GameObject* model = pistol->weaponModel.get();
  // The direction is read before Destroy, because afterwards the model is loose and tumbles on its
  // own.
  const eng::Vector3 barrel = model->transform().forward();
  // Switched on by hand so that the check after Destroy shows it being cleared.
  animator_->SetBool("Fire1", true);
  pistol->Destroy();

  EXPECT_FALSE(animator_->GetBool("Fire1"));
  EXPECT_FALSE(animator_->GetBool("DesertEagle"));
  EXPECT_EQ(model->transform().parent(), nullptr);
  EXPECT_EQ(model->layer(), eng::Layers::NameToLayer("Effects"));  // debris stops no shot
  auto* box = model->GetComponent<eng::BoxCollider>();
  ASSERT_NE(box, nullptr);
  // The box fits the body mesh: 0.04 x 0.08 x 0.3 around (0, 0.05, 0.1).
  EXPECT_LT((box->size() - eng::Vector3(0.04f, 0.08f, 0.3f)).Magnitude(), 1e-3f);
  EXPECT_LT((box->center() - eng::Vector3(0, 0.05f, 0.1f)).Magnitude(), 1e-3f);
  auto* body = model->GetComponent<eng::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(pistol->initialized);
  const HitData aim = AimAhead(*pistol);
  EXPECT_FALSE(pistol->Update(true, &aim));

  engine_.RunFrame(0.02f);
  // Pushed along the barrel and to the camera's right, each force over one step, and falling.
  const eng::Vector3 pushed = (barrel * 500 + camera.transform().right() * 150) * (0.02f / body->mass());
  EXPECT_LT((body->velocity() - pushed - eng::Vector3(0, -9.81f * 0.02f, 0)).Magnitude(), 0.2f)
      << body->velocity().x << " " << body->velocity().y << " " << body->velocity().z;

  // A handle turns false once its object is gone, which a raw pointer could not tell.
  const eng::Handle<eng::GameObject> thrown = model;
  // With the frame above this makes 141 steps, or 2.82 s. The 20 that follow bring it to 3.22 s,
  // so the two checks lie on either side of 3 s.
  for (int i = 0; i < 140; ++i) engine_.RunFrame(0.02f);
  EXPECT_TRUE(thrown) << "still there before 3 s";
  for (int i = 0; i < 20; ++i) engine_.RunFrame(0.02f);
  EXPECT_FALSE(thrown);
}

}  // namespace
}  // namespace tolvar::test
