#pragma once
// How one car kind drives, filled by field name from its entry of the shared "CarSettings" section
// (the constructor's values are the defaults), and what the car keeps refreshed about its speed.
#include <string>

#include "platform/scene/Object.h"

namespace tolvar {

class CarSound;

struct CarData {
  float maxSpeed = 0;           // top forward speed, metres per second along the car's forward axis
  float maxSpeedInverse = 0;    // top reverse speed: always -0.5 * maxSpeed once loaded
  float accelerationGain = 0;   // forward drive force gain
  float decelerationGain = 0;   // reverse drive force gain
  float turnGain = 0;           // steering torque gain at speed
  float drag = 0;               // rolling resistance gain while no throttle is given
  float angularDrag = 0;        // the body's angular drag
  float grip = 0;               // sideways grip
  float driftGrip = 0;          // sideways grip while drifting
  float strength = 80;          // spring stiffness per wheel (per unit of mass)
  float damping = 0;            // spring damping per wheel (per unit of mass)
  float hoverOffset = 0.08f;    // spring length below the wheel point; the first wheel's radius is added
  float mass = 0;               // the vehicle's mass
  float maxWheelTurn = 45;      // largest drawn steering angle of the front wheels, degrees
  float currentSpeed = 0;       // forward speed, refreshed every frame
  float currentSpeedPerc = 0;   // currentSpeed / maxSpeed
  std::string soundSet;         // entry of the shared "CarSoundSettings" section
  eng::Handle<CarSound> sound;  // the engine sound while the player drives

  // The tuning of the "CarSettings" entry `entry`, with maxSpeedInverse derived. Throws
  // std::runtime_error naming the section and the entry when the entry is missing, a value has the
  // wrong kind, or maxSpeed is not above 0 (every speed ratio divides by it).
  static CarData Load(const std::string& entry);
};

}  // namespace tolvar
