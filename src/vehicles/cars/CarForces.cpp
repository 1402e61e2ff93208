/*
 * Works out one physics step of driving as pure arithmetic on its arguments. StepGrip updates the
 * caller's grip, which then goes into ComputeCarForces along with the result of SteeringAllowed;
 * SpringForce is used separately for each wheel.
 */
#include "vehicles/cars/CarForces.h"

#include <algorithm>
#include <cmath>

namespace tolvar {

namespace {
constexpr float kCommandDeadZone = 0.01f;
constexpr float kFullSteeringShare = 0.225f;  // of the top speed
constexpr float kLeastSteering = 0.05f;
constexpr float kDriveCap = 30;      // largest speed shortfall the throttle answers
constexpr float kGripReturn = 0.1f;  // per step
}  // namespace

void StepGrip(const CarData& data, bool drift, bool& slip, float& grip) {
  if (drift) {
    slip = true;
    grip = data.driftGrip;
  }
  if (!slip) return;
  // Also runs while drifting: a driftGrip of 0.5 under a full grip of 1 gives 0.6 that step.
  if (grip < data.grip) grip += kGripReturn;
  if (grip > data.grip) {
    grip = data.grip;
    slip = false;
  }
}

float SpringForce(const CarData& data, float hitDistance, float downSpeed) {
  // Strength 80, length 0.43 and hit distance 0.40 give 2.4 per unit of mass, before damping.
  return (data.strength * (data.hoverOffset - hitDistance) + data.damping * downSpeed) * data.mass;
}

float SteeringFactor(const CarData& data, float forwardSpeed) {
  const float full = kFullSteeringShare * data.maxSpeed;
  const float speed = std::fabs(forwardSpeed);
  if (speed > full) return data.turnGain;
  // With a top speed of 40, full is 9: 4.5 gives half of turnGain, and below 0.45 there is none.
  const float share = speed / full;
  return share < kLeastSteering ? 0.0f : share * data.turnGain;
}

bool SteeringAllowed(std::string_view platform, float forwardSpeed, float ver) {
  if (platform != "PC") return true;
  const bool brakingForward = forwardSpeed > 0 && ver < -kCommandDeadZone;
  const bool brakingBackward = forwardSpeed < 0 && ver > kCommandDeadZone;
  return !brakingForward && !brakingBackward;
}

CarForces ComputeCarForces(const CarData& data, const CarMotion& motion, const CarCommands& commands, float grip,
                           bool steeringAllowed) {
  CarForces out;
  const float g = motion.groundFraction;
  const float m = data.mass;
  const float vf = motion.forwardSpeed;

  if (commands.ver > kCommandDeadZone) {
    // Above the top speed the shortfall is negative, so the throttle slows the car.
    out.force.z += std::min(data.maxSpeed - vf, kDriveCap) * g * commands.ver * m * data.accelerationGain;
  } else if (commands.ver < -kCommandDeadZone) {
    // Both factors are negative at rest, so their product is positive and subtracting it pushes
    // backwards.
    out.force.z -= (data.maxSpeedInverse - vf) * g * commands.ver * m * data.decelerationGain;
  }

  const float t = SteeringFactor(data, vf);
  if (steeringAllowed && std::fabs(commands.hor) > kCommandDeadZone) {
    const float steer = g * t * commands.hor * m;
    // Flipped in reverse.
    out.yawTorque += vf < 0 ? -steer : steer;
  }

  if (motion.spinning) {
    out.yawTorque -= motion.yawRate * g * t * m;
    const float speed = std::fabs(vf);
    // Below 5 both factors apply: at 4 they give 0.92 * 0.96 = 0.8832.
    if (speed < 20) out.angularVelocityScale *= 0.9f + 0.005f * speed;
    if (speed < 5) out.angularVelocityScale *= 0.8f + 0.04f * speed;
  }

  out.force.x -= g * motion.sideSpeed * m * grip;
  // Also acts while reversing, and is not scaled by the wheels' ground share.
  if (commands.ver <= kCommandDeadZone) out.force.z -= vf * data.drag * m;
  return out;
}

}  // namespace tolvar
