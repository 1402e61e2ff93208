#pragma once
// Matchers shared by every test program: vectors compared component by component within a
// tolerance, with the value and the expectation both printed when they differ.
#include <gmock/gmock.h>

#include <cmath>
#include <ostream>

#include "platform/base/Math.h"

namespace eng {

// How gtest prints the engine's vectors in failure messages.
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }

}  // namespace eng

namespace testsupport {

// Every component of the value within tolerance of the expected one.
MATCHER_P2(Vector3NearMatcher, expected, tolerance,
           "is within " + ::testing::PrintToString(tolerance) + " of " + ::testing::PrintToString(expected)) {
  const eng::Vector3 v = arg;
  const bool near = std::fabs(v.x - expected.x) <= tolerance && std::fabs(v.y - expected.y) <= tolerance &&
                    std::fabs(v.z - expected.z) <= tolerance;
  if (!near) *result_listener << "off by " << ::testing::PrintToString(v - expected);
  return near;
}

MATCHER_P2(Vector2NearMatcher, expected, tolerance,
           "is within " + ::testing::PrintToString(tolerance) + " of " + ::testing::PrintToString(expected)) {
  const eng::Vector2 v = arg;
  const bool near = std::fabs(v.x - expected.x) <= tolerance && std::fabs(v.y - expected.y) <= tolerance;
  if (!near) *result_listener << "off by (" << v.x - expected.x << ", " << v.y - expected.y << ")";
  return near;
}

inline auto Vector3Near(eng::Vector3 expected, float tolerance = 1e-4f) {
  return Vector3NearMatcher(expected, tolerance);
}

inline auto Vector2Near(eng::Vector2 expected, float tolerance = 1e-4f) {
  return Vector2NearMatcher(expected, tolerance);
}

}  // namespace testsupport
