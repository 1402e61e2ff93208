// A walking figure: set-up from its record, movement from its input source, freezing, hits and death,
// impact kinds and clip events.
#include <gtest/gtest.h>

#include <cmath>

#include "CharacterFixture.h"
#include "combat/characters/CharacterAnimationEventCatcher.h"
#include "combat/characters/EnemyRagdoll.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"
#include "support/Matchers.h"

using testsupport::Vector3Near;

namespace tolvar::test {
namespace {

using eng::Vector3;

// The record values differ from one another and the spawn is off the origin and turned, so a value
// that lands in the wrong field shows up. The one speed of 7 has to reach the forward, backward
// and sideways limits alike.
TEST_F(CharacterFixture, InitializeBuildsColliderAndMotorFromTheRecordAndPlacesTheFigure) {
  CharacterData data;
  data.speed = 7;
  data.jumpHeight = 3;
  SpawnData spawn;
  spawn.position = {4, 0, -2};
  spawn.rotation = eng::Quaternion::Euler(0, 90, 0);
  TestFigure& figure = Figure(spawn, data);

  EXPECT_EQ(figure.type, "EnemySoldier");
  EXPECT_EQ(figure.specificCalls, 1);
  EXPECT_THAT(figure.transform().position(), Vector3Near({4, 0, -2}));
  EXPECT_NEAR(figure.transform().eulerAngles().y, 90, 1e-3);

  auto* cc = figure.characterController();
  ASSERT_NE(cc, nullptr);
  // The figure must hold the very component that sits on its object, not a second one.
  EXPECT_EQ(cc, figure.gameObject().GetComponent<eng::CharacterController>());
  EXPECT_THAT(cc->center(), Vector3Near({0, 1.01f, 0}));
  EXPECT_FLOAT_EQ(cc->slopeLimit(), 90);
  EXPECT_FLOAT_EQ(cc->radius(), 0.25f);
  EXPECT_FLOAT_EQ(cc->height(), 1.85f);

  auto* motor = figure.characterMotor.get();
  ASSERT_NE(motor, nullptr);
  EXPECT_FLOAT_EQ(motor->movement.maxForwardSpeed, 7);
  EXPECT_FLOAT_EQ(motor->movement.maxBackwardsSpeed, 7);
  EXPECT_FLOAT_EQ(motor->movement.maxSidewaysSpeed, 7);
  EXPECT_FLOAT_EQ(motor->movement.maxGroundAcceleration, 1000000);
  EXPECT_FLOAT_EQ(motor->movement.gravity, 80);
  EXPECT_FLOAT_EQ(motor->movement.maxFallSpeed, 40);
  EXPECT_FLOAT_EQ(motor->jumping.baseHeight, 3);
  EXPECT_FLOAT_EQ(motor->jumping.extraHeight, 0);
  EXPECT_FALSE(motor->sliding.enabled);
  // The motor must not run on the fixed update.
  EXPECT_FALSE(motor->useFixedUpdate);
  EXPECT_NE(figure.animator.get(), nullptr);
}

TEST_F(CharacterFixture, InitializeGivesTheFigureAndItsInputFreshHitRecords) {
  TestFigure& figure = Figure();
  eng::GameObject& target = engine_.CreateObject("Target");
  // Fills both records with stale values first. Otherwise the checks below would pass on records
  // that nobody had cleared.
  for (HitData* hit : {&figure.scratchHit(), &input_->hitData}) {
    hit->result = true;
    hit->gameObject = target;
    hit->position = {1, 2, 3};
    hit->distance = 7;
  }
  figure.Initialize("EnemySoldier", 1, CharacterData{}, SpawnData{});
  input_->Initialize();
  for (const HitData* hit : {&figure.scratchHit(), &input_->hitData}) {
    EXPECT_FALSE(hit->result);
    EXPECT_EQ(hit->gameObject.get(), nullptr);
    EXPECT_EQ(hit->position, Vector3());
    // A fresh record points up and not to zero, so code reading the direction before a hit still
    // gets a unit vector.
    EXPECT_EQ(hit->direction, Vector3::Up());
    EXPECT_FLOAT_EQ(hit->distance, 0);
  }
  // Figure() and the second Initialize have both run by now, yet the count is 1. Setting up the
  // figure does not set up its input; only the direct call above did.
  EXPECT_EQ(input_->initializations, 1);
}

// Figure() has already initialised once, so this is the second run on the same object. Another
// type name is passed to show that even a change of type adds no second collider or motor.
TEST_F(CharacterFixture, ASecondInitializeReusesTheColliderAndMotor) {
  TestFigure& figure = Figure();
  figure.Initialize("Angela", 1, CharacterData{}, SpawnData{});
  EXPECT_EQ(figure.gameObject().GetComponents<eng::CharacterController>().size(), 1u);
  EXPECT_EQ(figure.gameObject().GetComponents<CharacterMotor>().size(), 1u);
}

TEST_F(CharacterFixture, CommandsMoveTheFigureRelativeToItsFacing) {
  struct Case {
    float yaw, hor, ver;
    Vector3 direction;  // expected horizontal direction of travel
    float speed;        // expected speed over the ground
  };
  // The sideways and forward share of a unit vector at 45 degrees, about 0.707.
  const float half = std::sqrt(0.5f);
  // Yaw turns the command into a world direction: at 90 forward becomes +x, and at 180 a backward
  // push becomes +z. Full pushes both ways have length 1.41 and are cut to 1, giving 13. Half
  // pushes have length 0.707, which is left alone and gives about 9.2.
  for (const Case& c : {Case{0, 0, 1, {0, 0, 1}, 13}, Case{90, 0, 1, {1, 0, 0}, 13}, Case{0, 1, 0, {1, 0, 0}, 13},
                        Case{180, 0, -1, {0, 0, 1}, 13}, Case{270, -1, 0, {0, 0, -1}, 13},
                        // Forward and sideways together: still the top speed, not 1.41 times it.
                        Case{0, 1, 1, {half, 0, half}, 13}, Case{90, -1, 1, {half, 0, half}, 13},
                        // A half push both ways is short of full length and keeps its share.
                        Case{0, 0.5f, 0.5f, {half, 0, half}, 13 * half}}) {
    SpawnData spawn;
    spawn.rotation = eng::Quaternion::Euler(0, c.yaw, 0);
    TestFigure& figure = Figure(spawn);
    Steps(5);  // settle on the floor
    Vector3 start = figure.transform().position();
    input_->horAxis = c.hor;
    input_->verAxis = c.ver;
    Steps(50);
    Vector3 moved = figure.transform().position() - start;
    // Only travel over the ground counts, so any settling in height is dropped.
    moved.y = 0;
    // One second of travel, less the frame the command needs to reach the motor.
    EXPECT_NEAR(moved.Magnitude(), c.speed, 0.5f) << "yaw " << c.yaw << " input " << c.hor << ", " << c.ver;
    const Vector3 handed = figure.characterMotor->inputMoveDirection;
    // The motor must never be handed a horizontal direction longer than 1, or diagonal travel
    // would beat the top speed. The small margin allows for float rounding.
    EXPECT_LE(Vector3(handed.x, 0, handed.z).Magnitude(), 1 + 1e-5f);
    EXPECT_THAT(moved.Normalized(), Vector3Near(c.direction, 1e-3f));
    // Every case spawns at the origin. The old figure is switched off so that it does not stand in
    // the way of the next one.
    figure.gameObject().SetActive(false);
  }
}

TEST_F(CharacterFixture, WithoutCommandsTheDirectionPointsStraightUpAndTheFigureStands) {
  SpawnData spawn;
  spawn.rotation = eng::Quaternion::Euler(0, 37, 0);
  TestFigure& figure = Figure(spawn);
  Steps(20);
  // The upward direction has no horizontal part, so the motor has nowhere to walk. A test for "no
  // command" therefore cannot compare the direction with zero.
  EXPECT_THAT(figure.characterMotor->inputMoveDirection, Vector3Near({0, 1, 0}));
  EXPECT_THAT(figure.transform().position(), Vector3Near({0, 0, 0}, 0.05f));
}

TEST_F(CharacterFixture, PauseFrozenInputAndDeathLeaveTheDirectionAlone) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*apply)(TestFigure&);
  };
  for (const Case& c : {Case{"paused", [](TestFigure&) { Data::pause = true; }},
                        Case{"input off", [](TestFigure& f) { f.allowInput = false; }},
                        Case{"dead", [](TestFigure& f) { f.characterData.playerDead = true; }}}) {
    TestFigure& figure = Figure();
    Steps(2);
    c.apply(figure);
    // Zero serves as a marker. A frame that did handle input would overwrite it with (0, 0, 1) for
    // the forward push set below, and even an idle frame would write (0, 1, 0). Still finding
    // exactly zero proves that nothing was written.
    figure.characterMotor->inputMoveDirection = {};
    input_->verAxis = 1;
    Steps(3);
    EXPECT_THAT(figure.characterMotor->inputMoveDirection, Vector3Near({}, 0));
    // The pause flag is static and would otherwise stay set for the cases that follow.
    Data::pause = false;
    figure.gameObject().SetActive(false);
  }
}

