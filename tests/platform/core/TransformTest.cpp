/*
 * Checks how local and world placement follow from each other through parents, reparenting,
 * sibling order and rotation. The fixture builds a fresh engine for each test, so a test sees just
 * the objects it created, and names may repeat between tests. Expected values are worked out by
 * hand with +X as right, +Y as up and +Z as forward. Vectors are compared within a tolerance,
 * because rotation and scale go through floating-point maths.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "support/Matchers.h"

using testsupport::Vector3Near;

using namespace eng;
using namespace enginetest;

namespace {

class Transforms : public ::testing::Test {
 protected:
  Engine engine{TestOptions()};
};

}  // namespace

TEST_F(Transforms, WorldPlacementComposesThroughParents) {
  Transform& parent = engine.CreateObject("P").transform();
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  Transform& child = engine.CreateObject("C", &parent).transform();
  child.SetLocalPosition({0, 0, 1});
  // The local point (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees about Y to (2, 0, 0),
  // then moved by the parent's (10, 0, 0).
  EXPECT_THAT(child.position(), Vector3Near({12, 0, 0}));  // forward of a parent turned right, scaled by 2
  EXPECT_THAT(child.forward(), Vector3Near(Vector3::Right()));
  EXPECT_THAT(child.lossyScale(), Vector3Near({2, 2, 2}));
  EXPECT_THAT(parent.InverseTransformPoint(child.position()), Vector3Near({0, 0, 1}));
  EXPECT_THAT(parent.TransformDirection(Vector3::Forward()), Vector3Near(Vector3::Right()));
  EXPECT_THAT(parent.InverseTransformDirection(Vector3::Right()), Vector3Near(Vector3::Forward()));

  parent.SetPosition({0, 5, 0});  // moving the parent moves the child
  EXPECT_THAT(child.position(), Vector3Near({2, 5, 0}));
  child.SetPosition({0, 0, 0});
  // Seen from the parent at (0, 5, 0) the world origin is (0, -5, 0). The turn about Y leaves that
  // as it is, and dividing by the scale of 2 gives -2.5.
  EXPECT_THAT(child.localPosition(), Vector3Near({0, -2.5f, 0}, 1e-3f));
}

TEST_F(Transforms, ReparentingKeepsTheWorldPlacementOrTheLocalOne) {
  Transform& a = engine.CreateObject("A").transform();
  a.SetPosition({5, 0, 0});
  a.SetEulerAngles({0, 45, 0});
  Transform& b = engine.CreateObject("B").transform();
  b.SetPosition({1, 2, 3});
  b.SetEulerAngles({0, 10, 0});

  // Keeping the world placement means new local values: B's yaw of 10 under A's 45 becomes -35
  // locally, yet the world angle must still read 10.
  b.SetParent(&a, true);
  EXPECT_THAT(b.position(), Vector3Near({1, 2, 3}, 1e-3f));
  EXPECT_NEAR(b.eulerAngles().y, 10.0f, 1e-2f);
  EXPECT_EQ(a.childCount(), 1);

  // Makes B a root again, which the count of two roots at the end relies on.
  b.SetParent(nullptr, true);
  Transform& c = engine.CreateObject("C").transform();
  c.SetLocalPosition({1, 0, 0});
  c.SetParent(&a, false);  // local values stay: now one metre in front-right of A
  EXPECT_THAT(c.localPosition(), Vector3Near({1, 0, 0}));
  EXPECT_THAT(c.position(), Vector3Near(a.TransformPoint({1, 0, 0})));
  EXPECT_EQ(engine.RootObjects().size(), 2u);  // A and B are roots, C is not
}

TEST_F(Transforms, SiblingOrderAndPathLookups) {
  Transform& root = engine.CreateObject("Root").transform();
  Transform& first = engine.CreateObject("First", &root).transform();
  Transform& second = engine.CreateObject("Second", &root).transform();
  engine.CreateObject("Leaf", &second);
  EXPECT_EQ(root.GetChild(0), &first);
  second.SetAsFirstSibling();
  EXPECT_EQ(root.GetChild(0), &second);
  EXPECT_EQ(first.GetSiblingIndex(), 1);
  EXPECT_NE(root.Find("Second/Leaf"), nullptr);
  EXPECT_EQ(root.Find("First/Leaf"), nullptr);
  // The chain is now Root, Second, Leaf, First. Root is left with one child, and First is a
  // descendant of Second, which sets up the cycle tried next.
  first.SetParent(&second.Find("Leaf")->gameObject().transform());
  EXPECT_EQ(root.childCount(), 1);
  second.SetParent(&first);  // would make a cycle: refused
  EXPECT_EQ(second.parent(), &root);
}

TEST_F(Transforms, LookAtRotateAndTranslate) {
  Transform& t = engine.CreateObject("T").transform();
  t.SetPosition({0, 0, 0});
  t.LookAt({10, 0, 10});
  EXPECT_THAT(t.forward(), Vector3Near(Vector3(1, 0, 1).Normalized()));
  EXPECT_NEAR(t.eulerAngles().y, 45.0f, 1e-3f);
  t.LookAt({0, 10, 0.0001f});  // straight up still gives a valid rotation
  EXPECT_NEAR(t.forward().y, 1.0f, 1e-3f);

  // Clears the upward look from before, so that the turn of 90 degrees starts from a known
  // rotation.
  t.SetRotation(Quaternion::Identity());
  t.Rotate({0, 90, 0});
  t.Translate({0, 0, 2});  // in its own frame: along the new forward (world +X)
  EXPECT_THAT(t.position(), Vector3Near({2, 0, 0}));
  t.Translate({0, 0, 2}, Space::World);
  EXPECT_THAT(t.position(), Vector3Near({2, 0, 2}));
  t.SetLocalEulerAngles({-30, 370, 0});
  // Angles read back wrapped into one turn: -30 becomes 330 and 370 becomes 10.
  EXPECT_THAT(t.localEulerAngles(), Vector3Near({330, 10, 0}, 1e-2f));
}

TEST_F(Transforms, VersionChangesWhenAnAncestorMoves) {
  Transform& parent = engine.CreateObject("P").transform();
  Transform& child = engine.CreateObject("C", &parent).transform();
  uint64_t v = child.version();
  parent.SetPosition({1, 0, 0});
  // Nothing was written to the child itself. Its version must rise all the same, since its world
  // placement changed with the parent's.
  EXPECT_GT(child.version(), v);
}
