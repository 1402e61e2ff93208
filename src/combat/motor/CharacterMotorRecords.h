#pragma once
// The tunables and running state of a figure's motor, grouped as the motor's four records. Their
// fields are public so the figure's set-up, powers and vehicles can write them directly; the motor's
// field table holds each record as a nested record, so data and templates reach every one of them as
// "record.field" ("movement.maxForwardSpeed") or as an object under the record's name.
#include <limits>

#include "platform/base/KeyframeCurve.h"
#include "platform/base/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

// What happens to the platform's velocity when the figure leaves it.
enum class MovementTransferOnJump {
  None = 0,           // the figure keeps only its own velocity
  InitTransfer = 1,   // it takes the platform's velocity along, then loses it to air resistance
  PermaTransfer = 2,  // it keeps the platform's velocity until it lands
  PermaLocked = 3,    // it keeps following the platform's movement while in the air
};

struct CharacterMotorMovement {
  float maxForwardSpeed = 10;
  float maxSidewaysSpeed = 10;
  float maxBackwardsSpeed = 10;
  // Speed factor by the angle (degrees) of the current velocity above the horizontal.
  eng::KeyframeCurve slopeSpeedMultiplier{{{-90, 1, 0, 0}, {0, 1, 0, 0}, {90, 0, 0, 0}}};
  float maxGroundAcceleration = 30;  // velocity change per second
  float maxAirAcceleration = 20;
  float gravity = 10;
  float maxFallSpeed = 20;

  // State.
  int collisionFlags = eng::kCollidedNone;  // sides touched by the last move
  eng::Vector3 velocity;                    // real velocity after the last move
  eng::Vector3 frameVelocity;               // inherited from a platform at take-off
  eng::Vector3 hitPoint;
  eng::Vector3 lastHitPoint{std::numeric_limits<float>::infinity(), 0, 0};
};

struct CharacterMotorJumping {
  bool enabled = true;
  float baseHeight = 1;          // reached by a tap
  float extraHeight = 4.1f;      // added by holding the button
  float perpAmount = 0;          // lean along the ground normal on walkable ground (0 straight up)
  float steepPerpAmount = 0.5f;  // the same on ground too steep to walk

  // State.
  bool jumping = false;
  bool holdingJumpButton = false;
  float lastStartTime = 0;
  float lastButtonDownTime = -100;  // -100: no press pending
  eng::Vector3 jumpDir = eng::Vector3::Up();
};

struct CharacterMotorMovingPlatform {
  bool enabled = true;
  MovementTransferOnJump movementTransfer = MovementTransferOnJump::PermaTransfer;

  // State. Platforms are held by weak handles: debris and vehicles can be platforms and vanish.
  eng::Handle<eng::GameObject> hitPlatform;     // ground touched in the last move
  eng::Handle<eng::GameObject> activePlatform;  // ground the figure is attached to
  eng::Vector3 activeLocalPoint;
  eng::Vector3 activeGlobalPoint;
  eng::Quaternion activeLocalRotation;
  eng::Quaternion activeGlobalRotation;
  eng::Matrix4x4 lastMatrix = ZeroMatrix();  // the platform's local-to-world at the previous step
  eng::Vector3 platformVelocity;
  bool newPlatform = false;  // attached this step; its velocity cannot be measured yet

  static eng::Matrix4x4 ZeroMatrix() {
    eng::Matrix4x4 m;
    for (auto& column : m.m)
      for (float& v : column) v = 0;
    return m;
  }
};

struct CharacterMotorSliding {
  bool enabled = true;
  float slidingSpeed = 15;
  float sidewaysControl = 1;  // how much the input steers across the slope
  float speedControl = 0.4f;  // how much the input speeds up or slows the slide
};

}  // namespace tolvar
