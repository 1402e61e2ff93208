// Field tables of the motor and its records. The motor's table carries each record's fields under
// "record.field" names ("movement.maxForwardSpeed", "jumping.baseHeight"), so data, templates and
// object copies reach every tunable and every piece of state by name.
#include <stdexcept>
#include <string>
#include <vector>

#include "combat/motor/CharacterMotor.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

namespace {

using eng::FieldInfo;
using eng::FieldValue;

// The curve as four numbers per key: time, value, in slope, out slope.
FieldInfo CurveField(std::string name, TweenCurve CharacterMotorMovement::*member) {
  FieldInfo f;
  f.name = std::move(name);
  f.kind = eng::FieldKind::FloatList;
  f.get = [member](const void* p) {
    return FieldValue{(static_cast<const CharacterMotorMovement*>(p)->*member).ToFloats()};
  };
  std::string fieldName = f.name;
  f.set = [member, fieldName](void* p, const FieldValue& v) {
    auto* numbers = std::get_if<std::vector<float>>(&v);
    if (!numbers) eng::detail::ThrowKindMismatch(fieldName, eng::FieldKind::FloatList, v);
    try {
      static_cast<CharacterMotorMovement*>(p)->*member = TweenCurve::FromFloats(*numbers);
    } catch (const std::invalid_argument& e) {
      throw eng::FieldError("Field '" + fieldName + "': " + e.what());
    }
  };
  return f;
}

template <class R>
void AddRecordFields(eng::ClassInfo& motor, const std::string& prefix, R CharacterMotor::*member) {
  const eng::ClassInfo* record = eng::TypeRegistry::Get().Find<R>();
  if (!record) throw std::logic_error("CharacterMotor." + prefix + ": record not registered");
  for (const FieldInfo& f : record->fields) {
    FieldInfo nested = f;
    nested.name = prefix + "." + f.name;
    auto get = f.get;
    auto set = f.set;
    std::string fullName = nested.name;
    nested.get = [get, member](const void* p) { return get(&(static_cast<const CharacterMotor*>(p)->*member)); };
    nested.set = [set, member, fullName](void* p, const FieldValue& v) {
      try {
        set(&(static_cast<CharacterMotor*>(p)->*member), v);
      } catch (const eng::FieldError& e) {
        throw eng::FieldError(fullName + ": " + e.what());
      }
    };
    motor.fields.push_back(std::move(nested));
  }
}

}  // namespace

void RegisterMotorTypes(eng::TypeRegistry& registry) {
  registry.RegisterEnum<MovementTransferOnJump>("MovementTransferOnJump",
                                                {{"None", MovementTransferOnJump::None},
                                                 {"InitTransfer", MovementTransferOnJump::InitTransfer},
                                                 {"PermaTransfer", MovementTransferOnJump::PermaTransfer},
                                                 {"PermaLocked", MovementTransferOnJump::PermaLocked}});

  using Movement = CharacterMotorMovement;
  registry.RegisterRecord<Movement>("CharacterMotorMovement", [](eng::ClassBuilder<Movement>& b) {
    b.Field("maxForwardSpeed", &Movement::maxForwardSpeed)
        .Field("maxSidewaysSpeed", &Movement::maxSidewaysSpeed)
        .Field("maxBackwardsSpeed", &Movement::maxBackwardsSpeed);
    b.info().fields.push_back(CurveField("slopeSpeedMultiplier", &Movement::slopeSpeedMultiplier));
    b.Field("maxGroundAcceleration", &Movement::maxGroundAcceleration)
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
  registry.RegisterRecord<Sliding>("CharacterMotorSliding", [](eng::ClassBuilder<Sliding>& b) {
    b.Field("enabled", &Sliding::enabled)
        .Field("slidingSpeed", &Sliding::slidingSpeed)
        .Field("sidewaysControl", &Sliding::sidewaysControl)
        .Field("speedControl", &Sliding::speedControl);
  });

  registry.RegisterComponent<CharacterMotor>("CharacterMotor", [](eng::ClassBuilder<CharacterMotor>& b) {
    b.Field("canControl", &CharacterMotor::canControl)
        .Field("useFixedUpdate", &CharacterMotor::useFixedUpdate)
        .Field("inputMoveDirection", &CharacterMotor::inputMoveDirection)
        .Field("inputJump", &CharacterMotor::inputJump);
    AddRecordFields(b.info(), "movement", &CharacterMotor::movement);
    AddRecordFields(b.info(), "jumping", &CharacterMotor::jumping);
    AddRecordFields(b.info(), "movingPlatform", &CharacterMotor::movingPlatform);
    AddRecordFields(b.info(), "sliding", &CharacterMotor::sliding);
    b.Field("grounded", &CharacterMotor::grounded)
        .Field("groundNormal", &CharacterMotor::groundNormal)
        .Field("lastGroundNormal", &CharacterMotor::lastGroundNormal)
        .Field("controller", &CharacterMotor::controller);
  });
}

}  // namespace tolvar
