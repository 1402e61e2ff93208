// Field tables of the motor and its records. The motor holds each record as a nested record, so data,
// templates and object copies reach every tunable and every piece of state by "record.field" path
// ("movement.maxForwardSpeed", "jumping.baseHeight").
#include "combat/motor/CharacterMotor.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

// The order runs from inner to outer: the enum comes before the platform record that has a field
// of its type, and the four records come before the component that nests them. A new tunable or
// state member needs its own line in the matching table, because each name is bound to its member
// by hand. The string is what data paths spell, so renaming a C++ member is harmless while the
// string stays, but changing the string breaks every path that uses it.
void RegisterMotorTypes(eng::TypeRegistry& registry) {
  // Data names a transfer mode by these strings, so a new enumerator also needs its pair here.
  registry.RegisterEnum<MovementTransferOnJump>("MovementTransferOnJump",
                                                {{"None", MovementTransferOnJump::None},
                                                 {"InitTransfer", MovementTransferOnJump::InitTransfer},
                                                 {"PermaTransfer", MovementTransferOnJump::PermaTransfer},
                                                 {"PermaLocked", MovementTransferOnJump::PermaLocked}});

  using Movement = CharacterMotorMovement;
  // The table runs from tunables into state, which starts at collisionFlags. In a fresh motor
  // lastHitPoint has an infinite x, so code that handles these fields generically must cope with a
  // number that is not finite.
  registry.RegisterRecord<Movement>("CharacterMotorMovement", [](eng::ClassBuilder<Movement>& b) {
    b.Field("maxForwardSpeed", &Movement::maxForwardSpeed)
        .Field("maxSidewaysSpeed", &Movement::maxSidewaysSpeed)
        .Field("maxBackwardsSpeed", &Movement::maxBackwardsSpeed)
        .Field("slopeSpeedMultiplier", &Movement::slopeSpeedMultiplier)
        .Field("maxGroundAcceleration", &Movement::maxGroundAcceleration)
        .Field("maxAirAcceleration", &Movement::maxAirAcceleration)
        .Field("gravity", &Movement::gravity)
        .Field("maxFallSpeed", &Movement::maxFallSpeed)
        .Field("collisionFlags", &Movement::collisionFlags)
        .Field("velocity", &Movement::velocity)
        .Field("frameVelocity", &Movement::frameVelocity)
        .Field("hitPoint", &Movement::hitPoint)
        .Field("lastHitPoint", &Movement::lastHitPoint);
  });

  using Jumping = CharacterMotorJumping;
  // The two heights add up: with the defaults a tap reaches 1 and a full hold 1 + 4.1 = 5.1.
  // lastButtonDownTime uses -100 for "no press pending", so it must not be read as a real time
  // without that check.
  registry.RegisterRecord<Jumping>("CharacterMotorJumping", [](eng::ClassBuilder<Jumping>& b) {
    b.Field("enabled", &Jumping::enabled)
        .Field("baseHeight", &Jumping::baseHeight)
        .Field("extraHeight", &Jumping::extraHeight)
        .Field("perpAmount", &Jumping::perpAmount)
        .Field("steepPerpAmount", &Jumping::steepPerpAmount)
        .Field("jumping", &Jumping::jumping)
        .Field("holdingJumpButton", &Jumping::holdingJumpButton)
        .Field("lastStartTime", &Jumping::lastStartTime)
        .Field("lastButtonDownTime", &Jumping::lastButtonDownTime)
        .Field("jumpDir", &Jumping::jumpDir);
  });

  // lastMatrix has no field kind; copies take it over in CharacterMotor::OnCloned.
  using Platform = CharacterMotorMovingPlatform;
  // The local and global points and rotations describe one attachment to activePlatform, so
  // writing one of them alone through its path leaves the set inconsistent.
  registry.RegisterRecord<Platform>("CharacterMotorMovingPlatform", [](eng::ClassBuilder<Platform>& b) {
    b.Field("enabled", &Platform::enabled)
        .Field("movementTransfer", &Platform::movementTransfer)
        .Field("hitPlatform", &Platform::hitPlatform)
        .Field("activePlatform", &Platform::activePlatform)
        .Field("activeLocalPoint", &Platform::activeLocalPoint)
        .Field("activeGlobalPoint", &Platform::activeGlobalPoint)
        .Field("activeLocalRotation", &Platform::activeLocalRotation)
        .Field("activeGlobalRotation", &Platform::activeGlobalRotation)
        .Field("platformVelocity", &Platform::platformVelocity)
        .Field("newPlatform", &Platform::newPlatform);
  });

  using Sliding = CharacterMotorSliding;
  // Unlike the other three records this one holds tunables only, so it has no running state to
  // take over.
  registry.RegisterRecord<Sliding>("CharacterMotorSliding", [](eng::ClassBuilder<Sliding>& b) {
    b.Field("enabled", &Sliding::enabled)
        .Field("slidingSpeed", &Sliding::slidingSpeed)
        .Field("sidewaysControl", &Sliding::sidewaysControl)
        .Field("speedControl", &Sliding::speedControl);
  });

  // The names given to the four record fields are the first part of every nested path, such as
  // "sliding" in "sliding.slidingSpeed". The private warnedNoController_ has no entry, so neither
  // data nor a field-by-field copy reaches it.
  registry.RegisterComponent<CharacterMotor>("CharacterMotor", [](eng::ClassBuilder<CharacterMotor>& b) {
    b.Field("canControl", &CharacterMotor::canControl)
        .Field("useFixedUpdate", &CharacterMotor::useFixedUpdate)
        .Field("inputMoveDirection", &CharacterMotor::inputMoveDirection)
        .Field("inputJump", &CharacterMotor::inputJump)
        .Field("movement", &CharacterMotor::movement)
        .Field("jumping", &CharacterMotor::jumping)
        .Field("movingPlatform", &CharacterMotor::movingPlatform)
        .Field("sliding", &CharacterMotor::sliding)
        .Field("grounded", &CharacterMotor::grounded)
        .Field("groundNormal", &CharacterMotor::groundNormal)
        .Field("lastGroundNormal", &CharacterMotor::lastGroundNormal)
        .Field("controller", &CharacterMotor::controller);
  });
}

}  // namespace tolvar
