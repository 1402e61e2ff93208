#include "combat/motor/CharacterMotor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace tolvar {

using eng::Quaternion;
using eng::Vector3;

namespace {

bool TransfersPlatformVelocity(const CharacterMotorMovingPlatform& p) {
  return p.enabled && (p.movementTransfer == MovementTransferOnJump::InitTransfer ||
                       p.movementTransfer == MovementTransferOnJump::PermaTransfer);
}

// Spherical interpolation between two directions; a zero target keeps the start.
Vector3 SlerpDirection(Vector3 from, Vector3 to, float t) {
  Vector3 target = to.Normalized();
  if (target == Vector3{}) return from;
  Quaternion turn = Quaternion::Slerp(Quaternion::Identity(), Quaternion::FromToRotation(from, target), t);
  return turn * from;
}

}  // namespace

void CharacterMotor::OnCreate() { controller = GetComponent<eng::CharacterController>(); }

void CharacterMotor::OnCloned(const eng::Component& original) {
  // The platform matrix is not a field; without it a copy standing on a platform would measure a
  // jump from the zero matrix.
  if (auto* o = dynamic_cast<const CharacterMotor*>(&original))
    movingPlatform.lastMatrix = o->movingPlatform.lastMatrix;
}

eng::CharacterController* CharacterMotor::Controller() {
  if (!controller) controller = GetComponent<eng::CharacterController>();
  if (!controller && !warnedNoController_) {
    warnedNoController_ = true;
    eng::Log::Warning("[CharacterMotor] " + name() + " has no CharacterController; it cannot move");
  }
  return controller.get();
}

float CharacterMotor::Now() const { return static_cast<float>(engine().time().time()); }

bool CharacterMotor::TooSteep() const {
  const eng::CharacterController* cc = controller.get();
  float limit = cc ? cc->slopeLimit() : 45.0f;
  return groundNormal.y <= std::cos(limit * eng::kDeg2Rad);
}

float CharacterMotor::CalculateJumpVerticalSpeed(float targetJumpHeight) const {
  // From the jump height and gravity, the upward speed that reaches that height.
  return std::sqrt(std::max(0.0f, 2 * targetJumpHeight * movement.gravity));
}

float CharacterMotor::MaxSpeedInDirection(Vector3 v) const {
  if (v == Vector3{}) return 0;
  if (v.x == 0 && v.z == 0) return 0;
  float sideways = movement.maxSidewaysSpeed;
  float along = v.z > 0 ? movement.maxForwardSpeed : movement.maxBackwardsSpeed;
  if (sideways <= 0 || along <= 0) {
    // A degenerate ellipse: only a move straight along a remaining axis has speed.
    if (v.x == 0) return std::max(along, 0.0f);
    if (v.z == 0) return std::max(sideways, 0.0f);
    return 0;
  }
  float zAxisEllipseMultiplier = along / sideways;
  Vector3 temp = Vector3(v.x, 0, v.z / zAxisEllipseMultiplier).Normalized();
  return Vector3(temp.x, 0, temp.z * zAxisEllipseMultiplier).Magnitude() * sideways;
}

void CharacterMotor::SetVelocity(Vector3 velocity) {
  grounded = false;
  movement.velocity = velocity;
  movement.frameVelocity = Vector3{};
  gameObject().SendMessage("OnExternalVelocity", {}, eng::MessageReceiver::Optional);
}

void CharacterMotor::PhysicsStep() {
  TrackPlatform();
  if (useFixedUpdate) UpdateFunction();
}

void CharacterMotor::Update() {
  if (!useFixedUpdate) UpdateFunction();
}

