#pragma once
// The drive model of a car, one physics step at a time, as plain arithmetic: what the springs, the
// throttle, the steering, the yaw damping, the side grip and the rolling resistance ask of the body,
// from its forward speed, its spin, how much of it stands on the ground and the driver's commands.
// The car applies the result to its rigid body; nothing here touches the scene.
#include <string_view>

#include "platform/base/Math.h"
#include "vehicles/cars/CarData.h"

namespace tolvar {

// The body's motion as the step starts.
struct CarMotion {
  float forwardSpeed = 0;    // velocity · forward
  float sideSpeed = 0;       // velocity · right
  float yawRate = 0;         // angular velocity · the body's up, radians per second
  bool spinning = false;     // the angular velocity is not zero
  float groundFraction = 0;  // share of the wheels whose spring touched ground, 0..1
};

// The driver's commands that move the car.
struct CarCommands {
  float ver = 0;  // throttle (> 0) or reverse (< 0)
  float hor = 0;  // steering, right positive
};

// What the step asks of the body.
struct CarForces {
  eng::Vector3 force;              // in the body's axes (x right, z forward): drive, side grip, rolling
  float yawTorque = 0;             // about the body's up: steering plus yaw damping
  float angularVelocityScale = 1;  // the body's angular velocity is multiplied by it after the forces
};

// How the side grip in use changes from one step to the next: cut to the drift grip while the driver
// drifts (slip set), then back to the full grip by 0.1 per step once the drift command is let go.
void StepGrip(const CarData& data, bool drift, bool& slip, float& grip);

// The spring's push along the body's up, per wheel: stiffness times compression plus damping times the
// wheel point's speed along the body's down, times the mass.
float SpringForce(const CarData& data, float hitDistance, float downSpeed);

// The steering gain at that forward speed: full from 22.5 % of the top speed up, in proportion below,
// and none where the proportion is below 0.05.
float SteeringFactor(const CarData& data, float forwardSpeed);

// On the "PC" platform a car cannot be steered while the driver brakes against its motion.
bool SteeringAllowed(std::string_view platform, float forwardSpeed, float ver);

// The forces of one step on the ground (groundFraction > 0), with the side grip currently in use.
CarForces ComputeCarForces(const CarData& data, const CarMotion& motion, const CarCommands& commands, float grip,
                           bool steeringAllowed);

}  // namespace tolvar
