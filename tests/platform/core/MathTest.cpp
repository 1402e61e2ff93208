/*
 * Pins down the conventions of the vector, quaternion and matrix types: axis directions, Euler
 * order and range, and the results for degenerate input. Where a rotation can be written in
 * several ways, it is judged by the vectors it turns.
 */
#include <gtest/gtest.h>

#include "platform/base/Math.h"
#include "support/Matchers.h"

using testsupport::Vector3Near;

using namespace eng;

TEST(Math, YawTurnsForwardToTheRightInALeftHandedFrame) {
  EXPECT_THAT(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3Near(Vector3::Right()));
  EXPECT_THAT(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3Near(Vector3::Down()));
  EXPECT_THAT(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3Near(Vector3::Up()));
}

TEST(Math, EulerAppliesZThenXThenY) {
  Quaternion q = Quaternion::Euler(30, 40, 50);
  // The rightmost factor acts on the vector first, so this turns 50 degrees about Z, then 30 about
  // X, then 40 about Y.
  Quaternion manual = Quaternion::AngleAxis(40, Vector3::Up()) * Quaternion::AngleAxis(30, Vector3::Right()) *
                      Quaternion::AngleAxis(50, Vector3::Forward());
  EXPECT_THAT(q * Vector3(1, 2, 3), Vector3Near(manual * Vector3(1, 2, 3)));
}

TEST(Math, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vector3 in, out;
  } cases[] = {
      {{30, 40, 50}, {30, 40, 50}}, {{-10, -20, -30}, {350, 340, 330}},
      {{0, 370, 0}, {0, 10, 0}},    {{89, 10, 20}, {89, 10, 20}},
      {{0, 0, 0}, {0, 0, 0}},       {{-45, 180, 0}, {315, 180, 0}},
  };
  // Whole turns are added or dropped on reading back: -10 becomes 350 and 370 becomes 10.
  for (auto& c : cases) {
    Vector3 e = Quaternion::Euler(c.in).EulerAngles();
    EXPECT_THAT(e, Vector3Near(c.out, 2e-3f));
    EXPECT_GE(e.x, 0.0f);
    EXPECT_LT(e.y, 360.0f);
  }
  // Straight down: yaw and roll share an axis; the read-back still gives the same rotation.
  Quaternion down = Quaternion::Euler(90, 30, 20);
  EXPECT_THAT(Quaternion::Euler(down.EulerAngles()) * Vector3(1, 2, 3), Vector3Near(down * Vector3(1, 2, 3), 1e-3f));
}

TEST(Math, LookRotationAndInverseMatrix) {
  Quaternion q = Quaternion::LookRotation(Vector3(1, 0, 1));
  EXPECT_THAT(q * Vector3::Forward(), Vector3Near(Vector3(1, 0, 1).Normalized()));
  EXPECT_THAT(q * Vector3::Up(), Vector3Near(Vector3::Up()));
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
  // Looking straight up is parallel to the usual up axis, which then cannot settle the roll;
  // forward must still land on up.
  EXPECT_THAT(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3Near(Vector3::Up()));

  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
  EXPECT_THAT(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4({5, -6, 7})), Vector3Near({5, -6, 7}, 1e-3f));
}

TEST(Math, NormalisingANearZeroVectorGivesZero) {
  // The length is not zero but too small to divide by, so the result is zero and not (1, 0, 0).
  EXPECT_EQ(Vector3(1e-7f, 0, 0).Normalized(), Vector3::Zero());
  EXPECT_EQ(Vector2(0, 0).Normalized(), Vector2());
  EXPECT_FLOAT_EQ(Vector3(3, 0, 4).Normalized().Magnitude(), 1.0f);
}