void CharacterMotor::TrackPlatform() {
  CharacterMotorMovingPlatform& p = movingPlatform;
  if (!p.enabled) return;
  if (eng::GameObject* platform = p.activePlatform.get()) {
    const eng::Matrix4x4& now = platform->transform().localToWorldMatrix();
    float dt = engine().time().deltaTime();
    if (!p.newPlatform && dt > 0) {
      p.platformVelocity =
          (now.MultiplyPoint3x4(p.activeLocalPoint) - p.lastMatrix.MultiplyPoint3x4(p.activeLocalPoint)) / dt;
    }
    p.lastMatrix = now;
    p.newPlatform = false;
  } else {
    p.platformVelocity = Vector3{};
  }
}

bool CharacterMotor::MoveWithPlatform() const {
  return movingPlatform.enabled &&
         (grounded || movingPlatform.movementTransfer == MovementTransferOnJump::PermaLocked) &&
         movingPlatform.activePlatform;
}

void CharacterMotor::UpdateFunction() {
  // With the clock stopped (pause) nothing moves, and the measured velocity would divide by zero.
  float dt = engine().time().deltaTime();
  if (dt <= 0) return;
  eng::CharacterController* cc = Controller();
  if (!cc) return;
  eng::Transform& t = tr();

  Vector3 velocity = movement.velocity;
  velocity = ApplyInputVelocityChange(velocity);
  velocity = ApplyGravityAndJumping(velocity);

  // Follow the platform: where the attachment point went, and how far the platform turned.
  if (MoveWithPlatform()) {
    eng::Transform& platform = movingPlatform.activePlatform->transform();
    Vector3 newGlobalPoint = platform.TransformPoint(movingPlatform.activeLocalPoint);
    Vector3 moveDistance = newGlobalPoint - movingPlatform.activeGlobalPoint;
    if (moveDistance != Vector3{}) cc->Move(moveDistance);
    if (eng::GameObject* stillThere = movingPlatform.activePlatform.get()) {
      Quaternion newGlobalRotation = stillThere->transform().rotation() * movingPlatform.activeLocalRotation;
      Quaternion rotationDiff = newGlobalRotation * Quaternion::Inverse(movingPlatform.activeGlobalRotation);
      float yRotation = rotationDiff.EulerAngles().y;
      if (yRotation != 0) t.Rotate(Vector3::Up(), yRotation, eng::Space::World);
    }
  }

  Vector3 lastPosition = t.position();
  Vector3 currentMovementOffset = velocity * dt;
  // Pressed down onto the ground by at least the step offset, so steps and slopes keep contact.
  float pushDownOffset =
      std::max(cc->stepOffset(), Vector3(currentMovementOffset.x, 0, currentMovementOffset.z).Magnitude());
  if (grounded) currentMovementOffset -= Vector3::Up() * pushDownOffset;

  movingPlatform.hitPlatform.reset();
  groundNormal = Vector3{};
  movement.collisionFlags = cc->Move(currentMovementOffset);  // ground contacts arrive meanwhile

  movement.lastHitPoint = movement.hitPoint;
  lastGroundNormal = groundNormal;

  if (movingPlatform.enabled && movingPlatform.hitPlatform &&
      !(movingPlatform.activePlatform == movingPlatform.hitPlatform)) {
    movingPlatform.activePlatform = movingPlatform.hitPlatform;
    movingPlatform.lastMatrix = movingPlatform.hitPlatform->transform().localToWorldMatrix();
    movingPlatform.newPlatform = true;
  }

  // The real velocity, but never more horizontal speed along the intended direction than intended.
  Vector3 oldHVelocity(velocity.x, 0, velocity.z);
  movement.velocity = (t.position() - lastPosition) / dt;
  Vector3 newHVelocity(movement.velocity.x, 0, movement.velocity.z);
  if (oldHVelocity == Vector3{}) {
    movement.velocity = Vector3(0, movement.velocity.y, 0);
  } else {
    float projectedNewVelocity = Vector3::Dot(newHVelocity, oldHVelocity) / oldHVelocity.SqrMagnitude();
    movement.velocity = oldHVelocity * eng::mathf::Clamp01(projectedNewVelocity) + Vector3::Up() * movement.velocity.y;
  }

  if (movement.velocity.y < velocity.y - 0.001f) {
    if (movement.velocity.y < 0) {
      // Pushed down further than gravity alone (the push-down): keep the intended fall.
      movement.velocity.y = velocity.y;
    } else {
      // Stopped on the way up: the head bumped.
      jumping.holdingJumpButton = false;
    }
  }

  if (grounded && !IsGroundedTest()) {
    grounded = false;
    if (TransfersPlatformVelocity(movingPlatform)) {
      movement.frameVelocity = movingPlatform.platformVelocity;
      movement.velocity += movingPlatform.platformVelocity;
    }
    gameObject().SendMessage("OnFall", {}, eng::MessageReceiver::Optional);
    // Walked off an edge: undo the push-down, which was meant for ground that is not there.
    t.SetPosition(t.position() + Vector3::Up() * pushDownOffset);
  } else if (!grounded && IsGroundedTest()) {
    grounded = true;
    jumping.jumping = false;
    StartRoutine(SubtractNewPlatformVelocity());
    gameObject().SendMessage("OnLand", {}, eng::MessageReceiver::Optional);
  }

  if (MoveWithPlatform()) {
    eng::Transform& platform = movingPlatform.activePlatform->transform();
    // Attached at the centre of the capsule's bottom sphere.
    movingPlatform.activeGlobalPoint =
        t.position() + Vector3::Up() * (cc->center().y - cc->height() * 0.5f + cc->radius());
    movingPlatform.activeLocalPoint = platform.InverseTransformPoint(movingPlatform.activeGlobalPoint);
    movingPlatform.activeGlobalRotation = t.rotation();
    movingPlatform.activeLocalRotation = Quaternion::Inverse(platform.rotation()) * movingPlatform.activeGlobalRotation;
  }
}

