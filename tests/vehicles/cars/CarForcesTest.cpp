// The drive model of one physics step, case by case: steering gain against speed, the throttle's cap,
// reversing toward half the top speed, steering while braking on the desktop, the yaw damping, the
// side grip and its return after a drift, the rolling resistance and the springs.
#include <gtest/gtest.h>

#include <string>

#include "vehicles/cars/CarForces.h"

namespace tolvar {
namespace {

CarData Tuning() {
  CarData data;
  data.maxSpeed = 40;
  data.maxSpeedInverse = -20;
  data.accelerationGain = 1;
  data.decelerationGain = 1;
  data.turnGain = 2;
  data.drag = 0.5f;
  data.grip = 5;
  data.driftGrip = 1;
  data.strength = 80;
  data.damping = 4;
  data.hoverOffset = 0.4f;
  data.mass = 1;
  return data;
}

TEST(CarForcesTest, SteeringGainGrowsWithSpeedUpToAFifthOfTheTopSpeed) {
  const CarData data = Tuning();  // full steering from 0.225 * 40 = 9 m/s
  struct Case {
    float speed;
    float gain;
  } cases[] = {
      {0, 0},          // standing: no steering at all
      {0.36f, 0},      // 4 % of the way to full steering: below the 5 % cut
      {0.54f, 0.12f},  // 6 %: in proportion
      {4.5f, 1},       // half way
      {9, 2},          // 22.5 % of the top speed: full
      {30, 2},         // above: full
      {-9, 2},         // reversing counts the same
  };
  for (const Case& c : cases) EXPECT_NEAR(SteeringFactor(data, c.speed), c.gain, 1e-5f) << "speed " << c.speed;
}

TEST(CarForcesTest, ThrottleIsCappedAndReverseDrivesTowardHalfTheTopSpeed) {
  struct Case {
    float speed, ver, ground, drag;
    float forward;  // body-relative force along z
  } cases[] = {
      {0, 1, 1, 0, 30},           // from standstill the shortfall of 40 is capped at 30
      {20, 1, 1, 0, 20},          // 20 short of the top speed
      {45, 1, 1, 0, -5},          // above the top speed the throttle holds it back
      {0, 0.5f, 1, 0, 15},        // half throttle
      {0, 1, 0.5f, 0, 15},        // half the wheels on the ground: half the drive
      {20, 1, 1, 0.5f, 20},       // no rolling resistance under throttle
      {0, -1, 1, 0, -20},         // reverse from standstill toward -20
      {-20, -1, 1, 0, 0},         // at the top reverse speed: nothing more
      {-25, -1, 1, 0, 5},         // beyond it: pushed back
      {10, -1, 1, 0, -30},        // braking while rolling forward: no cap
      {10, -1, 1, 0.5f, -35},     // and the rolling resistance on top
      {10, 0, 1, 0.5f, -5},       // no throttle: rolling resistance only
      {10, 0.005f, 1, 0.5f, -5},  // a command inside the dead zone is none
      {-10, 0, 1, 0.5f, 5},       // rolling backwards
  };
  for (const Case& c : cases) {
    CarData data = Tuning();
    data.drag = c.drag;
    CarMotion motion;
    motion.forwardSpeed = c.speed;
    motion.groundFraction = c.ground;
    const CarForces f = ComputeCarForces(data, motion, {c.ver, 0}, data.grip, true);
    EXPECT_NEAR(f.force.z, c.forward, 1e-4f) << "speed " << c.speed << " ver " << c.ver << " ground " << c.ground;
  }
}

TEST(CarForcesTest, OnTheDesktopNoSteeringWhileBrakingAgainstTheMotion) {
  struct Case {
    std::string platform;
    float speed, ver;
    bool allowed;
  } cases[] = {
      {"PC", 5, 1, true},       {"PC", 5, 0, true},       {"PC", 5, -1, false},
      {"PC", -5, 1, false},     {"PC", -5, -1, true},     {"PC", 0, -1, true},
      {"PC", 5, -0.005f, true}, {"Android", 5, -1, true}, {"IOS", -5, 1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SteeringAllowed(c.platform, c.speed, c.ver), c.allowed)
        << c.platform << " speed " << c.speed << " ver " << c.ver;
  }
}

TEST(CarForcesTest, SteeringTorqueFollowsTheCommandTheDirectionAndTheGround) {
  const CarData data = Tuning();
  struct Case {
    float speed, hor, ground;
    bool allowed;
    float torque;
  } cases[] = {
      {20, 1, 1, true, 2},    {20, -0.5f, 1, true, -1}, {-20, 1, 1, true, -2},  // reversing turns the other way
      {20, 1, 0.5f, true, 1}, {20, 1, 1, false, 0},     {0, 1, 1, true, 0},    {20, 0.005f, 1, true, 0},
  };
  for (const Case& c : cases) {
    CarMotion motion;
    motion.forwardSpeed = c.speed;
    motion.groundFraction = c.ground;
    const CarForces f = ComputeCarForces(data, motion, {0, c.hor}, data.grip, c.allowed);
    EXPECT_NEAR(f.yawTorque, c.torque, 1e-5f) << "speed " << c.speed << " hor " << c.hor;
    EXPECT_EQ(f.angularVelocityScale, 1);
  }
}

TEST(CarForcesTest, ASpinningCarIsDampedHardestWhenSlow) {
  const CarData data = Tuning();
  struct Case {
    float speed;
    float torque;  // against a yaw rate of 0.5 rad/s, no steering
    float scale;
  } cases[] = {
      {25, -1, 1},                     // fast: the damping torque only
      {20, -1, 1},                     // the multiplier starts below 20 m/s
      {10, -1, 0.95f},                 // 0.9 + 0.005 * 10
      {4.5f, -0.5f, 0.9225f * 0.98f},  // both multipliers below 5 m/s
      {0, 0, 0.9f * 0.8f},             // standing: no steering gain, but the spin is cut hard
  };
  for (const Case& c : cases) {
    CarMotion motion;
    motion.forwardSpeed = c.speed;
    motion.yawRate = 0.5f;
    motion.spinning = true;
    motion.groundFraction = 1;
    const CarForces f = ComputeCarForces(data, motion, {}, data.grip, true);
    EXPECT_NEAR(f.yawTorque, c.torque, 1e-5f) << "speed " << c.speed;
    EXPECT_NEAR(f.angularVelocityScale, c.scale, 1e-5f) << "speed " << c.speed;
  }
  CarMotion still;
  still.forwardSpeed = 2;
  still.groundFraction = 1;
  EXPECT_EQ(ComputeCarForces(data, still, {}, data.grip, true).angularVelocityScale, 1) << "no spin, nothing to damp";
}

TEST(CarForcesTest, SideGripPullsAgainstTheSlideInProportionToTheGround) {
  const CarData data = Tuning();
  struct Case {
    float side, ground, grip;
    float force;
  } cases[] = {{2, 1, 5, -10}, {-2, 1, 5, 10}, {2, 0.5f, 5, -5}, {2, 1, 1, -2}, {0, 1, 5, 0}};
  for (const Case& c : cases) {
    CarMotion motion;
    motion.sideSpeed = c.side;
    motion.groundFraction = c.ground;
    EXPECT_NEAR(ComputeCarForces(data, motion, {}, c.grip, true).force.x, c.force, 1e-5f)
        << "side " << c.side << " ground " << c.ground << " grip " << c.grip;
  }
}

TEST(CarForcesTest, GripDropsToTheDriftGripAndComesBackByATenthPerStep) {
  const CarData data = Tuning();
  bool slip = false;
  float grip = data.grip;
  StepGrip(data, false, slip, grip);
  EXPECT_FALSE(slip);
  EXPECT_EQ(grip, 5);

  StepGrip(data, true, slip, grip);
  EXPECT_TRUE(slip);
  EXPECT_NEAR(grip, 1.1f, 1e-5f) << "the drift grip, and the step's return already";
  StepGrip(data, true, slip, grip);
  EXPECT_NEAR(grip, 1.1f, 1e-5f) << "held: stays at the drift grip";

  float previous = grip;
  int steps = 0;
  while (slip && steps < 100) {
    StepGrip(data, false, slip, grip);
    ++steps;
    EXPECT_LE(grip, data.grip);
    if (slip) {
      EXPECT_NEAR(grip - previous, 0.1f, 1e-4f) << "step " << steps;
    }
    previous = grip;
  }
  EXPECT_FALSE(slip);
  EXPECT_EQ(grip, data.grip);
  EXPECT_NEAR(steps, 39, 1) << "1.1 back to 5 at 0.1 a step";
}

TEST(CarForcesTest, SpringPushesWithItsCompressionAndAgainstTheWheelsSpeed) {
  const CarData data = Tuning();
  struct Case {
    float distance, downSpeed, force;
  } cases[] = {
      {0.4f, 0, 0},       // fully out: nothing
      {0.35f, 0, 4},      // 80 * 0.05
      {0.35f, 0.5f, 6},   // moving down: the damping adds 4 * 0.5
      {0.35f, -0.5f, 2},  // moving up: the damping takes it away
      {0, 0, 32},         // fully in
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(SpringForce(data, c.distance, c.downSpeed), c.force, 1e-4f) << "distance " << c.distance;
  }
  CarData heavy = data;
  heavy.mass = 1200;
  EXPECT_NEAR(SpringForce(heavy, 0.35f, 0), 4 * 1200, 0.1f) << "per unit of mass";
}

}  // namespace
}  // namespace tolvar
