// The motor's pure parts (top speed ellipse, jump speed, slope factor) and its field table.
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "MotorFixture.h"
#include "core/data/TextLoader.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/scene/ObjectFile.h"

namespace tolvar::test {
namespace {

using eng::Vector3;

// Checks the motor's calculations, starting values and field access without running an engine
// frame, so the results come from direct calls alone. Each test gets a motor from the fixture's
// Figure and then calls its queries or changes its tunables. The later tests reach the same fields
// by other routes: the type registry, a scene object, a text dictionary and a copied object. Those
// that go by name rely on the fixture's constructor having registered the motor's types first.
class MotorRules : public MotorFixture {};

TEST_F(MotorRules, TopSpeedIsAnEllipseOfSidewaysAndForwardOrBackwardSpeeds) {
  struct Case {
    const char* what;
    float forward, sideways, backwards;
    Vector3 direction;
    float expected;
  };
  const float diagonal = std::sqrt(0.5f);
  // Directions need not have unit length: {1, 0, 1} and {0, 1, 1} count by their horizontal
  // direction only. For the 8 and 4 row the sum under the root is 0.03125 + 0.0078125 = 0.0390625,
  // so the expected speed is about 5.06, between the two limits.
  const Case cases[] = {
      {"no input", 10, 10, 10, {}, 0},
      {"purely vertical input", 10, 10, 10, {0, 1, 0}, 0},
      {"forward", 13, 6, 4, {0, 0, 1}, 13},
      {"backwards", 13, 6, 4, {0, 0, -1}, 4},
      {"sideways", 13, 6, 4, {-1, 0, 0}, 6},
      {"diagonal with equal speeds is not faster", 13, 13, 13, {diagonal, 0, diagonal}, 13},
      {"vertical part plays no part", 13, 13, 13, {0, 1, 1}, 13},
      // The ellipse (x/4)^2 + (z/8)^2 = 1 along the unit direction (h, 0, h), h^2 = 1/2.
      {"diagonal between unequal speeds", 8, 4, 8, {1, 0, 1}, 1 / std::sqrt(0.5f / 16 + 0.5f / 64)},
      {"a figure of speed 0 stands still", 0, 0, 0, {1, 0, 1}, 0},
      {"no sideways speed: forward still moves", 5, 0, 5, {0, 0, 1}, 5},
      {"no sideways speed: a sideways part stops it", 5, 0, 5, {1, 0, 1}, 0},
  };
  // One figure can serve every row because each row overwrites all three speeds.
  CharacterMotor& motor = Figure({0, 5, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    motor.movement.maxForwardSpeed = c.forward;
    motor.movement.maxSidewaysSpeed = c.sideways;
    motor.movement.maxBackwardsSpeed = c.backwards;
    float speed = motor.MaxSpeedInDirection(c.direction);
    // The rows with a speed of 0 are where a ratio of speeds could turn into 0/0. A NaN would fail
    // the comparison below too, but this check names the cause.
    EXPECT_FALSE(std::isnan(speed));
    EXPECT_NEAR(speed, c.expected, 1e-3f);
  }
}

TEST_F(MotorRules, JumpSpeedAndSlopeFactor) {
  CharacterMotor& motor = Figure({0, 5, 0});
  motor.movement.gravity = 80;
  // Take-off speed is sqrt(2 * height * gravity): sqrt(2 * 10 * 80) = sqrt(1600) = 40.
  EXPECT_FLOAT_EQ(motor.CalculateJumpVerticalSpeed(10), 40);
  EXPECT_FLOAT_EQ(motor.CalculateJumpVerticalSpeed(0), 0);
  // Full speed level and downhill, none straight up, half way at 45 degrees up.
  const eng::KeyframeCurve& slope = motor.movement.slopeSpeedMultiplier;
  EXPECT_FLOAT_EQ(slope.Evaluate(-90), 1);
  EXPECT_FLOAT_EQ(slope.Evaluate(-30), 1);
  EXPECT_FLOAT_EQ(slope.Evaluate(0), 1);
  EXPECT_NEAR(slope.Evaluate(45), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(slope.Evaluate(90), 0);
}

TEST_F(MotorRules, DefaultsAndQueries) {
  CharacterMotor& motor = Figure({0, 5, 0});
  // Grounded is a starting value, not a finding: this figure hangs at height 5 with no floor. That
  // is why a motor created in the air reports a fall on its first step.
  EXPECT_TRUE(motor.canControl && motor.useFixedUpdate && motor.grounded);
  EXPECT_EQ(motor.controller.get(), motor.GetComponent<eng::CharacterController>());
  EXPECT_EQ(motor.movingPlatform.movementTransfer, MovementTransferOnJump::PermaTransfer);
  // Infinity is a coordinate that no real contact point can have.
  EXPECT_EQ(motor.movement.lastHitPoint.x, std::numeric_limits<float>::infinity());
  // Far enough in the past that a new motor has no recent press to act on. The movement tests show
  // the scale: a press 0.18 s old still causes a jump on landing, one 0.22 s old does not.
  EXPECT_EQ(motor.jumping.lastButtonDownTime, -100);
  EXPECT_EQ(motor.jumping.jumpDir, Vector3::Up());
  // Comes on top of the base height of 1, which gives the 5.1 peak of a held jump in the movement
  // tests.
  EXPECT_FLOAT_EQ(motor.jumping.extraHeight, 4.1f);

  motor.groundNormal = Vector3::Up();
  EXPECT_TRUE(motor.IsGroundedTest());
  EXPECT_FALSE(motor.TooSteep());
  EXPECT_FALSE(motor.IsSliding());
  motor.groundNormal = Vector3(0, 0.6f, 0.8f);  // 53 degrees, over the 45 degree limit
  EXPECT_TRUE(motor.TooSteep());
  EXPECT_TRUE(motor.IsSliding());
  // The ground is still too steep here, so sliding needs both the slope and this switch.
  motor.sliding.enabled = false;
  EXPECT_FALSE(motor.IsSliding());
  // Two flags are set together so that the ceiling query has to test its own bit rather than
  // compare the whole value.
  motor.movement.collisionFlags = eng::kCollidedAbove | eng::kCollidedSides;
  EXPECT_TRUE(motor.IsTouchingCeiling());
  // The argument picks the ground or air limit; the motor's own grounded state, still true here,
  // does not override it.
  EXPECT_FLOAT_EQ(motor.GetMaxAcceleration(true), 30);
  EXPECT_FLOAT_EQ(motor.GetMaxAcceleration(false), 20);

  motor.SetControllable(false);
  EXPECT_FALSE(motor.canControl);
  // Made non-zero first, so that the reset by SetVelocity can be seen.
  motor.movement.frameVelocity = {1, 0, 0};
  motor.SetVelocity({3, 4, 5});
  EXPECT_FALSE(motor.IsGrounded());
  EXPECT_EQ(motor.movement.velocity, Vector3(3, 4, 5));
  EXPECT_EQ(motor.movement.frameVelocity, Vector3{});
  // The message has already arrived although no frame has run, so it is delivered during the
  // SetVelocity call.
  EXPECT_EQ(Count("OnExternalVelocity"), 1);
}

TEST_F(MotorRules, EveryTunableIsAFieldByRecordAndName) {
  CharacterMotor& motor = Figure({0, 5, 0});
  const eng::ClassInfo* info = eng::TypeRegistry::Get().Find("CharacterMotor");
  ASSERT_NE(info, nullptr);
  info->Set(motor, "movement.maxForwardSpeed", 13.0f);
  info->Set(motor, "jumping.baseHeight", 2.5f);
  info->Set(motor, "sliding.slidingSpeed", 7.0f);
  // Enum fields are set by the name of the value.
  info->Set(motor, "movingPlatform.movementTransfer", std::string("PermaLocked"));
  info->Set(motor, "useFixedUpdate", false);
  // Four floats make one curve key, here with the value 0.5. With a single key the curve is flat,
  // so evaluating it at 40 gives 0.5.
  info->Set(motor, "movement.slopeSpeedMultiplier", std::vector<float>{0, 0.5f, 0, 0});
  EXPECT_FLOAT_EQ(motor.movement.maxForwardSpeed, 13);
  EXPECT_FLOAT_EQ(motor.jumping.baseHeight, 2.5f);
  EXPECT_FLOAT_EQ(motor.sliding.slidingSpeed, 7);
  EXPECT_EQ(motor.movingPlatform.movementTransfer, MovementTransferOnJump::PermaLocked);
  EXPECT_FALSE(motor.useFixedUpdate);
  EXPECT_FLOAT_EQ(motor.movement.slopeSpeedMultiplier.Evaluate(40), 0.5f);
  // Not set above, so this reads the default. std::get also checks that the field is held as a
  // float, since it throws for another type.
  EXPECT_EQ(std::get<float>(info->Get(motor, "movement.gravity")), 10.0f);

  // Mistakes name the field.
  auto message = [&](auto&& set) -> std::string {
    // Only FieldError is turned into text; another exception would escape and fail the test. A set
    // that succeeds returns "no error", which contains no field name and so fails the searches
    // below as well.
    try {
      set();
    } catch (const eng::FieldError& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_NE(message([&] { info->Set(motor, "movement.gravity", std::string("heavy")); }).find("movement.gravity"),
            std::string::npos);
  EXPECT_NE(message([&] {
              // Three floats cannot form a whole key of four.
              info->Set(motor, "movement.slopeSpeedMultiplier", std::vector<float>{1, 2, 3});
            }).find("movement.slopeSpeedMultiplier"),
            std::string::npos);
  // An unknown enum name and, below, an unknown field must both be refused. These two checks ask
  // only for an error, not for what its text says.
  EXPECT_NE(message([&] { info->Set(motor, "movingPlatform.movementTransfer", std::string("Glued")); }), "no error");
  EXPECT_NE(message([&] { info->Set(motor, "movement.maxSpeed", 1.0f); }), "no error");
}

TEST_F(MotorRules, SceneFilesAndDataReachTheRecordsByTheirFlatKeysAndAsNestedRecords) {
  // "record.field" keys, as scene and data entries have always written them, beside whole records.
  const char* scene = R"({"objects": [{"name": "Figure", "components": [{"type": "CharacterMotor",
      "movement.maxForwardSpeed": 13, "movement.slopeSpeedMultiplier": [0, 0.5, 0, 0],
      "jumping": {"baseHeight": 2.5, "enabled": false},
      "movingPlatform.movementTransfer": "PermaLocked", "sliding.slidingSpeed": 7}]}]})";
  eng::ObjectFileOptions options;
  options.fileName = "Scenes/Motor.json";
  auto roots = eng::BuildObjects(engine_, nlohmann::json::parse(scene), options);
  // Stops the test before roots[0] is read from an empty list.
  ASSERT_EQ(roots.size(), 1u);
  const CharacterMotor& loaded = *roots[0]->GetComponent<CharacterMotor>();
  EXPECT_FLOAT_EQ(loaded.movement.maxForwardSpeed, 13);
  EXPECT_FLOAT_EQ(loaded.movement.slopeSpeedMultiplier.Evaluate(40), 0.5f);
  EXPECT_FLOAT_EQ(loaded.jumping.baseHeight, 2.5f);
  EXPECT_FALSE(loaded.jumping.enabled);
  EXPECT_FLOAT_EQ(loaded.jumping.extraHeight, 4.1f) << "a field the record leaves out keeps its default";
  EXPECT_EQ(loaded.movingPlatform.movementTransfer, MovementTransferOnJump::PermaLocked);
  EXPECT_FLOAT_EQ(loaded.sliding.slidingSpeed, 7);

