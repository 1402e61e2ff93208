/*
 * Checks that a curve sorts its keys by time, holds its end values outside them, eases between
 * flat keys, and comes back equal from its flat list of floats.
 */
#include "platform/base/KeyframeCurve.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace eng {
namespace {

TEST(KeyframeCurveTest, HoldsItsFirstAndLastKeysOutsideThem) {
  const KeyframeCurve curve({{0.8f, 9, 0, 0}, {0.2f, 5, 0, 0}});  // given out of order
  EXPECT_EQ(curve.keys().front().time, 0.2f);
  EXPECT_EQ(curve.Evaluate(-3.0f), 5.0f);
  EXPECT_EQ(curve.Evaluate(0.2f), 5.0f);
  EXPECT_EQ(curve.Evaluate(0.8f), 9.0f);
  EXPECT_EQ(curve.Evaluate(7.0f), 9.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 7.0f);
  // A straight line from 5 at 0.2 to 9 at 0.8 would reach about 5.67 at 0.3. Keys with zero slopes
  // must stay below that, though both shapes pass 7 midway.
  EXPECT_LT(curve.Evaluate(0.3f), 5.0f + 4.0f / 6.0f) << "flat ends ease in";
}

TEST(KeyframeCurveTest, LinearIsAStraightLineAndEmptyIsZero) {
  const KeyframeCurve line = KeyframeCurve::Linear();
  for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-6f);
  EXPECT_EQ(KeyframeCurve().Evaluate(0.5f), 0.0f);
  const KeyframeCurve single({{0.5f, 3, 0, 0}});
  EXPECT_EQ(single.Evaluate(0.0f), 3.0f);
  EXPECT_EQ(single.Evaluate(1.0f), 3.0f);
}

TEST(KeyframeCurveTest, FlatFormRoundTripsAndRejectsPartKeys) {
  const KeyframeCurve ease = KeyframeCurve::EaseInOut();
  EXPECT_EQ(KeyframeCurve::FromFloats(ease.ToFloats()), ease);
  EXPECT_THROW(KeyframeCurve::FromFloats({0, 0, 1}), std::invalid_argument);
}

}  // namespace
}  // namespace eng