TEST_F(CharacterFixture, FreezingStopsAtOnceAndClearsTheHeldCommand) {
  TestFigure& figure = Figure();
  input_->verAxis = 1;
  Steps(20);
  // Figure() has already called AllowInput(true), which resets the input too, so the test counts
  // from here and not from zero.
  int resetsBefore = input_->resets;
  figure.AllowInput(false);
  EXPECT_FALSE(figure.allowInput);
  EXPECT_THAT(figure.characterMotor->inputMoveDirection, Vector3Near({}));
  EXPECT_EQ(input_->resets, resetsBefore + 1);
  EXPECT_FALSE(input_->enabled());
  Vector3 frozenAt = figure.transform().position();
  Steps(10);
  // One frame at speed 13 covers 13 * 0.02 = 0.26, just under the limit of 0.3.
  EXPECT_NEAR((figure.transform().position() - frozenAt).Magnitude(), 0, 0.3f);  // the last frame's step at most

  // Giving control back resets the input once more. The forward push from before the freeze is
  // gone, so the figure stays put until a new command comes; had the push survived, ten frames
  // would have carried it about 2.6 units.
  figure.AllowInput(true);
  EXPECT_TRUE(input_->enabled());
  EXPECT_EQ(input_->resets, resetsBefore + 2);
  Vector3 releasedAt = figure.transform().position();
  Steps(10);
  EXPECT_NEAR((figure.transform().position() - releasedAt).Magnitude(), 0, 1e-3f);  // not resumed
}

