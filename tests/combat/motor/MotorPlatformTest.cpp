// Riding moving and turning platforms, and what happens to the platform's velocity on leaving it.
#include <cmath>

#include "MotorFixture.h"

namespace tolvar::test {
namespace {

using eng::Quaternion;
using eng::Vector3;

class MotorPlatform : public MotorFixture {
 protected:
  // The figure's feet in the platform's space.
  static Vector3 OnPlatform(const CharacterMotor& m, const eng::GameObject& platform) {
    return platform.transform().InverseTransformPoint(m.transform().position());
  }
};

TEST_F(MotorPlatform, RidesAMovingPlatformWithoutSlipping) {
  struct Case {
    const char* what;
    Vector3 velocity;
  };
  for (const Case& c : {Case{"sideways", {3, 0, 0}}, Case{"up", {0, 1, 0}}, Case{"down", {0, -1, 0}},
                        Case{"diagonally", {-2, 0.5f, 2}}}) {
    SCOPED_TRACE(c.what);
    Vector3 v = c.velocity;
    eng::GameObject& platform =
        MovingPlatform({6, 0.5f, 6}, [v](float t, Vector3& p, Quaternion&) { p = Vector3(0, 5, 0) + v * t; });
    CharacterMotor& motor = Figure(platform.transform().position() + Vector3(1, 0.3f, 0));
    ASSERT_GT(StepUntil([&] { return motor.IsGrounded(); }, 100), 0);
    Steps(5);
    Vector3 local = OnPlatform(motor, platform);
    Steps(100);
    EXPECT_TRUE(motor.IsGrounded());
    EXPECT_LT((OnPlatform(motor, platform) - local).Magnitude(), 0.05f);
    EXPECT_LT((motor.movingPlatform.platformVelocity - v).Magnitude(), 0.01f);
    EXPECT_EQ(motor.movingPlatform.activePlatform.get(), &platform);
    EXPECT_EQ(Count("OnFall"), 0);
    engine_.DestroyImmediate(motor.gameObject());
    engine_.DestroyImmediate(platform);
  }
}

TEST_F(MotorPlatform, TurnsWithATurningPlatform) {
  const float degreesPerSecond = 45;
  eng::GameObject& platform = MovingPlatform({8, 0.5f, 8}, [&](float t, Vector3& p, Quaternion& q) {
    p = Vector3(0, 2, 0);
    q = Quaternion::Euler(0, degreesPerSecond * t, 0);
  });
  CharacterMotor& motor = Figure({2.5f, 2.4f, 0});
  ASSERT_GT(StepUntil([&] { return motor.IsGrounded(); }, 100), 0);
  Steps(5);
  Vector3 local = OnPlatform(motor, platform);
  float yawOnPlatform = eng::mathf::DeltaAngle(platform.transform().eulerAngles().y, motor.transform().eulerAngles().y);
  Steps(100);  // two seconds: a quarter turn
  EXPECT_TRUE(motor.IsGrounded());
  EXPECT_LT((OnPlatform(motor, platform) - local).Magnitude(), 0.05f);
  EXPECT_NEAR(Horizontal(motor.transform().position()).Magnitude(), 2.5f, 0.05f);
  float yawNow = eng::mathf::DeltaAngle(platform.transform().eulerAngles().y, motor.transform().eulerAngles().y);
  EXPECT_NEAR(yawNow, yawOnPlatform, 0.5f);
  // It stays upright.
  EXPECT_NEAR(motor.transform().up().y, 1, 1e-4f);
}

TEST_F(MotorPlatform, WalksOnAMovingPlatformRelativeToIt) {
  Vector3 v(0, 0, 2);
  eng::GameObject& platform =
      MovingPlatform({20, 0.5f, 40}, [v](float t, Vector3& p, Quaternion&) { p = Vector3(0, 1, 0) + v * t; });
  CharacterMotor& motor = Figure({0, 1.3f, 0});
  CharacterSettings(motor, 4, 1);
  ASSERT_GT(StepUntil([&] { return motor.IsGrounded(); }, 100), 0);
  Steps(5);
  Vector3 local = OnPlatform(motor, platform);
  motor.inputMoveDirection = Vector3::Right();
  Steps(50);  // one second at 4 along x on the platform
  Vector3 walked = OnPlatform(motor, platform) - local;
  EXPECT_NEAR(walked.x, 4, 0.1f);
  EXPECT_NEAR(walked.z, 0, 0.05f);
}

TEST_F(MotorPlatform, TheJumpTakesThePlatformsVelocityAlong) {
  struct Case {
    MovementTransferOnJump transfer;
    bool keepsUp;  // lands back where it took off on the platform
  };
  // With the motor's own air acceleration: a velocity taken along only at take-off is soon lost.
  Vector3 v(4, 0, 0);
  for (Case c : {Case{MovementTransferOnJump::PermaTransfer, true}, Case{MovementTransferOnJump::InitTransfer, false},
                 Case{MovementTransferOnJump::PermaLocked, true}, Case{MovementTransferOnJump::None, false}}) {
    SCOPED_TRACE(static_cast<int>(c.transfer));
    eng::GameObject& platform =
        MovingPlatform({30, 0.5f, 6}, [v](float t, Vector3& p, Quaternion&) { p = Vector3(0, 1, 0) + v * t; });
    CharacterMotor& motor = Figure(platform.transform().position() + Vector3(0, 0.3f, 0));
    motor.movingPlatform.movementTransfer = c.transfer;
    ASSERT_GT(StepUntil([&] { return motor.IsGrounded(); }, 100), 0);
    Steps(10);
    Vector3 local = OnPlatform(motor, platform);
    motor.inputJump = true;
    Steps(1);
    motor.inputJump = false;
    ASSERT_TRUE(motor.IsJumping());
    if (c.transfer != MovementTransferOnJump::None && c.transfer != MovementTransferOnJump::PermaLocked) {
      EXPECT_LT((motor.movement.frameVelocity - v).Magnitude(), 0.01f);
    }
    ASSERT_GT(StepUntil([&] { return motor.IsGrounded(); }, 200), 0);
    Steps(10);
    float slip = (OnPlatform(motor, platform) - local).Magnitude();
    if (c.keepsUp) {
      EXPECT_LT(slip, 0.1f);
    } else {
      // Jumped (nearly) straight up in the world: the platform moved on underneath.
      EXPECT_GT(slip, 0.5f);
    }
    // Standing again, it moves with the platform and nothing more.
    Vector3 before = OnPlatform(motor, platform);
    Steps(20);
    EXPECT_LT((OnPlatform(motor, platform) - before).Magnitude(), 0.05f);
    engine_.DestroyImmediate(motor.gameObject());
    engine_.DestroyImmediate(platform);
  }
}

TEST_F(MotorPlatform, APlatformThatVanishesLeavesTheFigureFalling) {
  Floor();
  eng::GameObject& platform =
      MovingPlatform({6, 0.5f, 6}, [](float t, Vector3& p, Quaternion&) { p = Vector3(t, 3, 0); });
  CharacterMotor& motor = Figure({0, 3.3f, 0});
  ASSERT_GT(StepUntil([&] { return motor.IsGrounded(); }, 100), 0);
  Steps(5);
  engine_.Destroy(platform);
  Steps(1);
  EXPECT_FALSE(motor.movingPlatform.activePlatform);
  ASSERT_GT(StepUntil([&] { return motor.IsGrounded(); }, 200), 0);
  EXPECT_NEAR(motor.transform().position().y, 0, 0.1f);
  EXPECT_EQ(motor.movingPlatform.activePlatform.get(), engine_.Find("Floor"));
}

}  // namespace
}  // namespace tolvar::test