Vector3 CharacterMotor::ApplyInputVelocityChange(Vector3 velocity) {
  if (!canControl) inputMoveDirection = Vector3{};

  Vector3 desiredVelocity;
  if (grounded && sliding.enabled && TooSteep()) {
    // Down the slope, steered a little by the input.
    desiredVelocity = Vector3(groundNormal.x, 0, groundNormal.z).Normalized();
    Vector3 projectedMoveDir = Vector3::Project(inputMoveDirection, desiredVelocity);
    desiredVelocity = desiredVelocity + projectedMoveDir * sliding.speedControl +
                      (inputMoveDirection - projectedMoveDir) * sliding.sidewaysControl;
    desiredVelocity *= sliding.slidingSpeed;
  } else {
    desiredVelocity = GetDesiredHorizontalVelocity();
  }

  if (movingPlatform.enabled && movingPlatform.movementTransfer == MovementTransferOnJump::PermaTransfer) {
    desiredVelocity += movement.frameVelocity;
    desiredVelocity.y = 0;
  }

  if (grounded) {
    // Along the ground rather than horizontal.
    float speed = desiredVelocity.Magnitude();
    desiredVelocity = Vector3::Cross(Vector3::Cross(Vector3::Up(), desiredVelocity), groundNormal).Normalized() * speed;
  } else {
    velocity.y = 0;
  }

  float maxVelocityChange = GetMaxAcceleration(grounded) * engine().time().deltaTime();
  Vector3 velocityChangeVector = desiredVelocity - velocity;
  if (velocityChangeVector.SqrMagnitude() > maxVelocityChange * maxVelocityChange) {
    velocityChangeVector = velocityChangeVector.Normalized() * maxVelocityChange;
  }
  // In the air without control the figure keeps its momentum.
  if (grounded || canControl) velocity += velocityChangeVector;

  if (grounded) velocity.y = std::min(velocity.y, 0.0f);
  return velocity;
}