TEST_F(CharacterFixture, ControlGivenBeforeTheFigureIsBuiltHoldsOnceItIs) {
  // A figure is given control before its set-up has made its motor and before it has an input.
  eng::GameObject& go = engine_.CreateObject("Bare");
  auto& figure = go.AddComponent<TestFigure>();
  figure.AllowInput(true);
  // These frames run with neither motor nor input present, and the figure has to get through them.
  Steps(2);
  auto& input = go.AddComponent<TestInput>();
  figure.controller = &input;
  // Set-up must keep the permission given earlier. AllowInput is not called again, so a reset of
  // the flag here would leave the figure standing.
  figure.Initialize("EnemySoldier", 1, CharacterData{}, SpawnData{});
  Steps(5);
  const Vector3 start = figure.transform().position();
  input.verAxis = 1;
  Steps(25);
  EXPECT_NEAR((figure.transform().position() - start).Magnitude(), 6.5f, 0.5f);  // half a second at 13
}

// Each case plays its hits in order on one figure and checks the result and the health after each.
// Only the hit that takes health to 0 or below returns Killed; later ones return Ignored and
// change nothing. Health is not clamped, so 250 damage on 100 leaves -150. In god mode a hit still
// counts as Hurt but costs no health.
TEST_F(CharacterFixture, HitsReduceHealthAndKillExactlyOnce) {
  struct Hit {
    float damage;
    Character::HitResult result;
    float healthAfter;
  };
  using R = Character::HitResult;
  struct Case {
    const char* what;
    bool godMode;
    std::vector<Hit> hits;
  };
  for (const Case& c : {Case{"down to exactly 0", false, {{40, R::Hurt, 60}, {60, R::Killed, 0}, {10, R::Ignored, 0}}},
                        Case{"overkill", false, {{250, R::Killed, -150}, {250, R::Ignored, -150}}},
                        Case{"no damage", false, {{0, R::Hurt, 100}}},
                        Case{"god mode", true, {{500, R::Hurt, 100}, {500, R::Hurt, 100}}}}) {
    CharacterData data;
    data.godMode = c.godMode;
    TestFigure& figure = Figure({}, data);
    for (const Hit& hit : c.hits) {
      EXPECT_EQ(figure.TakeDamage(hit.damage), hit.result) << c.what << " " << hit.damage;
      EXPECT_FLOAT_EQ(figure.characterData.health, hit.healthAfter) << c.what;
    }
    // In this table the figures that die are those with more than one hit and no god mode. The "no
    // damage" case has a single hit and lives. A new case has to fit this rule or bring its own
    // expectation.
    EXPECT_EQ(figure.IsDead(), c.hits.size() > 1 && !c.godMode) << c.what;
    figure.gameObject().SetActive(false);
  }
}

TEST_F(CharacterFixture, ImpactKindFollowsTheDamageAndDeath) {
  TestFigure& figure = Figure();
  struct Case {
    float damage;
    const char* impact;
  };
  // The limits belong to the smaller kind: 1 is still small and 5 is still medium, and the next
  // step above each moves up a kind.
  for (const Case& c : {Case{0, "EnemyHitSmall"}, Case{1, "EnemyHitSmall"}, Case{1.01f, "EnemyHitMedium"},
                        Case{5, "EnemyHitMedium"}, Case{5.01f, "EnemyHitLarge"}, Case{1000, "EnemyHitLarge"}}) {
    EXPECT_EQ(figure.GetImpactType(c.damage), c.impact) << c.damage;
  }
  // 100 damage uses up the default health. From then on death overrides the damage, so 0.5 gives
  // "EnemyDie" where it would have been a small hit before.
  figure.TakeDamage(100);
  EXPECT_EQ(figure.GetImpactType(0.5f), "EnemyDie");
  EXPECT_EQ(figure.GetImpactType(50), "EnemyDie");
}

