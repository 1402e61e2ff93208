#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"

namespace eng::test {
namespace {

class CharacterControllerTest : public PhysicsFixture {
 protected:
  CharacterController& Hero(Vector3 position) {
    GameObject& go = engine_.CreateObject("Hero");
    go.transform().SetPosition(position);
    auto& cc = go.AddComponent<CharacterController>();
    cc.SetRadius(0.4f);
    cc.SetHeight(1.8f);
    cc.SetCenter({0, 0.9f, 0});
    cc.SetStepOffset(0.3f);
    cc.SetSlopeLimit(45);
    log_ = &go.AddComponent<EventLog>();
    return cc;
  }
  // A walk: `perFrame` sideways plus a push down, as a motor would do.
  int Walk(CharacterController& cc, Vector3 perFrame, int frames) {
    int flags = 0;
    for (int i = 0; i < frames; ++i) flags = cc.Move(perFrame + Vector3(0, -0.2f, 0));
    return flags;
  }
  // A ramp rising toward +z at `degrees`, starting at z = 2.
  void Ramp(float degrees) {
    float length = 20;
    float a = degrees * kDeg2Rad;
    Vector3 centre(0, std::sin(a) * length / 2 - std::cos(a) * 0.5f, 2 + std::cos(a) * length / 2 + std::sin(a) * 0.5f);
    StaticBox("Ramp", centre, {10, 1, length}, Quaternion::Euler(-degrees, 0, 0));
  }
  EventLog* log_ = nullptr;
};

TEST_F(CharacterControllerTest, StandsOnTheGroundAndReportsBelow) {
  Floor();
  auto& cc = Hero({0, 0.5f, 0});
  int flags = Walk(cc, {}, 10);
  EXPECT_EQ(flags, kCollidedBelow);
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(cc.transform().position().y, cc.skinWidth(), 0.01f);
  ASSERT_FALSE(cc.lastContacts().empty());
  EXPECT_NEAR(cc.lastContacts().back().normal.y, 1.0f, 1e-3f);
  EXPECT_EQ(cc.lastContacts().back().gameObject()->name(), "Floor");
  EXPECT_FALSE(log_->controllerHits.empty());
  // Off the ground, nothing below.
  EXPECT_EQ(cc.Move({0, 0.5f, 0}), kCollidedNone);
  EXPECT_FALSE(cc.isGrounded());
}

TEST_F(CharacterControllerTest, ClimbsAStepNoHigherThanItsStepOffset) {
  for (float height : {0.25f, 0.5f}) {
    SCOPED_TRACE(height);
    GameObject& floor = Floor();
    GameObject& step = StaticBox("Step", {0, height / 2, 4}, {4, height, 4});
    auto& cc = Hero({0, 0.1f, 0});
    Walk(cc, {}, 3);
    Walk(cc, {0, 0, 0.1f}, 40);
    Vector3 p = cc.transform().position();
    if (height < cc.stepOffset()) {
      EXPECT_NEAR(p.y, height + cc.skinWidth(), 0.02f);
      EXPECT_NEAR(p.z, 4.0f, 0.15f);  // a little of the walk goes into the climb
      EXPECT_TRUE(cc.isGrounded());
    } else {
      EXPECT_NEAR(p.y, cc.skinWidth(), 0.02f);
      EXPECT_NEAR(p.z, 2.0f - cc.radius() - cc.skinWidth(), 0.03f);
      EXPECT_TRUE(cc.collisionFlags() & kCollidedSides);
    }
    engine_.DestroyImmediate(floor);
    engine_.DestroyImmediate(step);
    engine_.DestroyImmediate(cc.gameObject());
  }
}

// A city pavement: a slab 0.155 high beyond x = 7 with a long kerb strip 0.3 wide and 0.18 high along
// its edge (the kerb stands a little proud of the slab), as one set of static boxes on a road at y = 0.
// The walker is shaped like the game's people, who walk up any slope (limit 90), or with the usual
// limit of 45 degrees, to which a kerb's corner is too steep and must be stepped over.
TEST_F(CharacterControllerTest, ClimbsOntoAPavementOverItsKerbAndStepsBackDown) {
  struct Case {
    float degrees;  // from straight at the kerb
    float speed;    // metres per second
    float slopeLimit;
  };
  const float dt = 1.0f / 60;
  for (Case c : {Case{0, 2, 90}, Case{40, 2, 90}, Case{65, 2, 90}, Case{0, 10, 90}, Case{65, 10, 90}, Case{0, 2, 45},
                 Case{5, 0.5f, 45}, Case{40, 7, 45}, Case{70, 3.5f, 45}}) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees at " << c.speed << " m/s, slope limit " << c.slopeLimit);
    GameObject& road = StaticBox("Road", {0, -0.5f, 0}, {400, 1, 400});
    GameObject& block = engine_.CreateObject("Pavement");
    block.AddComponent<StaticBoxSet>().SetBoxes({{15, 0.08f, 0}, {7.15f, 0.09f, 0}},
                                                {{16, 0.15f, 300}, {0.3f, 0.18f, 300}});
    GameObject& go = engine_.CreateObject("Walker");
    go.transform().SetPosition({5, 0, -30});
    auto& cc = go.AddComponent<CharacterController>();
    cc.SetCenter({0, 1.01f, 0});
    cc.SetSlopeLimit(c.slopeLimit);
    cc.SetRadius(0.25f);
    cc.SetHeight(1.85f);
    float a = c.degrees * kDeg2Rad;
    // The motor's push down: the step offset, or the frame's walk when that is longer.
    auto walk = [&](Vector3 direction, float seconds) {
      Vector3 step = direction * (c.speed * dt);
      float push = std::max(cc.stepOffset(), step.Magnitude());
      for (int i = 0; i < static_cast<int>(seconds / dt); ++i) cc.Move(step + Vector3(0, -push, 0));
    };
    walk({}, 0.1f);
    walk(Vector3(std::cos(a), 0, std::sin(a)), 4.0f / c.speed / std::cos(a));
    // Where the feet are: the bottom of the capsule less the skin gap.
    auto feet = [&] { return cc.transform().position().y + cc.center().y - cc.height() / 2 - cc.skinWidth(); };
    Vector3 up = cc.transform().position();
    EXPECT_GT(up.x, 8.0f);
    EXPECT_NEAR(feet(), 0.155f, 0.01f);
    EXPECT_TRUE(cc.isGrounded());
    walk(Vector3(-std::cos(a), 0, std::sin(a)), 4.0f / c.speed / std::cos(a));
    Vector3 down = cc.transform().position();
    EXPECT_LT(down.x, 6.5f);
    EXPECT_NEAR(feet(), 0.0f, 0.01f);
    EXPECT_TRUE(cc.isGrounded());
    engine_.DestroyImmediate(road);
    engine_.DestroyImmediate(block);
    engine_.DestroyImmediate(go);
  }
}

TEST_F(CharacterControllerTest, SlidesAlongAWallMetAtAnAngle) {
  Floor();
  // A wall across the path, turned 30 degrees from facing the walker.
  StaticBox("Wall", {0, 1, 3}, {20, 2, 0.5f}, Quaternion::Euler(0, 30, 0));
  auto& cc = Hero({0, 0.1f, 0});
  Walk(cc, {}, 3);
  log_->controllerHits.clear();
  Walk(cc, {0, 0, 0.1f}, 80);
  Vector3 p = cc.transform().position();
  // It moved along the wall (toward -x, where the wall recedes) and stayed clear of it.
  EXPECT_LT(p.x, -1.5f);
  EXPECT_GT(p.z, 2.0f);
  Vector3 wallNormal = Quaternion::Euler(0, 30, 0) * Vector3::Back();
  auto hit = world_->Raycast({p + Vector3(0, 1, 0), -wallNormal, 5, 1u});
  ASSERT_TRUE(hit);
  EXPECT_GE(hit->distance, cc.radius());
  bool sawWall = false;
  for (auto& h : log_->controllerHits) {
    if (h.gameObject()->name() != "Wall") continue;
    sawWall = true;
    EXPECT_NEAR(Vector3::Dot(h.normal, wallNormal), 1.0f, 0.02f);
    EXPECT_NEAR(h.moveDirection.y, 0.0f, 1e-4f);
    EXPECT_GT(h.moveLength, 0.0f);
  }
  EXPECT_TRUE(sawWall);
}

TEST_F(CharacterControllerTest, WalksThroughAWallItWasToldToPassThroughAndNotThroughOthers) {
  Floor();
  GameObject& wall = StaticBox("Wall", {0, 1, 3}, {20, 2, 0.5f});
  GameObject& far = StaticBox("FarWall", {0, 1, 8}, {20, 2, 0.5f});
  auto& cc = Hero({0, 0.1f, 0});
  world_->IgnoreCollision(cc, *wall.GetComponent<BoxCollider>());
  Walk(cc, {0, 0, 0.1f}, 100);
  const float z = cc.transform().position().z;
  EXPECT_GT(z, 4.0f) << "through the first";
  EXPECT_LT(z, 8.0f - cc.radius() + 0.01f) << "stopped by the second";
  (void)far;
}

TEST_F(CharacterControllerTest, WalksUpAGentleSlopeButNotASteepOne) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (Case c : {Case{40, true}, Case{70, false}}) {
    SCOPED_TRACE(c.degrees);
    GameObject& floor = Floor();
    Ramp(c.degrees);
    auto& cc = Hero({0, 0.1f, 0});
    Walk(cc, {}, 3);
    Walk(cc, {0, 0, 0.1f}, 100);
    float y = cc.transform().position().y;
    if (c.climbs) {
      EXPECT_GT(y, 2.0f);
      // Standing still on it: no creeping down.
      Vector3 before = cc.transform().position();
      Walk(cc, {}, 30);
      EXPECT_NEAR((cc.transform().position() - before).Magnitude(), 0.0f, 0.02f);
      EXPECT_TRUE(cc.isGrounded());
    } else {
      EXPECT_LT(y, 0.5f);
      EXPECT_LT(cc.transform().position().z, 2.5f);
    }
    engine_.DestroyImmediate(floor);
    engine_.DestroyImmediate(*engine_.Find("Ramp"));
    engine_.DestroyImmediate(cc.gameObject());
  }
}

