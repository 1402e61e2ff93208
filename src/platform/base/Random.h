#pragma once
// The game's random numbers. One seeded source serves all game code (Random::...); a given seed gives
// the same sequence on every machine and with every compiler and library, because the generator
// (xoshiro128**) and every mapping to floats, ranges and shapes are our own and use only +, -, *, /,
// comparisons and sqrt. Separate streams (an effect that must not disturb the game's sequence) use
// their own RandomSource. Neither is synchronised: use a source from one thread at a time.
#include <cstdint>

#include "platform/base/Math.h"

namespace eng {

class RandomSource {
 public:
  struct State {
    std::uint32_t s[4];
    bool operator==(const State&) const = default;
  };

  explicit RandomSource(std::uint32_t seed = 0) { Seed(seed); }

  void Seed(std::uint32_t seed);
  // The generator's whole state, to continue a sequence later exactly where it stood.
  State GetState() const { return state_; }
  void SetState(const State& state);

  // 32 random bits.
  std::uint32_t NextUInt();
  // In [0, 1], both ends included.
  float Value();
  // In [min, max] (either order).
  float Range(float min, float max);
  // In [min, maxExclusive); min when maxExclusive <= min. Every value is equally likely.
  int Range(int min, int maxExclusive);
  // A point in or on the unit circle, uniform over its area.
  Vector2 InsideUnitCircle();
  // A direction, uniform over the unit sphere.
  Vector3 OnUnitSphere();
  // A point in or on the unit sphere, uniform over its volume.
  Vector3 InsideUnitSphere();
  // A rotation, uniform over all rotations (any axis, any angle).
  Quaternion RotationUniform();

 private:
  State state_{};
};

// The shared source. Unseeded it starts as Seed(0); the application seeds it at start-up.
class Random {
 public:
  static RandomSource& Source();

  static void Seed(std::uint32_t seed) { Source().Seed(seed); }
  static float Value() { return Source().Value(); }
  static float Range(float min, float max) { return Source().Range(min, max); }
  static int Range(int min, int maxExclusive) { return Source().Range(min, maxExclusive); }
  static Vector2 InsideUnitCircle() { return Source().InsideUnitCircle(); }
  static Vector3 OnUnitSphere() { return Source().OnUnitSphere(); }
  static Vector3 InsideUnitSphere() { return Source().InsideUnitSphere(); }
  static Quaternion RotationUniform() { return Source().RotationUniform(); }
};

}  // namespace eng