TEST_F(CharacterFixture, ClipEventsSetAndResetAnimatorFlags) {
  TestFigure& figure = Figure();
  eng::Animator& animator = *figure.animator;
  // Clip events arrive by method name with a string argument, so the test goes through SendMessage
  // as well. Renaming one of these methods would break the events without a compile error.
  figure.SendMessage("SetAnimation", std::string("Jump"));
  EXPECT_TRUE(animator.GetBool("Jump"));
  figure.SendMessage("ResetAnimation", std::string("Jump"));
  EXPECT_FALSE(animator.GetBool("Jump"));
  figure.SendMessage("PlaySFX", std::string("Step_5"));  // silent in the base

  // A dead figure's stand-in receives the same events and changes nothing.
  figure.SendMessage("SetAnimation", std::string("Fire3"));
  // The object is fetched before the figure is destroyed. Only the component goes; the object and
  // its animator stay for the catcher.
  eng::GameObject& go = figure.gameObject();
  engine_.Destroy(figure);
  auto& catcher = go.AddComponent<CharacterAnimationEventCatcher>();
  catcher.SendMessage("ResetAnimation", std::string("Fire3"));
  // The figure set Fire3 to true before it went. It is still true, so the catcher took the reset
  // and left the animator alone.
  EXPECT_TRUE(animator.GetBool("Fire3"));
}

TEST_F(CharacterFixture, MovementCommandsReachTheAnimatorFloats) {
  TestFigure& figure = Figure();
  input_->horAxis = -0.5f;
  input_->verAxis = 1;
  // Called directly with no frame in between, so the floats can only come from the axes set above.
  figure.UpdateMovementAnimation();
  EXPECT_FLOAT_EQ(figure.animator->GetFloat("Horizontal"), -0.5f);
  EXPECT_FLOAT_EQ(figure.animator->GetFloat("Vertical"), 1);
}

}  // namespace
}  // namespace tolvar::test

namespace tolvar::test {
namespace {

// The limb is a child with its own body and box, while the capsule sits on the root. The ragdoll
// is added last, when the limb is already in place, and the first check shows that it puts the
// limb in the animated state without being asked.
TEST_F(CharacterFixture, RagdollStartsAnimatedAndGoesLimpOnlyBelowTheCapsule) {
  eng::GameObject& go = engine_.CreateObject("Ragdoll");
  auto& capsule = go.AddComponent<eng::CharacterController>();
  auto& animator = go.AddComponent<eng::Animator>();
  eng::GameObject& limb = engine_.CreateObject("Arm", &go.transform());
  auto& body = limb.AddComponent<eng::Rigidbody>();
  auto& box = limb.AddComponent<eng::BoxCollider>();
  auto& ragdoll = go.AddComponent<EnemyRagdoll>();

  // Limp means that physics drives the limb: its body is not kinematic, its box is solid and the
  // animator is off. Animated is the reverse in all three. The capsule is never a trigger in
  // either state.
  auto expect = [&](bool limp) {
    EXPECT_EQ(body.isKinematic(), !limp);
    EXPECT_EQ(box.isTrigger(), !limp);
    EXPECT_EQ(animator.enabled(), !limp);
    EXPECT_FALSE(capsule.isTrigger());
  };
  expect(false);
  ragdoll.SetRagdoll(true);
  expect(true);
  ragdoll.SetRagdoll(false);
  expect(false);
}

}  // namespace
}  // namespace tolvar::test

namespace tolvar::test {
namespace {

TEST_F(CharacterFixture, ACopyOfAFigureKeepsItsRecords) {
  CharacterData data;
  data.health = 42;
  data.weapon = "Rpg";
  SpawnData spawn;
  spawn.position = {1, 0, 2};
  TestFigure& figure = Figure(spawn, data);
  // The copy gets no Initialize call of its own, so whatever it holds must have come across with
  // the instantiation.
  eng::GameObject& copy = engine_.Instantiate(figure.gameObject());
  auto* copied = copy.GetComponent<TestFigure>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FLOAT_EQ(copied->characterData.health, 42);
  EXPECT_EQ(copied->characterData.weapon, "Rpg");
  EXPECT_THAT(copied->spawnData.position, Vector3Near({1, 0, 2}));
  EXPECT_EQ(copied->type, "EnemySoldier");
}

}  // namespace
}  // namespace tolvar::test
