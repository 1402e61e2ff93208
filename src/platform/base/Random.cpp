#include "platform/base/Random.h"

namespace eng {
namespace {

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Spreads a 32-bit seed over the 128-bit state; neighbouring seeds give unrelated sequences.
std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// [-1, 1] from 24 random bits, exact in float.
float Signed(RandomSource& r) { return r.Value() * 2.0f - 1.0f; }

}  // namespace

void RandomSource::Seed(std::uint32_t seed) {
  std::uint64_t x = seed;
  std::uint64_t a = SplitMix64(x), b = SplitMix64(x);
  state_ = {{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(b),
             static_cast<std::uint32_t>(b >> 32)}};
  // An all-zero state would only ever give zeros.
  if (state_ == State{}) state_.s[0] = 1;
}

void RandomSource::SetState(const State& state) {
  state_ = state;
  if (state_ == State{}) state_.s[0] = 1;
}

std::uint32_t RandomSource::NextUInt() {
  std::uint32_t* s = state_.s;
  std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

float RandomSource::Value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1 itself. A division, not a
  // multiplication by the reciprocal, so that 1 comes out exactly and never more.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomSource::Range(float min, float max) {
  float lo = std::min(min, max), hi = std::max(min, max);
  float v = min + (max - min) * Value();
  return mathf::Clamp(v, lo, hi);  // rounding must not step outside the range
}

int RandomSource::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Multiply-and-shift with rejection of the few low products that would favour some values.
  std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < span) {
    std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextUInt()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

Vector2 RandomSource::InsideUnitCircle() {
  // Rejection from the square: uniform, and free of sin/cos, whose last bits differ between libraries.
  for (;;) {
    Vector2 p{Signed(*this), Signed(*this)};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 RandomSource::OnUnitSphere() {
  // Marsaglia (1972): from a uniform point (u, v) in the disc with s = u² + v².
  for (;;) {
    float u = Signed(*this), v = Signed(*this);
    float s = u * u + v * v;
    if (s >= 1.0f) continue;
    float k = 2.0f * std::sqrt(1.0f - s);
    return Vector3{u * k, v * k, 1.0f - 2.0f * s}.Normalized();
  }
}

Vector3 RandomSource::InsideUnitSphere() {
  for (;;) {
    Vector3 p{Signed(*this), Signed(*this), Signed(*this)};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

Quaternion RandomSource::RotationUniform() {
  // Marsaglia's point on the 4D sphere: two disc points, the second scaled so the four add up to one.
  // Uniform on the sphere of unit quaternions is uniform over rotations.
  float x1, y1, s1, x2, y2, s2;
  do {
    x1 = Signed(*this);
    y1 = Signed(*this);
    s1 = x1 * x1 + y1 * y1;
  } while (s1 >= 1.0f);
  do {
    x2 = Signed(*this);
    y2 = Signed(*this);
    s2 = x2 * x2 + y2 * y2;
  } while (s2 >= 1.0f || s2 <= 1e-12f);
  float k = std::sqrt((1.0f - s1) / s2);
  return Quaternion{x1, y1, x2 * k, y2 * k}.Normalized();
}

RandomSource& Random::Source() {
  static RandomSource source(0);
  return source;
}

}  // namespace eng