  Dictionary data;
  // The first entry uses a flat "record.field" key, the second a nested record, matching the two
  // forms in the scene above.
  TextLoader::LoadText("movement.gravity 30.0\nsliding [#speedControl: 0.25]\n", data);
  CharacterMotor& motor = Figure({0, 5, 0});
  GenericFunctionsScript::ParseDictionaryToClass(data, motor);
  EXPECT_FLOAT_EQ(motor.movement.gravity, 30);
  EXPECT_FLOAT_EQ(motor.sliding.speedControl, 0.25f);
  // Still the default: the data names only speedControl within the sliding record, and the 7
  // loaded from the scene belongs to a different motor.
  EXPECT_FLOAT_EQ(motor.sliding.slidingSpeed, 15);
}

TEST_F(MotorRules, CopiesKeepTheTunables) {
  CharacterMotor& motor = Figure({0, 5, 0});
  motor.movement.maxSidewaysSpeed = 3;
  motor.jumping.perpAmount = 0.25f;
  // Differs from the default PermaTransfer, so a copy that merely started afresh would fail the
  // check below.
  motor.movingPlatform.movementTransfer = MovementTransferOnJump::InitTransfer;
  eng::GameObject& copy = engine_.Instantiate(motor.gameObject());
  auto* copied = copy.GetComponent<CharacterMotor>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FLOAT_EQ(copied->movement.maxSidewaysSpeed, 3);
  EXPECT_FLOAT_EQ(copied->jumping.perpAmount, 0.25f);
  EXPECT_EQ(copied->movingPlatform.movementTransfer, MovementTransferOnJump::InitTransfer);
  // The copy must point at the controller on its own object; a reference carried over unchanged
  // would have it drive the original figure's controller.
  EXPECT_EQ(copied->controller.get(), copy.GetComponent<eng::CharacterController>());
}

}  // namespace
}  // namespace tolvar::test
