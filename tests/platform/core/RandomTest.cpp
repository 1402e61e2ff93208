#include "platform/base/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using namespace eng;

TEST(Random, SameSeedGivesTheSameSequenceAndOtherSeedsDiffer) {
  auto draw = [](std::uint32_t seed) {
    RandomSource r(seed);
    std::vector<float> out;
    for (int i = 0; i < 64; ++i) out.push_back(r.Value());
    for (int i = 0; i < 64; ++i) out.push_back(static_cast<float>(r.Range(-1000, 1000)));
    Quaternion q = r.RotationUniform();
    out.insert(out.end(), {q.x, q.y, q.z, q.w});
    return out;
  };
  EXPECT_EQ(draw(7), draw(7));
  EXPECT_NE(draw(7), draw(8));

  // The shared source follows the same sequence, and reseeding restarts it.
  Random::Seed(7);
  float first = Random::Value();
  Random::Seed(7);
  EXPECT_EQ(Random::Value(), first);
  EXPECT_EQ(RandomSource(7).Value(), first);

  // A saved state continues exactly where it stood.
  RandomSource a(99);
  a.NextUInt();
  RandomSource b;
  b.SetState(a.GetState());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextUInt(), b.NextUInt());
}

TEST(Random, SequenceForASeedNeverChanges) {
  // Recorded runs and seeded game tests depend on these exact numbers on every machine. A change here
  // means the generator or a mapping changed: every seeded expectation elsewhere changes with it.
  RandomSource r(12345);
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(r.Range(0, 100));
  std::vector<int> expected = {53, 58, 47, 94, 29, 11, 33, 80};
  EXPECT_EQ(ints, expected);
  EXPECT_EQ(r.NextUInt(), 2868233988u);

  // The generator itself is xoshiro128**: its published first outputs from the state (1, 2, 3, 4).
  RandomSource raw;
  raw.SetState({{1, 2, 3, 4}});
  EXPECT_EQ(raw.NextUInt(), 11520u);
  EXPECT_EQ(raw.NextUInt(), 0u);
  EXPECT_EQ(raw.NextUInt(), 5927040u);
}

TEST(Random, IntegerRangeExcludesTheEndAndCoversEveryValue) {
  struct Case {
    int min, maxExclusive;
  } cases[] = {{0, 2}, {1, 5}, {-20, 21}, {70, 111}, {0, 1}, {-3, -1}};
  RandomSource r(1);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
      int v = r.Range(c.min, c.maxExclusive);
      ASSERT_GE(v, c.min) << c.min << ".." << c.maxExclusive;
      ASSERT_LT(v, c.maxExclusive) << c.min << ".." << c.maxExclusive;
      seen.insert(v);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.maxExclusive - c.min) << c.min << ".." << c.maxExclusive;
  }
  // An empty or reversed range gives its start.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  // The widest range does not overflow and reaches both halves.
  bool negative = false, positive = false;
  for (int i = 0; i < 100; ++i) {
    int v = r.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    (v < 0 ? negative : positive) = true;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, FloatsStayInTheirRange) {
  RandomSource r(5);
  float lowest = 1, highest = 0;
  for (int i = 0; i < 100000; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    float f = r.Range(-15.0f, -6.0f);
    ASSERT_GE(f, -15.0f);
    ASSERT_LE(f, -6.0f);
    float reversed = r.Range(1.0f, 0.3f);
    ASSERT_GE(reversed, 0.3f);
    ASSERT_LE(reversed, 1.0f);
  }
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
  EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, PointsAndDirectionsAreUniformInTheirShapes) {
  RandomSource r(11);
  const int n = 40000;
  int circleInner = 0, sphereInner = 0;
  Vector3 directionSum, pointSum;
  float directionYSquared = 0;
  for (int i = 0; i < n; ++i) {
    Vector2 c = r.InsideUnitCircle();
    ASSERT_LE(c.SqrMagnitude(), 1.0f);
    if (c.SqrMagnitude() <= 0.25f) ++circleInner;  // a quarter of the disc's area lies within 0.5

    Vector3 d = r.OnUnitSphere();
    ASSERT_NEAR(d.Magnitude(), 1.0f, 1e-5f);
    directionSum += d;
    directionYSquared += d.y * d.y;

    Vector3 p = r.InsideUnitSphere();
    ASSERT_LE(p.SqrMagnitude(), 1.0f);
    pointSum += p;
    if (p.SqrMagnitude() <= 0.25f) ++sphereInner;  // an eighth of the ball's volume lies within 0.5
  }
  EXPECT_NEAR(circleInner / float(n), 0.25f, 0.01f);
  EXPECT_NEAR(sphereInner / float(n), 0.125f, 0.01f);
  EXPECT_NEAR((directionSum / float(n)).Magnitude(), 0.0f, 0.02f);
  EXPECT_NEAR(directionYSquared / n, 1.0f / 3.0f, 0.01f);
  EXPECT_NEAR((pointSum / float(n)).Magnitude(), 0.0f, 0.02f);
}

TEST(Random, RotationsAreUnitAndUniform) {
  // For rotations uniform over all orientations, each quaternion component squared averages 1/4 and a
  // rotated axis is uniform on the sphere. Random Euler angles, a common mistake, fail both.
  RandomSource r(13);
  const int n = 40000;
  double squares[4] = {};
  Vector3 forwardSum;
  double forwardYSquared = 0;
  for (int i = 0; i < n; ++i) {
    Quaternion q = r.RotationUniform();
    ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    squares[0] += q.x * q.x;
    squares[1] += q.y * q.y;
    squares[2] += q.z * q.z;
    squares[3] += q.w * q.w;
    Vector3 f = q * Vector3::Forward();
    forwardSum += f;
    forwardYSquared += f.y * f.y;
  }
  for (double s : squares) EXPECT_NEAR(s / n, 0.25, 0.01);
  EXPECT_NEAR((forwardSum / float(n)).Magnitude(), 0.0f, 0.02f);
  EXPECT_NEAR(forwardYSquared / n, 1.0 / 3.0, 0.01);
}
