// The hero's bullet time, hits and death, falling out of the city, aiming and clip-event sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "HeroFixture.h"
#include "combat/characters/CharacterAnimationEventCatcher.h"
#include "core/loading/Loader.h"
#include "platform/base/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Layers.h"
#include "support/Matchers.h"

namespace tolvar::testing {
namespace {

using eng::Vector3;
using testsupport::Vector3Near;

// ---- bullet time ----------------------------------------------------------------------------------

TEST_F(HeroFixture, BulletTimeNeedsMoreThanATenthOfTheMeter) {
  // The limit is strict: a meter of exactly 0.1 is refused and 0.1001 is accepted.
  struct Case {
    float meter;
    bool enters;
  };
  for (const Case c : {Case{0.1f, false}, Case{0.1001f, true}, Case{1.0f, true}}) {
    SCOPED_TRACE(c.meter);
    Tolvar& hero = Hero();
    input_->SetButtonDown("TolvarTime");
    Frames(1);  // the input reads the button; the hero acts on it in the next frame
    // Set only now, because the meter refills while bullet time is off. At a tenth per second a
    // single frame adds about 0.0017, which would already lift 0.1 over the limit and make the
    // refused case enter.
    hero.characterData.bulletTimeAsPercentage = c.meter;
    Frames(1);
    EXPECT_EQ(hero.isInBulletTime, c.enters);
    EXPECT_FLOAT_EQ(engine_->time().timeScale(), c.enters ? 0.1f : 1.0f);
    // The physics step shrinks by the same factor as the time scale, 0.02 * 0.1 = 0.002, so
    // physics still takes 50 steps per real second and motion stays smooth in slow motion.
    EXPECT_FLOAT_EQ(engine_->time().fixedDeltaTime(), c.enters ? 0.002f : 0.02f);
    input_->SetButtonUp("TolvarTime");
    Frames(2);
    EXPECT_FALSE(hero.isInBulletTime) << "letting go ends it";
    EXPECT_FLOAT_EQ(engine_->time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine_->time().fixedDeltaTime(), 0.02f);
    // Removed at once, because the next case builds its own hero at the same spot while the button
    // and the engine's time are shared between cases.
    engine_->DestroyImmediate(hero.gameObject());
  }
}

// Follows one held button through a whole cycle: entering, draining, the automatic end, refilling
// and entering again. The two limits differ, leaving below 0.01 but entering only above 0.1, so an
// empty meter does not flicker between the two states.
TEST_F(HeroFixture, TheMeterDrainsInRealTimeAndBulletTimeEndsByItselfWhenItIsEmpty) {
  Tolvar& hero = Hero();
  hero.characterData.bulletTimeAsPercentage = 0.2f;
  input_->SetButtonDown("TolvarTime");
  Frames(2);
  ASSERT_TRUE(hero.isInBulletTime);
  ASSERT_EQ(Played("GadgetBulletTime"), 1);
  // 0.25 per second of real time, whatever the time scale: from 0.2 below 0.01 in 0.76 s.
  int frames = 0;
  // The cap of 600 frames is 10 s, so a meter that never drains fails the test instead of hanging
  // it.
  while (hero.isInBulletTime && frames < 600) {
    Frames(1);
    ++frames;
  }
  // 0.19 / 0.25 is 0.76 s, about 46 frames. Draining by scaled time would take ten times as long,
  // about 456 frames, which still fits under the loop's cap and is caught here.
  EXPECT_NEAR(frames * kFrame, 0.19 / 0.25, 3 * kFrame);
  EXPECT_LT(hero.characterData.bulletTimeAsPercentage, 0.01f + 0.25f * kFrame);
  EXPECT_FLOAT_EQ(engine_->time().timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(engine_->time().fixedDeltaTime(), 0.02f);
  // Held on, the meter refills at a tenth per second but gives no new bullet time until above 0.1.
  const float empty = hero.characterData.bulletTimeAsPercentage;
  // 48 frames are 0.8 s and add 0.08. The meter stopped below about 0.0142, so it is now at most
  // about 0.094, still short of the 0.1 needed to enter.
  Frames(48);
  EXPECT_NEAR(hero.characterData.bulletTimeAsPercentage, empty + 0.08f, 0.005f);
  EXPECT_FALSE(hero.isInBulletTime);
  // With these 15 frames the refill has had 63 frames, or 0.105 s worth of meter, so the limit is
  // passed even if the meter had stopped at exactly zero.
  Frames(15);
  EXPECT_TRUE(hero.isInBulletTime) << "past a tenth, the held button enters again";
}

TEST_F(HeroFixture, DyingInBulletTimeGivesBackNormalTime) {
  Tolvar& hero = Hero();
  input_->SetButtonDown("TolvarTime");
  Frames(2);
  ASSERT_TRUE(hero.isInBulletTime);
  // No frame runs between the kill and the checks, so the time scale and the physics step must be
  // restored inside Kill itself and not by a later update.
  hero.Kill();
  EXPECT_FLOAT_EQ(engine_->time().timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(engine_->time().fixedDeltaTime(), 0.02f);
}

TEST_F(HeroFixture, LeavingTheLevelInBulletTimeGivesBackNormalTime) {
  Tolvar& hero = Hero();
  input_->SetButtonDown("TolvarTime");
  Frames(2);
  ASSERT_TRUE(hero.isInBulletTime);
  engine_->Destroy(hero.gameObject());
  // Destroy is given a frame to take effect, unlike the DestroyImmediate used between table cases.
  // Time belongs to the engine and outlives the hero, so a hero that vanished without restoring it
  // would leave everything else slowed.
  Frames(1);
  EXPECT_FLOAT_EQ(engine_->time().timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(engine_->time().fixedDeltaTime(), 0.02f);
}

TEST_F(HeroFixture, EnteringAVehicleInBulletTimeGivesBackNormalTime) {
  // A vehicle 2 m ahead, seen by the reach ray.
  eng::GameObject& vehicle = engine_->CreateObject("Buggy_Prefab");
  vehicle.SetLayer(eng::Layers::NameToLayer("Vehicles"));
  // The box is 2 m deep around z = 2, so its near face stands at z = 1, one metre in front of a
  // hero at the origin facing north.
  vehicle.transform().SetPosition({0, 1, 2});
  vehicle.AddComponent<eng::BoxCollider>().SetSize({2, 2, 2});
  int entered = 0;
  // These hooks capture locals of the test by reference. The fixture's destructor clears them
  // before it takes the engine down, so no object destroyed there can call into a test body that
  // has already ended.
  TolvarHooks& hooks = TolvarHooks::Get();
  hooks.closestVehicle = [&](Vector3) { return &vehicle; };
  hooks.vehicleType = [](eng::GameObject&) { return std::string("Car"); };
  hooks.enterVehicle = [&](eng::GameObject& v, eng::GameObject& driver) {
    EXPECT_EQ(&v, &vehicle);
    ++entered;
    driver.SetActive(false);  // the vehicle hides its driver
    return true;
  };
  Tolvar& hero = Hero();
  input_->SetButtonDown("TolvarTime");
  Frames(2);
  ASSERT_TRUE(hero.isInBulletTime);
  EXPECT_TRUE(hero.vehicleData.canEnterVehicle);
  // The name comes from the object's name without its "_Prefab" ending, while the type is whatever
  // the vehicleType hook answers.
  EXPECT_EQ(hero.vehicleData.name, "Buggy");
  EXPECT_EQ(hero.vehicleData.type, "Car");
  input_->SetButtonDown("Use");
  Frames(2);
  // "Use" is still held down in the second frame, yet the vehicle is entered just once.
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(hero.vehicleData.isInVehicle);
  EXPECT_EQ(Tolvar::state, Tolvar::State::InVehicle);
  EXPECT_FALSE(hero.isInBulletTime);
  EXPECT_FLOAT_EQ(engine_->time().timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(engine_->time().fixedDeltaTime(), 0.02f);

  // Let out again while input is off (a vehicle burning out at a mission's end): on foot all the same.
  hero.AllowInput(false);
  // Nothing is run after this line, so becoming active is itself what puts the hero back on foot.
  // Waiting for input or an update would leave him stuck in the vehicle state while input is off.
  hero.gameObject().SetActive(true);
  EXPECT_FALSE(hero.vehicleData.isInVehicle);
  EXPECT_EQ(Tolvar::state, Tolvar::State::OnFoot);
}

TEST_F(HeroFixture, AVehicleWhoseFirstChildSaysDontEnterIsNeverOffered) {
  eng::GameObject& vehicle = engine_->CreateObject("Buggy_Prefab");
  vehicle.SetLayer(eng::Layers::NameToLayer("Vehicles"));
  vehicle.transform().SetPosition({0, 1, 1.5f});
  vehicle.AddComponent<eng::BoxCollider>().SetSize({2, 2, 2});
  // The closestVehicle hook goes on returning this vehicle, and it lies on the right layer within
  // reach, so the refusal can only come from the tag on its first child.
  engine_->CreateObject("Body", &vehicle.transform()).SetTag("DontEnter");
  TolvarHooks::Get().closestVehicle = [&](Vector3) { return &vehicle; };
  Tolvar& hero = Hero();
  Frames(2);
  EXPECT_FALSE(hero.vehicleData.canEnterVehicle);
  EXPECT_EQ(hero.vehicleData.vehicle.get(), nullptr);
}

TEST_F(HeroFixture, BulletTimeSwitchesTheCameraAndStillsItsShake) {
  // Replaces the fixture's plain camera by a managed one, since only that has the named settings
  // and the follow target checked below.
  CameraManager::Initialize();
  ASSERT_NE(CameraManager::AddCamera(), nullptr);
  Tolvar& hero = Hero();
  CameraManager::UpdateSettings("Tolvar", &hero.gameObject());
  input_->SetButtonDown("TolvarTime");
  Frames(2);
  ASSERT_TRUE(hero.isInBulletTime);
  // Fetched once and read again after bullet time has ended, so the test counts on the camera data
  // being changed in place when the settings switch.
  CameraData* camera = CameraManager::activeCameraData();
  EXPECT_EQ(camera->settings, "TolvarBulletTime");
  camera->shakeIntensity = 10;  // a shot in bullet time
  Frames(1);
  EXPECT_FLOAT_EQ(camera->shakeIntensity, 0);
  input_->SetButtonUp("TolvarTime");
  Frames(2);
  EXPECT_FALSE(hero.isInBulletTime);
  EXPECT_EQ(camera->settings, "Tolvar");
  // Switching the settings back must keep the camera on the hero; the right settings name alone
  // would not show a lost target.
  EXPECT_EQ(CameraManager::activeCameraScript->follow.target.get(), &hero.gameObject());
}

// ---- hits and death -------------------------------------------------------------------------------

TEST_F(HeroFixture, HitsTakeHealthAndTheHitThatReachesZeroKillsOnce) {
  // Health is not clamped: 10 - 40 stays at -30 and gives a percentage of -0.3. Reaching zero
  // exactly already kills. God mode keeps the health untouched, but the hit still plays its sound.
  struct Case {
    const char* what;
    bool godMode;
    float health;
    float damage;
    bool kills;
    float healthAfter;
  };
  const std::vector<Case> cases = {
      {"a hit", false, 100, 40, false, 60},
      {"god mode", true, 100, 150, false, 100},
      {"exactly to zero", false, 40, 40, true, 0},
      {"below zero", false, 10, 40, true, -30},
  };
  int failures = 0;
  TolvarHooks::Get().failMission = [&] { ++failures; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    failures = 0;
    // Played counts the players that are still alive, so a clip left over from the previous case
    // would be added to this one's total.
    Scripts::audioManager->StopAllSFX();
    Tolvar& hero = Hero();
    hero.characterData.godMode = c.godMode;
    hero.characterData.health = c.health;
    ProjectileData shot;
    shot.damage = c.damage;
    const DamageResult result = hero.Damage(shot, HitData{});
    EXPECT_EQ(result.killed, c.kills);
    EXPECT_FLOAT_EQ(hero.characterData.health, c.healthAfter);
    EXPECT_FLOAT_EQ(hero.characterData.healthAsPercentage, c.healthAfter / 100);
    EXPECT_EQ(hero.characterData.playerDead, c.kills);
    EXPECT_EQ(failures, c.kills ? 1 : 0);
    int hitSounds = 0, deathSounds = 0;
    // Any of the four variants may be the one played, so the test adds them all up and checks the
    // total instead of expecting a certain clip.
    for (int n = 1; n <= 4; ++n) {
      hitSounds += Played("TolvarHit" + std::to_string(n));
      deathSounds += Played("TolvarDeath" + std::to_string(n));
    }
    EXPECT_EQ(hitSounds, c.kills ? 0 : 1);
    EXPECT_EQ(deathSounds, c.kills ? 1 : 0);
    if (c.kills) {
      // This must come before any frame is run: the Tolvar component is removed from a dead hero
      // in the next frame, and the reference would then point to nothing.
      const DamageResult again = hero.Damage(shot, HitData{});
      EXPECT_FALSE(again.killed) << "a dead hero never dies again";
      EXPECT_EQ(failures, 1);
      EXPECT_EQ(again.impact, "EnemyDie");
    }
    engine_->DestroyImmediate(hero.gameObject());
  }
}

TEST_F(HeroFixture, KillTwiceMakesOneBody) {
  int failures = 0;
  TolvarHooks::Get().failMission = [&] { ++failures; };
  Tolvar& hero = Hero();
  hero.AddWeapon("AK47");
  // Kept separately because the game object outlives its hero component: after the frame below,
  // `hero` may no longer be used but the body is still there to be inspected.
  eng::GameObject& body = hero.gameObject();
  hero.Kill();
  hero.Kill();  // a death trigger in the same frame as the lethal hit
  EXPECT_EQ(failures, 1);
  // One of each shows that the second Kill returned before adding the body's parts again.
  EXPECT_EQ(body.GetComponents<eng::Rigidbody>().size(), 1u);
  EXPECT_EQ(body.GetComponents<eng::BoxCollider>().size(), 1u);
  EXPECT_EQ(body.GetComponents<CharacterAnimationEventCatcher>().size(), 1u);
  EXPECT_EQ(Tolvar::state, Tolvar::State::Dead);
  // The control components are taken away only in this frame, so the checks before it see the
  // body's new parts and those after it see the old ones gone.
  Frames(1);
  EXPECT_EQ(body.GetComponent<Tolvar>(), nullptr);
  EXPECT_EQ(body.GetComponent<CharacterMotor>(), nullptr);
  EXPECT_EQ(body.GetComponent<eng::CharacterController>(), nullptr);
  EXPECT_EQ(body.GetComponent<CharacterInputController>(), nullptr);
  EXPECT_FALSE(Scripts::tolvar);
  int deathSounds = 0;
  for (int n = 1; n <= 4; ++n) deathSounds += Played("TolvarDeath" + std::to_string(n));
  EXPECT_EQ(deathSounds, 1);
}

TEST_F(HeroFixture, ThePigeonRescuesTheHeroFromADeadlyHit) {
  TolvarHooks::Get().gadgetOwned = [](std::string_view gadget) { return gadget == "Pigeon"; };
  // Away from the origin, so that the check below can tell a lift straight up from a move to some
  // fixed place.
  Tolvar& hero = Hero({5, 0, 5});
  ProjectileData shot;
  shot.damage = 500;
  EXPECT_FALSE(hero.Damage(shot, HitData{}).killed);
  EXPECT_FALSE(hero.characterData.playerDead);
  EXPECT_FLOAT_EQ(hero.characterData.health, hero.characterData.maxHealth);
  // Checked before any frame runs, while gravity has had no chance to pull him down from the 100
  // m.
  EXPECT_THAT(hero.transform().position(), Vector3Near({5, 100, 5})) << "nothing above: lifted 100 m";
  EXPECT_EQ(Played("GadgetHolyPigeon"), 1);
}

// ---- falling out of the city ----------------------------------------------------------------------

TEST_F(HeroFixture, BelowMinus25TheHeroIsBackAtTheSpawnPointInTheSameFrame) {
  Tolvar& hero = Hero({3, 0, 4});
  Frames(5);
  // The distance is static and carries over from earlier heroes, so only its growth from here on
  // can be compared.
  const float walked = Tolvar::distanceWalked;
  hero.transform().SetPosition({60, -25.5f, -70});
  Frames(1);
  EXPECT_NEAR(hero.transform().position().x, 3, 0.05f);
  EXPECT_NEAR(hero.transform().position().z, 4, 0.05f);
  EXPECT_NEAR(hero.transform().position().y, 0, 0.1f);
  // DeltaAngle wraps around, so a yaw of 359.9999 counts as facing north just as 0 does.
  EXPECT_NEAR(eng::mathf::DeltaAngle(hero.transform().eulerAngles().y, 0), 0, 1e-3f);
  // From (60, -25.5, -70) back to (3, 0, 4) is about 97 m, so counting either jump as walking
  // would go far past the 0.1 m allowed.
  EXPECT_LT(Tolvar::distanceWalked - walked, 0.1f) << "the jump back is no walk";
}

// ---- jumping and trigger volumes ------------------------------------------------------------------

TEST_F(HeroFixture, AJumpAndItsLandingEachPlayTheirSound) {
  Tolvar& hero = Hero();
  Frames(10);  // settled on the floor
  input_->SetButtonDown("Jump");
  Frames(1);
  input_->SetButtonUp("Jump");
  float highest = 0;
  bool airborneFlag = false;
  int jumpSounds = 0, landSounds = 0;  // the most heard at once: short sounds end in the air
  // 90 frames are 1.5 s, enough for the whole jump and its landing. The height, the flag and the
  // sounds are collected as they occur, because none of them can be read from the final frame.
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    highest = std::max(highest, hero.transform().position().y);
    airborneFlag = airborneFlag || hero.animator->GetBool("Jump");
    jumpSounds = std::max(jumpSounds, Played("TolvarJump"));
    landSounds = std::max(landSounds, Played("TolvarLand"));
  }
  EXPECT_EQ(jumpSounds, 1);
  EXPECT_EQ(landSounds, 1);
  EXPECT_TRUE(airborneFlag);
  EXPECT_FALSE(hero.animator->GetBool("Jump")) << "down again";
  // Read from the content, so that a change of the jump height there does not break the test. The
  // tolerance leaves room for the peak falling between two steps.
  const float jumpHeight = Data::Shared["Characters"].d()["Tolvar"].d()["jumpHeight"].f();
  EXPECT_NEAR(highest, jumpHeight, 0.25f);
}

TEST_F(HeroFixture, StandingInADynamiteSpotOffersThePlaceButton) {
  // Records each call in order. Comparing the whole list also shows that the button is switched on
  // entering and leaving and not again in every frame spent inside.
  std::vector<bool> button;
  TolvarHooks::Get().updateDynamitePlaceButton = [&](bool enabled) { button.push_back(enabled); };
  eng::GameObject& spot = engine_->CreateObject("DynamiteSpot");
  spot.SetTag("Dynamite");
  spot.transform().SetPosition({0, 1, 0});
  auto& volume = spot.AddComponent<eng::BoxCollider>();
  volume.SetSize({2, 2, 2});
  volume.SetTrigger(true);
  Tolvar& hero = Hero();
  Frames(3);
  EXPECT_EQ(button, std::vector<bool>{true});
  EXPECT_EQ(Tolvar::currentDynamite.get(), &spot);
  // The volume reaches 1 m to each side of the origin, so at 10 m he is well outside and a normal
  // leaving event follows.
  hero.transform().SetPosition({10, 0, 0});
  Frames(3);
  EXPECT_EQ(button, (std::vector<bool>{true, false}));
  EXPECT_EQ(Tolvar::currentDynamite.get(), nullptr);

  // Hidden by a vehicle inside the spot: the button goes, although no volume says he left.
  hero.transform().SetPosition({0, 0, 0});
  Frames(3);
  ASSERT_EQ(Tolvar::currentDynamite.get(), &spot);
  // No frame follows, so the hero must clear the spot and the button while he is being
  // deactivated.
  hero.gameObject().SetActive(false);
  EXPECT_EQ(button, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(Tolvar::currentDynamite.get(), nullptr);
}

// ---- aiming ---------------------------------------------------------------------------------------

TEST_F(HeroFixture, TheAimRayLooksPastTheHerosOwnBody) {
  eng::GameObject& wall = engine_->CreateObject("Wall");
  wall.transform().SetPosition({0, 1.5f, 10});
  wall.AddComponent<eng::BoxCollider>().SetSize({10, 10, 1});
  Tolvar& hero = Hero();
  // The camera looks straight through the hero's capsule at the wall behind it.
  camera_->transform().SetPosition({0, 1.2f, -3});
  Frames(1);
  const HitData& aim = hero.aimHit();
  ASSERT_TRUE(aim.result);
  EXPECT_EQ(aim.gameObject.get(), &wall);
  // The wall is 1 m thick around z = 10, which puts its near face at 9.5. The ray is level, so the
  // hit keeps the camera's height of 1.2.
  EXPECT_THAT(aim.position, Vector3Near({0, 1.2f, 9.5f}));
  // The ray starts at the camera, but the distance is measured from the muzzle. From the camera it
  // would be 12.5 m.
  EXPECT_NEAR(aim.distance, Vector3::Distance(aim.position, hero.weapon->bulletOrigin()), 1e-3f);
  EXPECT_EQ(GameData::currentObjectUnderMouse.get(), &wall);

  engine_->Destroy(wall);
  Frames(2);
  // A ray that meets nothing must empty the old result, or the hero would go on aiming at a wall
  // that no longer exists.
  EXPECT_FALSE(hero.aimHit().result);
  EXPECT_EQ(hero.aimHit().gameObject.get(), nullptr);
  EXPECT_FLOAT_EQ(hero.aimHit().distance, 0);
}

TEST_F(HeroFixture, LookingBackTheAimRayLeavesTheMuzzle) {
  eng::GameObject& wall = engine_->CreateObject("Wall");
  wall.transform().SetPosition({0, 1.5f, 10});
  wall.AddComponent<eng::BoxCollider>().SetSize({10, 10, 1});
  CameraManager::Initialize();
  ASSERT_NE(CameraManager::AddCamera(), nullptr);
  Tolvar& hero = Hero();
  CameraManager::UpdateSettings("TolvarReverse", &hero.gameObject());
  Frames(3);
  // The camera stands in front of the hero looking back at him: its own ray would miss the wall.
  const HitData& aim = hero.aimHit();
  ASSERT_TRUE(aim.result);
  EXPECT_EQ(aim.gameObject.get(), &wall);
  const Vector3 muzzle = hero.weapon->bulletOrigin();
  const Vector3 along = aim.position - muzzle;
  // The cross product of two unit vectors has the length of the sine of the angle between them, so
  // a value near zero means the hit lies on the line of the barrel.
  EXPECT_LT(Vector3::Cross(along.Normalized(), hero.weapon->bulletDirection()).Magnitude(), 1e-3f);
  EXPECT_NEAR(aim.distance, along.Magnitude(), 1e-3f);
}

TEST_F(HeroFixture, TheUpperBodyFollowsTheCamerasPitchWithoutWindingUp) {
  CameraManager::Initialize();
  ASSERT_NE(CameraManager::AddCamera(), nullptr);
  Tolvar& hero = Hero();
  CameraManager::UpdateSettings("Tolvar", &hero.gameObject());
  eng::Transform& spine = hero.spine->transform();
  // Taken before the first frame, as the pose from which every later pitch is measured.
  const eng::Quaternion rest = spine.localRotation();
  CameraScript& camera = *CameraManager::activeCameraScript;
  camera.mouseSettings.y = 20;  // looking 20 degrees down
  Frames(1);
  const eng::Quaternion once = spine.localRotation();
  // Looking down is a positive camera pitch but a negative turn about the spine's own right axis,
  // hence -20.
  EXPECT_NEAR(eng::Quaternion::Angle(once, rest * eng::Quaternion::AngleAxis(-20, Vector3::Right())), 0, 0.01f);
  // The test figure's animation states hold no bone poses, so nothing else resets the spine
  // between frames. Turning it from its last pose would add 20 degrees each time and reach 220
  // after eleven frames, so the turn must start from the rest pose.
  Frames(10);
  EXPECT_NEAR(eng::Quaternion::Angle(spine.localRotation(), once), 0, 0.01f) << "the same pose, not ten turns";
  camera.mouseSettings.y = 0;
  Frames(1);
  EXPECT_NEAR(eng::Quaternion::Angle(spine.localRotation(), rest), 0, 0.01f);
}

TEST_F(HeroFixture, AutoAimTurnsTheHeroTowardsTheEnemyInTheSights) {
  struct Case {
    const char* what;
    bool autoAim;
    bool fire;
    float enemyAngle;  // degrees right of the camera's view
    float turn;        // the hero's turn, degrees right
  };
  const std::vector<Case> cases = {
      {"an enemy to the right", true, true, 1.5f, 1.5f},
      {"an enemy to the left", true, true, -1.5f, -1.5f},
      {"without firing or aiming", true, false, 1.5f, 0},
      {"with auto-aim off", false, true, 1.5f, 0},
  };
  eng::GameObject& enemy = engine_->CreateObject("Enemy");
  float asked = 0;
  // Returns the enemy whatever it is asked, so in the cases without a turn it is the hero's own
  // conditions, and not a missing target, that keep him still.
  TolvarHooks::Get().autoAimEnemy = [&](eng::GameObject& camera, float range, float angle) {
    EXPECT_EQ(&camera, camera_);
    asked = range + angle;
    return &enemy;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    asked = 0;
    Tolvar& hero = Hero();
    hero.characterData.autoAim = c.autoAim;
    const float rad = c.enemyAngle * eng::kDeg2Rad;
    // The angle is laid out from the camera, 4 m behind the hero. At 1.5 degrees and 20 m the
    // enemy stands about 0.52 m to the side and 16 m ahead of the hero, which seen from him would
    // be nearly 1.9 degrees. The expected turn of 1.5 therefore shows that the angle is taken at
    // the camera.
    enemy.transform().SetPosition(camera_->transform().position() + Vector3(std::sin(rad), 0, std::cos(rad)) * 20);
    if (c.fire) input_->SetButtonDown("Fire1");
    Frames(2);
    EXPECT_NEAR(eng::mathf::DeltaAngle(0, hero.transform().eulerAngles().y), c.turn, 0.01f);
    if (c.turn != 0) {
      // Range and angle are recorded as one sum, 50 + 2. It stays at 0 if the hook was never
      // asked.
      EXPECT_FLOAT_EQ(asked, 52) << "the nearest enemy within 50 m and 2 degrees";
    }
    // Released here so that the case without firing does not inherit a held button from the one
    // before.
    input_->SetButtonUp("Fire1");
    engine_->DestroyImmediate(hero.gameObject());
  }
}

TEST_F(HeroFixture, AMissionGettersVolumeShowsItsButtonWhileTheHeroStandsInIt) {
  std::vector<bool> button;
  std::vector<eng::GameObject*> asked;
  TolvarHooks& hooks = TolvarHooks::Get();
  hooks.updateMissionGetter = [&](bool shown) { button.push_back(shown); };
  hooks.setMissionData = [&](eng::GameObject& getter) { asked.push_back(&getter); };
  eng::GameObject& getter = engine_->CreateObject("MissionGetter3");
  getter.SetTag("MissionGetter");
  getter.transform().SetPosition({0, 1, 0});
  auto& volume = getter.AddComponent<eng::BoxCollider>();
  volume.SetSize({2, 2, 2});
  volume.SetTrigger(true);
  Tolvar& hero = Hero();
  Frames(3);
  EXPECT_EQ(button, std::vector<bool>{true});
  // A single entry after three frames shows that the mission is looked up on entering the volume
  // and not in each frame.
  EXPECT_EQ(asked, std::vector<eng::GameObject*>{&getter});
  hero.transform().SetPosition({10, 0, 0});
  Frames(3);
  EXPECT_EQ(button, (std::vector<bool>{true, false}));
}

// ---- the hero's own figure -------------------------------------------------------------------------

TEST_F(HeroFixture, TheHerosFigureCarriesHisBonesHandsAndSkins) {
  // Uses the real figure from the content in place of the fixture's small one, since only that has
  // the renderers, skins and smoke checked below.
  eng::GameObject* figure = Loader::LoadTemplate("Tolvar/Tolvar_Prefab");
  ASSERT_NE(figure, nullptr);
  CharacterData data;
  GenericFunctionsScript::ParseDictionaryToClass(Data::Shared["Characters"].d()["Tolvar"].d(), data);
  Tolvar& hero = figure->AddComponent<Tolvar>();
  hero.Initialize("Tolvar", 0, data, SpawnData{});
  ASSERT_NE(hero.spine.get(), nullptr);
  EXPECT_EQ(hero.spine->name(), "mixamorig:Spine1");
  ASSERT_NE(hero.weapon, nullptr);
  EXPECT_TRUE(hero.weapon->ready()) << "the pistol sits in the right hand";
  ASSERT_NE(hero.jumpSmoke.get(), nullptr);
  EXPECT_NE(hero.landSmoke.get(), nullptr);
  const int tolvarLayer = eng::Layers::NameToLayer("Tolvar");
  // Passing true includes inactive parts, so a hidden piece left on the wrong layer is found too.
  for (eng::Renderer* part : figure->GetComponentsInChildren<eng::Renderer>(true)) {
    // The gun and the dust come after the figure was put on its layer.
    if (part->transform().IsChildOf(hero.weapon->weaponModel->transform())) continue;
    if (part->transform().IsChildOf(hero.jumpSmoke->transform())) continue;
    EXPECT_EQ(part->gameObject().layer(), tolvarLayer) << part->gameObject().name();
  }

  eng::Renderer* shirt = figure->GetComponentInChildren<eng::Renderer>(true);
  ASSERT_NE(shirt, nullptr);
  // Holding the old texture keeps it alive, so the new one cannot be given the same address and
  // the comparison below stays meaningful.
  const std::shared_ptr<eng::Texture> before = shirt->material().texture;
  hero.ChangeSkin("SkinTommy");
  ASSERT_NE(shirt->material().texture, nullptr);
  EXPECT_NE(shirt->material().texture, before);
  const std::shared_ptr<eng::Texture> tommy = shirt->material().texture;
  hero.ChangeSkin("SkinNobody");  // no such texture: the shirt stays as it is
  EXPECT_EQ(shirt->material().texture, tommy);
}

// ---- clip-event sounds ----------------------------------------------------------------------------

TEST(TolvarSounds, AClipEventsCountPicksAVariantBelowIt) {
  std::set<std::string> seen;
  // The number after the underscore is an upper bound that is itself left out, so 5 gives 1 to 4.
  // With even draws, the chance of missing a given variant in 200 tries is (3/4)^200, about 1 in
  // 10^25.
  for (int i = 0; i < 200; ++i) seen.insert(Tolvar::SoundVariant("Footstep_5"));
  EXPECT_EQ(seen, (std::set<std::string>{"Footstep1", "Footstep2", "Footstep3", "Footstep4"}));
  EXPECT_EQ(Tolvar::SoundVariant("Footstep_2"), "Footstep1");
  // A name without a count is passed through unchanged.
  EXPECT_EQ(Tolvar::SoundVariant("TolvarJump"), "TolvarJump");
  // A count below 2 leaves no variant to choose, since numbering starts at 1. A missing number, or
  // one with other characters after it, is refused as well instead of being read in part.
  for (const char* bad : {"Footstep_1", "Footstep_0", "Footstep_-3", "Footstep_", "Footstep_x", "Footstep_4b"}) {
    EXPECT_EQ(Tolvar::SoundVariant(bad), "") << bad;
  }
}

TEST_F(HeroFixture, PlaySFXPlaysTheHerosSoundAndNamesABadCountOnce) {
  Tolvar& hero = Hero();
  // Capturing starts after the hero is built, so messages from his set-up stay out of the count.
  eng::LogCapture log;
  hero.PlaySFX("Footstep_5");
  int steps = 0;
  for (int n = 1; n <= 4; ++n) steps += Played("Footstep" + std::to_string(n));
  EXPECT_EQ(steps, 1);
  hero.PlaySFX("Footstep_1");
  hero.PlaySFX("Footstep_1");
  // Two bad calls, one message: clip events repeat with every loop of an animation, and reporting
  // each would flood the log.
  EXPECT_EQ(log.Count("Footstep_1"), 1);
  steps = 0;
  for (int n = 1; n <= 4; ++n) steps += Played("Footstep" + std::to_string(n));
  // The one step still counted is the valid call from the start of the test.
  EXPECT_EQ(steps, 1) << "a bad count plays nothing";
}

}  // namespace
}  // namespace tolvar::testing
