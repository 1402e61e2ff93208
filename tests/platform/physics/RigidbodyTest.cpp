/*
 * Checks how rigid bodies behave by comparing simulated results with values worked out by hand. A
 * test builds its objects, applies pushes or changes settings, lets time pass through Frames or
 * Steps, and then reads poses and velocities back. That order matters because a force shows in the
 * velocity only once a step has consumed it. Gravity and angular drag are switched off where they
 * would blur an exact figure. The expected numbers rest on a unit box of 1 kg unless a test sets
 * another size or mass, and on a frame of 0.02 s.
 */
#include <cmath>

#include "PhysicsFixture.h"

namespace eng::test {
namespace {

using RigidbodyTest = PhysicsFixture;

TEST_F(RigidbodyTest, FallingBoxLandsOnTheFloorAndSleeps) {
  Floor();
  Rigidbody& box = DynamicBox("Box", {0, 3, 0});
  // The box must still be awake here, so falling asleep takes time; the 300 further frames let it
  // settle.
  Frames(50);
  EXPECT_FALSE(box.IsSleeping());
  Frames(300);
  // A unit box resting on a floor whose top is at y = 0 has its centre half an edge up, at 0.5.
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(box.transform().position().x, 0.0f, 0.01f);
  EXPECT_TRUE(box.IsSleeping());
  EXPECT_LT(box.velocity().Magnitude(), 1e-3f);

  box.WakeUp();
  // 500 on 1 kg for 0.02 s adds about 10 m/s upward, so the bound of 1 leaves ample room for what
  // gravity takes off.
  box.AddForce({0, 500, 0});
  Frames(1);
  EXPECT_FALSE(box.IsSleeping());
  EXPECT_GT(box.velocity().y, 1.0f);
}

struct ForceCase {
  ForceMode mode;
  float step;
  float expectedDeltaV;  // for a 10-unit push on a 2 kg body
};

class ForceModeTest : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, OneStepChangesVelocityByTheModesRule) {
  const ForceCase& c = GetParam();
  Rigidbody& rb = DynamicBox("Body", {0, 10, 0}, Vector3::One(), 2.0f);
  rb.SetUseGravity(false);
  rb.SetAngularDrag(0);
  Steps(1, c.step);
  // Two pushes before the step add up; nothing is left for the step after.
  rb.AddForce({5, 0, 0}, c.mode);
  // The body has not turned, so its own x axis is the world's and the two pushes sum to 10 along
  // x.
  rb.AddRelativeForce({5, 0, 0}, c.mode);
  Steps(1, c.step);
  // The tolerance is relative above 1 and absolute below it: 1e-3 for a change of 10, but 1e-4 for
  // a change of 0.01.
  EXPECT_NEAR(rb.velocity().x, c.expectedDeltaV, 1e-4f * std::max(1.0f, c.expectedDeltaV));
  Steps(1, c.step);
  EXPECT_NEAR(rb.velocity().x, c.expectedDeltaV, 1e-4f * std::max(1.0f, c.expectedDeltaV));
  EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-6f);
}

// Two step lengths tell the modes apart. Force divides by mass and scales with the step (10 / 2 *
// 0.02 = 0.1), Acceleration ignores mass (0.2), Impulse ignores the step (5), and VelocityChange
// ignores both (10).
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 0.02f, 10.0f / 2 * 0.02f},
                                           ForceCase{ForceMode::Force, 0.002f, 10.0f / 2 * 0.002f},
                                           ForceCase{ForceMode::Acceleration, 0.02f, 10.0f * 0.02f},
                                           ForceCase{ForceMode::Acceleration, 0.002f, 10.0f * 0.002f},
                                           ForceCase{ForceMode::Impulse, 0.02f, 10.0f / 2},
                                           ForceCase{ForceMode::Impulse, 0.002f, 10.0f / 2},
                                           ForceCase{ForceMode::VelocityChange, 0.02f, 10.0f},
                                           ForceCase{ForceMode::VelocityChange, 0.002f, 10.0f}));

