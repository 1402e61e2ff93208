// The motor on real ground: acceleration, falling and landing, jumps, sliding, ledges, pause.
#include <algorithm>
#include <cmath>

#include "MotorFixture.h"

namespace tolvar::test {
namespace {

using eng::Vector3;

class MotorMovement : public MotorFixture {};

TEST_F(MotorMovement, ReachesTopSpeedAtItsAcceleration) {
  struct Case {
    const char* what;
    float startHeight;
    float acceleration;  // the motor's default for that state
  };
  for (const Case& c : {Case{"on the ground", 0.1f, 30}, Case{"in the air", 200, 20}}) {
    SCOPED_TRACE(c.what);
    eng::GameObject& floor = Floor();
    CharacterMotor& motor = Figure({0, c.startHeight, 0});
    motor.movement.maxFallSpeed = 1;  // a slow fall leaves the airborne figure in the air
    Steps(5);
    ASSERT_EQ(motor.IsGrounded(), c.startHeight < 1);
    ASSERT_NEAR(Horizontal(motor.movement.velocity).Magnitude(), 0, 1e-4f);

    motor.inputMoveDirection = Vector3::Forward();
    float top = motor.movement.maxForwardSpeed;
    int stepsToTop = static_cast<int>(std::ceil(top / (c.acceleration * kStep)));
    for (int i = 1; i <= stepsToTop + 5; ++i) {
      Steps(1);
      float expected = std::min(top, c.acceleration * kStep * i);
      ASSERT_NEAR(Horizontal(motor.movement.velocity).Magnitude(), expected, 0.02f) << "step " << i;
    }
    EXPECT_NEAR(motor.movement.velocity.x, 0, 1e-3f);
    EXPECT_GT(motor.movement.velocity.z, 0);
    // The speed is real: the figure covers it.
    float z = motor.transform().position().z;
    Steps(10);
    EXPECT_NEAR(motor.transform().position().z - z, top * 10 * kStep, 0.02f);
    engine_.DestroyImmediate(motor.gameObject());
    engine_.DestroyImmediate(floor);
  }
}

TEST_F(MotorMovement, InstantAccelerationAndTurningFollowTheFigure) {
  Floor();
  CharacterMotor& motor = Figure({0, 0.1f, 0});
  CharacterSettings(motor, 6, 1);
  motor.transform().SetRotation(eng::Quaternion::Euler(0, 90, 0));  // facing +x
  Steps(3);
  motor.inputMoveDirection = motor.transform().forward();
  Steps(2);
  EXPECT_NEAR(motor.movement.velocity.x, 6, 1e-3f);
  EXPECT_NEAR(motor.movement.velocity.z, 0, 1e-3f);
  // The character's input carries a vertical 1: only the horizontal part becomes speed.
  motor.inputMoveDirection = Vector3(0, 1, 0);
  Steps(2);
  EXPECT_NEAR(Horizontal(motor.movement.velocity).Magnitude(), 0, 1e-3f);
  EXPECT_TRUE(motor.IsGrounded());
}

TEST_F(MotorMovement, FallsAtGravityUpToItsFallSpeedAndLandsOnce) {
  Floor();
  CharacterMotor& motor = Figure({0, 30, 0});
  CharacterSettings(motor, 6, 1);
  Steps(1);
  EXPECT_FALSE(motor.IsGrounded());
  EXPECT_EQ(Count("OnFall"), 1);  // created in the air: it found no ground
  float last = motor.movement.velocity.y;
  for (int i = 0; i < 10; ++i) {
    Steps(1);
    EXPECT_NEAR(motor.movement.velocity.y - last, -80 * kStep, 1e-3f);
    last = motor.movement.velocity.y;
  }
  int landed = StepUntil([&] { return motor.IsGrounded(); }, 200);
  ASSERT_GT(landed, 0);
  EXPECT_EQ(Count("OnLand"), 1);
  EXPECT_NEAR(motor.transform().position().y, 0, 0.1f);
  // At 40 units per second at most: from 30 high that took more than 0.75 s.
  EXPECT_GT((11 + landed) * kStep, 0.75f);
  Steps(30);
  EXPECT_EQ(Count("OnLand"), 1);
  EXPECT_EQ(Count("OnFall"), 1);
  EXPECT_TRUE(motor.IsGrounded());
  EXPECT_NEAR(motor.transform().position().y, 0, 0.1f);
  EXPECT_NEAR(motor.movement.velocity.y, 0, 1.0f);
}

TEST_F(MotorMovement, FallSpeedIsCapped) {
  Floor();
  CharacterMotor& motor = Figure({0, 300, 0});
  CharacterSettings(motor, 6, 1);
  Steps(60);
  EXPECT_NEAR(motor.movement.velocity.y, -40, 0.01f);
}

TEST_F(MotorMovement, AHeldJumpGoesHigherThanATap) {
  Floor();
  struct Case {
    const char* what;
    int holdSteps;
    float expectedPeak;
  };
  // Defaults: a tap reaches the base height 1; holding adds the extra height 4.1.
  for (const Case& c : {Case{"tap", 1, 1.0f}, Case{"held", 1000, 5.1f}}) {
    SCOPED_TRACE(c.what);
    CharacterMotor& motor = Figure({0, 0.1f, 0});
    Steps(5);
    ASSERT_TRUE(motor.IsGrounded());
    float ground = motor.transform().position().y;
    float peak = ground;
    motor.inputJump = true;
    int held = 0;
    int steps = StepUntil(
        [&] {
          if (++held >= c.holdSteps) motor.inputJump = false;
          peak = std::max(peak, motor.transform().position().y);
          return motor.IsGrounded();
        },
        500);
    ASSERT_GT(steps, 0);
    EXPECT_NEAR(peak - ground, c.expectedPeak, 0.15f);
    EXPECT_EQ(Count("OnJump"), 1);
    EXPECT_EQ(Count("OnLand"), 1);
    EXPECT_FALSE(motor.IsJumping());
    engine_.DestroyImmediate(motor.gameObject());
  }
}

TEST_F(MotorMovement, TakeOffSpeedComesFromGravityAndBaseHeight) {
  Floor();
  CharacterMotor& motor = Figure({0, 0.1f, 0});
  CharacterSettings(motor, 6, 10);
  Steps(5);
  motor.inputJump = true;
  Steps(1);
  EXPECT_TRUE(motor.IsJumping());
  EXPECT_FALSE(motor.IsGrounded());
  EXPECT_NEAR(motor.movement.velocity.y, 40, 1e-3f);
  EXPECT_EQ(motor.jumping.jumpDir, Vector3::Up());
  EXPECT_EQ(Count("OnJump"), 1);
  // Held on: no second jump on landing, the press was used.
  StepUntil([&] { return motor.IsGrounded(); }, 300);
  Steps(20);
  EXPECT_EQ(Count("OnJump"), 1);
}

TEST_F(MotorMovement, APressShortlyBeforeLandingJumpsOnLanding) {
  Floor();
  // Where the drop lands, found by dropping once without a press.
  CharacterMotor* probe = &Figure({0, 3, 0});
  int landing = StepUntil([&] { return probe->IsGrounded(); }, 300);
  ASSERT_GT(landing, 0);
  engine_.DestroyImmediate(probe->gameObject());

  struct Case {
    int stepsBefore;  // the press, this many steps before the landing step, held from then on
    bool jumps;
  };
  // The take-off check runs in the step after landing: a press k steps early is (k + 1) steps old.
  for (Case c : {Case{0, true}, Case{8, true}, Case{10, false}, Case{30, false}}) {
    SCOPED_TRACE(c.stepsBefore);
    CharacterMotor& motor = Figure({0, 3, 0});
    int step = 0;
    driver_->onStep = [&](StepDriver&) {
      if (++step == landing - c.stepsBefore) motor.inputJump = true;
    };
    Steps(landing + 3);
    EXPECT_EQ(Count("OnJump"), c.jumps ? 1 : 0);
    engine_.DestroyImmediate(motor.gameObject());
  }
}

TEST_F(MotorMovement, HeadBumpEndsTheHeldJump) {
  Floor();
  Box("Ceiling", {0, 3.5f, 0}, {10, 1, 10});  // underside at 3
  CharacterMotor& motor = Figure({0, 0.1f, 0});
  Steps(5);
  motor.inputJump = true;
  bool bumped = false;
  StepUntil(
      [&] {
        if (motor.IsTouchingCeiling()) bumped = true;
        return bumped;
      },
      100);
  ASSERT_TRUE(bumped);
  EXPECT_FALSE(motor.jumping.holdingJumpButton);
  // Back down, even with the button still held.
  EXPECT_GT(StepUntil([&] { return motor.IsGrounded(); }, 200), 0);
  EXPECT_LT(motor.transform().position().y + 1.85f, 3.0f);
}

TEST_F(MotorMovement, SlidesDownGroundSteeperThanTheSlopeLimit) {
  struct Case {
    float degrees;
    bool slides;
  };
  for (Case c : {Case{20, false}, Case{60, true}}) {
    SCOPED_TRACE(c.degrees);
    eng::GameObject& floor = Floor();
    eng::GameObject& ramp = Ramp(c.degrees);
    float z = 6;
    CharacterMotor& motor = Figure({0, RampHeightAt(c.degrees, z) + 0.1f, z});
    ASSERT_GT(StepUntil([&] { return motor.IsGrounded(); }, 100), 0);
    Vector3 start = motor.transform().position();
    bool sawSliding = false;
    for (int i = 0; i < 40; ++i) {
      Steps(1);
      sawSliding = sawSliding || motor.IsSliding();
    }
    Vector3 moved = motor.transform().position() - start;
    if (c.slides) {
      EXPECT_TRUE(sawSliding);
      EXPECT_LT(moved.z, -1.5f);  // down the slope
      EXPECT_LT(moved.y, -1.5f);
      EXPECT_NEAR(moved.x, 0, 0.05f);
    } else {
      EXPECT_FALSE(sawSliding);
      EXPECT_TRUE(motor.IsGrounded());
      EXPECT_LT(moved.Magnitude(), 0.02f);
    }
    engine_.DestroyImmediate(motor.gameObject());
    engine_.DestroyImmediate(ramp);
    engine_.DestroyImmediate(floor);
  }
}

TEST_F(MotorMovement, WalkingOffALedgeFallsWithoutTheJolt) {
  Floor();
  Box("Ledge", {0, 1, 0}, {4, 2, 4});  // top at 2, edge at z = 2
  CharacterMotor& motor = Figure({0, 2.1f, 0});
  Steps(5);
  ASSERT_TRUE(motor.IsGrounded());
  motor.inputMoveDirection = Vector3::Forward();
  float before = 0;
  int fallStep = StepUntil(
      [&] {
        bool fell = Count("OnFall") > 0;
        if (!fell) before = motor.transform().position().y;
        return fell;
      },
      200);
  ASSERT_GT(fallStep, 0);
  // The push-down meant for ground (at least the step offset) is undone in the same update: the
  // figure only follows its own downward velocity.
  float drop = motor.transform().position().y - before;
  EXPECT_NEAR(drop, motor.movement.velocity.y * kStep, 0.005f);
  EXPECT_GT(drop, -0.1f);
  EXPECT_FALSE(motor.IsGrounded());
  EXPECT_GT(StepUntil([&] { return motor.IsGrounded(); }, 200), 0);
  EXPECT_NEAR(motor.transform().position().y, 0, 0.1f);
  EXPECT_EQ(Count("OnFall"), 1);
  EXPECT_EQ(Count("OnLand"), 1);
}

// A city pavement (slab top 0.155 beyond x = 7, kerb strip top 0.18 along its edge): a walking figure
// steps up onto it and back down, at walking and running speed, straight and at a slant, and a kerb is
// no fall: it stays on its feet all the way.
TEST_F(MotorMovement, StepsUpOntoAPavementAndBackDownWithoutFalling) {
  struct Case {
    float degrees;  // from straight at the kerb
    float speed;
  };
  for (Case c : {Case{0, 2}, Case{0, 10}, Case{50, 2}, Case{50, 10}}) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees at " << c.speed << " m/s");
    eng::GameObject& floor = Floor();
    eng::GameObject& pavement = engine_.CreateObject("Pavement");
    pavement.AddComponent<eng::StaticBoxSet>().SetBoxes({{15, 0.08f, 0}, {7.15f, 0.09f, 0}},
                                                        {{16, 0.15f, 100}, {0.3f, 0.18f, 100}});
    CharacterMotor& motor = Figure({5, 0.1f, -20}, 90);
    CharacterSettings(motor, c.speed, 1);
    Steps(5);
    ASSERT_TRUE(motor.IsGrounded());
    float a = c.degrees * eng::kDeg2Rad;
    int steps = static_cast<int>(4 / c.speed / std::cos(a) / kStep);
    motor.inputMoveDirection = Vector3(std::cos(a), 0, std::sin(a));
    Steps(steps);
    Vector3 up = motor.transform().position();
    EXPECT_GT(up.x, 8.5f);
    EXPECT_NEAR(up.y, 0.155f - 0.005f, 0.01f);  // standing on the slab
    motor.inputMoveDirection = Vector3(-std::cos(a), 0, std::sin(a));
    Steps(steps);
    Vector3 down = motor.transform().position();
    EXPECT_LT(down.x, 6.0f);
    EXPECT_NEAR(down.y, -0.005f, 0.01f);  // back on the road
    EXPECT_TRUE(motor.IsGrounded());
    EXPECT_EQ(Count("OnFall"), 0);
    engine_.DestroyImmediate(motor.gameObject());
    engine_.DestroyImmediate(pavement);
    engine_.DestroyImmediate(floor);
  }
}

TEST_F(MotorMovement, NoInputControlMeansNoSteeringOrJumping) {
  Floor();
  CharacterMotor& motor = Figure({0, 0.1f, 0});
  Steps(5);
  motor.SetControllable(false);
  motor.inputMoveDirection = Vector3::Forward();
  motor.inputJump = true;
  Steps(10);
  EXPECT_EQ(motor.inputMoveDirection, Vector3{});
  EXPECT_NEAR(motor.transform().position().z, 0, 1e-3f);
  EXPECT_EQ(Count("OnJump"), 0);
  // Launched from outside without control, it keeps its momentum in the air.
  motor.SetVelocity({5, 10, 0});
  Steps(5);
  EXPECT_NEAR(motor.movement.velocity.x, 5, 1e-3f);
}

TEST_F(MotorMovement, StandsStillWhilePausedInTheFrameUpdate) {
  Floor();
  CharacterMotor& motor = Figure({0, 0.1f, 0});
  motor.useFixedUpdate = false;
  motor.inputMoveDirection = Vector3::Forward();
  Steps(20);
  Vector3 before = motor.transform().position();
  Vector3 velocity = motor.movement.velocity;
  engine_.time().SetTimeScale(0);
  Steps(5);
  EXPECT_EQ(motor.transform().position(), before);
  EXPECT_EQ(motor.movement.velocity, velocity);
  EXPECT_TRUE(motor.IsGrounded());
  engine_.time().SetTimeScale(1);
  Steps(5);
  EXPECT_GT(motor.transform().position().z, before.z);
  EXPECT_FALSE(std::isnan(motor.transform().position().z));
}

}  // namespace
}  // namespace tolvar::test