Vector3 CharacterMotor::ApplyGravityAndJumping(Vector3 velocity) {
  float now = Now();
  float dt = engine().time().deltaTime();
  bool pressed = inputJump && canControl;
  if (!pressed) {
    jumping.holdingJumpButton = false;
    jumping.lastButtonDownTime = -100;
  }
  if (pressed && jumping.lastButtonDownTime < 0) jumping.lastButtonDownTime = now;

  if (grounded) {
    velocity.y = std::min(0.0f, velocity.y) - movement.gravity * dt;
  } else {
    velocity.y = movement.velocity.y - movement.gravity * dt;
    // Holding the button cancels gravity for as long as a tap's take-off speed needs to climb the
    // extra height.
    float tapSpeed = CalculateJumpVerticalSpeed(jumping.baseHeight);
    if (jumping.jumping && jumping.holdingJumpButton && tapSpeed > 0 &&
        now < jumping.lastStartTime + jumping.extraHeight / tapSpeed) {
      velocity += jumping.jumpDir * movement.gravity * dt;
    }
    velocity.y = std::max(velocity.y, -movement.maxFallSpeed);
  }

  if (grounded) {
    // A press up to 0.2 s before landing still counts.
    if (jumping.enabled && canControl && now - jumping.lastButtonDownTime < 0.2f) {
      grounded = false;
      jumping.jumping = true;
      jumping.lastStartTime = now;
      jumping.lastButtonDownTime = -100;
      jumping.holdingJumpButton = true;
      float lean = TooSteep() ? jumping.steepPerpAmount : jumping.perpAmount;
      jumping.jumpDir = SlerpDirection(Vector3::Up(), groundNormal, lean);
      velocity.y = 0;
      velocity += jumping.jumpDir * CalculateJumpVerticalSpeed(jumping.baseHeight);
      if (TransfersPlatformVelocity(movingPlatform)) {
        movement.frameVelocity = movingPlatform.platformVelocity;
        velocity += movingPlatform.platformVelocity;
      }
      gameObject().SendMessage("OnJump", {}, eng::MessageReceiver::Optional);
    } else {
      jumping.holdingJumpButton = false;
    }
  }
  return velocity;
}

Vector3 CharacterMotor::GetDesiredHorizontalVelocity() const {
  Vector3 desiredLocalDirection = tr().InverseTransformDirection(inputMoveDirection);
  float maxSpeed = MaxSpeedInDirection(desiredLocalDirection);
  if (grounded) {
    float sine = eng::mathf::Clamp(movement.velocity.Normalized().y, -1.0f, 1.0f);
    float movementSlopeAngle = std::asin(sine) * eng::kRad2Deg;
    maxSpeed *= movement.slopeSpeedMultiplier.Evaluate(movementSlopeAngle);
  }
  return tr().TransformDirection(desiredLocalDirection * maxSpeed);
}

void CharacterMotor::OnControllerColliderHit(const eng::ControllerColliderHit& hit) {
  if (hit.normal.y > 0 && hit.normal.y > groundNormal.y && hit.moveDirection.y < 0) {
    // A contact at the same point as last move's keeps last move's normal: sliding over an edge
    // reports the edge's rounded normal, which would make the figure think it is on a slope.
    if ((hit.point - movement.lastHitPoint).SqrMagnitude() > 0.001f || lastGroundNormal == Vector3{}) {
      groundNormal = hit.normal;
    } else {
      groundNormal = lastGroundNormal;
    }
    movingPlatform.hitPlatform = hit.gameObject();
    movement.hitPoint = hit.point;
    movement.frameVelocity = Vector3{};
  }
}

eng::Routine CharacterMotor::SubtractNewPlatformVelocity() {
  // Movement on the ground is relative to the ground: take the new ground's velocity off.
  if (!TransfersPlatformVelocity(movingPlatform)) co_return;
  if (movingPlatform.newPlatform) {
    // A new platform's velocity is known only two physics steps later.
    eng::Handle<eng::GameObject> platform = movingPlatform.activePlatform;
    co_await eng::NextPhysicsStep();
    co_await eng::NextPhysicsStep();
    if (grounded && platform && platform == movingPlatform.activePlatform) co_return;
  }
  movement.velocity -= movingPlatform.platformVelocity;
}

}  // namespace tolvar