TEST_F(RigidbodyTest, TorqueAndForceAtPositionTurnTheBody) {
  Rigidbody& rb = DynamicBox("Body", {0, 10, 0});
  rb.SetUseGravity(false);
  rb.SetAngularDrag(0);
  // A unit cube of 1 kg has inertia 1/6 about every axis.
  rb.AddTorque({0, 1, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(rb.angularVelocity().y, 6.0f, 0.05f);
  // Clears the spin from the torque so that the next reading shows the off-centre push alone.
  rb.SetAngularVelocity({});
  rb.AddForceAtPosition({0, 0, 1}, rb.worldCenterOfMass() + Vector3(1, 0, 0), ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-3f);
  EXPECT_NEAR(rb.angularVelocity().y, -6.0f, 0.05f);  // r × F = (1,0,0) × (0,0,1) = (0,-1,0)
  // With a spin of about (0, -6, 0) and an arm of (0, 0, 1), the cross product is (-6, 0, 0), so
  // this point moves at about (-6, 0, 1).
  Vector3 point = rb.worldCenterOfMass() + Vector3(0, 0, 1);
  Vector3 expected = rb.velocity() + Vector3::Cross(rb.angularVelocity(), Vector3(0, 0, 1));
  EXPECT_NEAR((rb.GetPointVelocity(point) - expected).Magnitude(), 0.0f, 1e-4f);
  // A new mass on a live body: twice the mass, half the change.
  rb.SetMass(2);
  rb.SetVelocity({});
  rb.SetAngularVelocity({});
  // An impulse of 2 on 2 kg gives 1 m/s. The inertia has doubled to 1/3, so a unit angular impulse
  // gives 3 rad/s instead of 6.
  rb.AddForce({0, 0, 2}, ForceMode::Impulse);
  rb.AddTorque({0, 1, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-4f);
  EXPECT_NEAR(rb.angularVelocity().y, 3.0f, 0.05f);
}

TEST_F(RigidbodyTest, InertiaOfSeveralCollidersAddsTheirOffsetsAndTurns) {
  struct Case {
    const char* what;
    std::vector<std::pair<Vector3, Quaternion>> parts;  // unit cubes or rods, placed in the body
    Vector3 size;
    Vector3 inertia;  // expected, about the centre of mass, for a body of 2 kg
  };
  // A box's inertia about an axis is m(a² + b²) / 12 over the two edges across it, here (1 + 1) /
  // 12.
  const float cube = 1.0f / 6.0f;                                // a unit cube's inertia per kilogram
  const float rodLong = (4 + 0.04f) / 12, rodThin = 0.08f / 12;  // a 2 m rod 0.2 m thick, per kilogram
  // The 2 kg are shared by volume, so each cube weighs 1 kg and adds 1 * 1² about y and z: 2 / 6 +
  // 2 = 2.33 there, against 0.33 about x.
  std::vector<Case> cases = {
      // Two cubes 1 m either side of the centre: each adds m·d² about the axes it is off.
      {"two cubes apart", {{{-1, 0, 0}, {}}, {{1, 0, 0}, {}}}, {1, 1, 1}, {2 * cube, 2 * cube + 2, 2 * cube + 2}},
      // A rod along x turned a quarter about y lies along z.
      {"a turned rod",
       {{{0, 0, 0}, Quaternion::Euler(0, 90, 0)}},
       {2, 0.2f, 0.2f},
       {2 * rodLong, 2 * rodLong, 2 * rodThin}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& go = engine_.CreateObject(c.what);
    go.transform().SetPosition({0, 10, 0});
    for (auto [place, turn] : c.parts) {
      GameObject& part = engine_.CreateObject("Part", &go.transform());
      part.transform().SetLocalPosition(place);
      part.transform().SetLocalRotation(turn);
      part.AddComponent<BoxCollider>().SetSize(c.size);
    }
    Rigidbody& rb = go.AddComponent<Rigidbody>();
    rb.SetMass(2);
    rb.SetUseGravity(false);
    rb.SetAngularDrag(0);
    for (int axis = 0; axis < 3; ++axis) {
      // Each axis is measured from rest, otherwise the spin left by the previous axis would carry
      // over.
      rb.SetAngularVelocity({});
      Vector3 torque;
      // The impulse is kept tiny so the body hardly turns in a step and its axes stay in line with
      // the world's. Even the rod's thin axis reaches only 0.01 / 0.0133 = 0.75 rad/s, or 0.015
      // rad in 0.02 s.
      torque[axis] = 0.01f;
      rb.AddTorque(torque, ForceMode::Impulse);
      Steps(1);
      EXPECT_NEAR(rb.angularVelocity()[axis], 0.01f / c.inertia[axis], 0.02f * 0.01f / c.inertia[axis]) << axis;
    }
    // The next case is built at the same place, so this body has to be out of the world first.
    engine_.Destroy(go);
    Frames(1);
  }
}

TEST_F(RigidbodyTest, DragDampsVelocityByOneOverOnePlusDragTimesStep) {
  Rigidbody& rb = DynamicBox("Body", {0, 10, 0});
  rb.SetUseGravity(false);
  rb.SetDrag(2.0f);
  rb.SetAngularDrag(5.0f);
  rb.SetVelocity({10, 0, 0});
  rb.SetAngularVelocity({0, 4, 0});
  for (float step : {0.02f, 0.002f}) {
    // The second step length starts from the already slowed velocity, so the baseline is read
    // anew. In the first round 10 falls to 10 / 1.04^5 = 8.22 and the spin of 4 to 4 / 1.1^5 =
    // 2.48.
    Vector3 v0 = rb.velocity();
    Vector3 w0 = rb.angularVelocity();
    Steps(5, step);
    EXPECT_NEAR(rb.velocity().x, v0.x / std::pow(1 + 2.0f * step, 5.0f), 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().y, w0.y / std::pow(1 + 5.0f * step, 5.0f), 1e-4f);
  }
}

TEST_F(RigidbodyTest, FrozenAxesNeitherMoveNorTurn) {
  Rigidbody& rb = DynamicBox("Body", {0, 5, 0});
  // Gravity stays on, so the frozen y axis has to hold against it as well as against the pushes.
  rb.SetConstraints(kFreezePositionY | kFreezeRotation);
  rb.AddForce({100, 0, 0});
  rb.AddTorque({30, 30, 30}, ForceMode::Impulse);
  // Applied 1 m to the side of the centre, this push would also spin a free body; here only its z
  // motion may remain.
  rb.AddForceAtPosition({0, 0, 50}, {1, 5, 0}, ForceMode::Impulse);
  Steps(30);
  Vector3 p = rb.transform().position();
  EXPECT_GT(p.x, 0.1f);
  EXPECT_GT(p.z, 0.1f);
  EXPECT_FLOAT_EQ(p.y, 5.0f);
  EXPECT_LT(Quaternion::Angle(rb.transform().rotation(), Quaternion::Identity()), 1e-3f);
  // The frozen component is dropped as the velocity is set, with no step in between.
  rb.SetVelocity({0, 3, 1});
  EXPECT_FLOAT_EQ(rb.velocity().y, 0.0f);
}

TEST_F(RigidbodyTest, KinematicBodyPushesADynamicOne) {
  Floor();
  Rigidbody& crate = DynamicBox("Crate", {2, 0.5f, 0});
  // The pusher's collider sits on a child, as on vehicles: moving the body must not rebuild it.
  GameObject& root = engine_.CreateObject("Pusher");
  // At 0.6 the blade's underside is 0.1 above the floor, so it meets the crate without scraping
  // the ground.
  root.transform().SetPosition({0, 0.6f, 0});
  Rigidbody& pusher = root.AddComponent<Rigidbody>();
  pusher.SetKinematic(true);
  engine_.CreateObject("Blade", &root.transform()).AddComponent<BoxCollider>();
  Frames(10);
  for (int i = 0; i < 100; ++i) {
    // The target is built on the current position, so each move must have arrived before the next
    // is asked for; 100 moves of 0.03 make 3 m.
    pusher.MovePosition(pusher.transform().position() + Vector3(0.03f, 0, 0));
    Frames(1);
  }
  EXPECT_NEAR(pusher.transform().position().x, 3.0f, 1e-3f);
  EXPECT_GT(crate.transform().position().x, 3.5f);
  // Two touching unit boxes have centres 1 apart; 0.9 allows a little overlap while the crate is
  // pushed.
  EXPECT_GT(crate.transform().position().x, pusher.transform().position().x + 0.9f);
}

TEST_F(RigidbodyTest, WritingTheTransformTeleportsADynamicBody) {
  Rigidbody& rb = DynamicBox("Body", {0, 5, 0});
  rb.SetUseGravity(false);
  rb.SetVelocity({1, 0, 0});
  Frames(1);
  rb.transform().SetPosition({50, 5, 0});
  Frames(1);
  // The velocity survives the teleport: 50 plus one frame at 1 m/s is 50.02.
  EXPECT_NEAR(rb.transform().position().x, 50.02f, 1e-3f);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
  // A teleport resets the drawing interpolation.
  rb.SetInterpolation(RigidbodyInterpolation::Interpolate);
  rb.transform().SetPosition({-5, 5, 0});
  Frames(1);
  Vector3 p;
  Quaternion q;
  // Halfway between -5 and -4.98 is -4.99. Blending from the pose before the teleport would give
  // about 22.5.
  rb.GetInterpolatedPose(0.5f, p, q);
  EXPECT_NEAR(p.x, -5.0f + 0.01f, 1e-3f);
}

TEST_F(RigidbodyTest, CompoundBodyFromChildrenWithDensityAndCentreOfMass) {
  GameObject& root = engine_.CreateObject("Car");
  root.transform().SetPosition({0, 10, 0});
  Rigidbody& rb = root.AddComponent<Rigidbody>();
  rb.SetUseGravity(false);
  GameObject& a = engine_.CreateObject("A", &root.transform());
  a.transform().SetLocalPosition({-1, 0, 0});
  a.AddComponent<BoxCollider>().SetSize({1, 1, 1});
  GameObject& b = engine_.CreateObject("B", &root.transform());
  b.transform().SetLocalPosition({2, 0, 0});
  b.AddComponent<BoxCollider>().SetSize({2, 1, 1});
  // Mass is density times the summed volume of the child colliders: 3 * (1 + 2) = 9.
  rb.SetDensity(3.0f);
  EXPECT_FLOAT_EQ(rb.mass(), 9.0f);
  world_->SyncTransforms();
  EXPECT_NEAR(rb.centerOfMass().x, (-1 * 1 + 2 * 2) / 3.0f, 1e-4f);
  // A centre set by hand must outlast the next sync and not be replaced by the computed one, which
  // was 1.
  rb.SetCenterOfMass({0, 0, 0});
  world_->SyncTransforms();
  EXPECT_FLOAT_EQ(rb.centerOfMass().x, 0.0f);

  // B spans x from 1 to 3 with its top at 10.5, so a ray from y = 20 travels 9.5. The hit names
  // the child's collider but the root's body.
  auto hit = world_->Raycast({{2, 20, 0}, Vector3::Down()});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->GetCollider(), b.GetComponent<BoxCollider>());
  EXPECT_EQ(hit->rigidbody.get(), &rb);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  Bounds bounds = b.GetComponent<BoxCollider>()->bounds();
  EXPECT_NEAR(bounds.center.x, 2.0f, 1e-4f);
  EXPECT_NEAR(bounds.extents.x, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, BodiesOnIgnoredLayersPassThroughEachOther) {
  Floor();
  Rigidbody& ghost = DynamicBox("Ghost", {0, 2, 0});
  ghost.gameObject().SetLayer(31);
  Rigidbody& solid = DynamicBox("Solid", {3, 2, 0});
  solid.gameObject().SetLayer(30);
  // The rule is symmetric: it is set as (31, 0) and read back as (0, 31), and layer 0's mask loses
  // bit 31.
  world_->IgnoreLayerCollision(31, 0);
  EXPECT_TRUE(world_->GetIgnoreLayerCollision(0, 31));
  EXPECT_EQ(world_->CollisionMask(0) & (1u << 31), 0u);
  Frames(60);
  EXPECT_LT(ghost.transform().position().y, -2.0f);
  EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);
  // Moved to the ignored layer while resting, it falls through as well.
  Frames(200);
  ASSERT_TRUE(solid.IsSleeping());
  // The body is asleep, so the layer change itself has to end its rest on the floor.
  solid.gameObject().SetLayer(31);
  Frames(30);
  EXPECT_LT(solid.transform().position().y, 0.0f);
}

TEST_F(RigidbodyTest, APairToldToIgnoreEachOtherPassesThroughUntilToldOtherwise) {
  GameObject& floor = Floor();
  const Collider& ground = *floor.GetComponent<BoxCollider>();
  Rigidbody& ghost = DynamicBox("Ghost", {0, 2, 0});
  Rigidbody& solid = DynamicBox("Solid", {3, 2, 0});
  Rigidbody& resting = DynamicBox("Resting", {-3, 0.5f, 0});
  const Collider& ghostBox = *ghost.GetComponent<BoxCollider>();
  world_->IgnoreCollision(ghostBox, ground);
  // The pair is asked for in the opposite order from the one it was set in, since order must not
  // matter.
  EXPECT_TRUE(world_->GetIgnoreCollision(ground, ghostBox));
  EXPECT_FALSE(world_->GetIgnoreCollision(*solid.GetComponent<BoxCollider>(), ground));
  Frames(40);
  EXPECT_NEAR(resting.transform().position().y, 0.5f, 0.05f);
  EXPECT_LT(ghost.transform().position().y, -1.0f) << "through the floor";
  EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);
  // Told while resting on the floor, it falls through at once: its old contact does not hold it.
  world_->IgnoreCollision(*resting.GetComponent<BoxCollider>(), ground);
  Frames(30);
  EXPECT_LT(resting.transform().position().y, 0.0f);
  // Told otherwise, the pair meets again.
  world_->IgnoreCollision(ghostBox, ground, false);
  EXPECT_FALSE(world_->GetIgnoreCollision(ghostBox, ground));
  // The ghost has been falling for 70 frames, so it is put back above the floor and its speed
  // cleared before the pair is tried again.
  ghost.transform().SetPosition({0, 2, 0});
  ghost.SetVelocity({});
  Frames(60);
  EXPECT_NEAR(ghost.transform().position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace eng::test