TEST_F(CharacterControllerTest, SlidesBackDownASteepSlope) {
  Ramp(70);
  auto& cc = Hero({0, 3.5f, 2 + 3.5f / std::tan(70 * kDeg2Rad) - 0.2f});
  float startY = cc.transform().position().y;
  Walk(cc, {}, 40);
  EXPECT_LT(cc.transform().position().y, startY - 1.0f);
}

TEST_F(CharacterControllerTest, HeadBumpReportsAbove) {
  Floor();
  StaticBox("Ceiling", {0, 2.3f, 0}, {4, 0.2f, 4});
  auto& cc = Hero({0, 0.1f, 0});
  Walk(cc, {}, 3);
  int flags = cc.Move({0, 1, 0});
  EXPECT_TRUE(flags & kCollidedAbove);
  EXPECT_NEAR(cc.transform().position().y + 1.8f, 2.2f - cc.skinWidth(), 0.02f);
  ASSERT_FALSE(cc.lastContacts().empty());
  EXPECT_NEAR(cc.lastContacts()[0].normal.y, -1.0f, 1e-3f);
}

TEST_F(CharacterControllerTest, DynamicBodiesCollideWithItAndDisablingRemovesIt) {
  Floor();
  auto& cc = Hero({0, 0, 0});
  Rigidbody& crate = DynamicBox("Crate", {0, 4, 0}, {0.5f, 0.5f, 0.5f});
  Frames(100);
  EXPECT_NEAR(crate.transform().position().y, 1.8f + 0.25f, 0.1f);
  cc.SetEnabled(false);
  EXPECT_EQ(cc.Move({1, 0, 0}), kCollidedNone);
  EXPECT_FLOAT_EQ(cc.transform().position().x, 0.0f);
  Frames(100);  // losing its support wakes it
  EXPECT_NEAR(crate.transform().position().y, 0.25f, 0.05f);
}

}  // namespace
}  // namespace eng::test
