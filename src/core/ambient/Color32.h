#pragma once
// A colour of four 8-bit channels, as the game keeps its lighting styles. Converting from a float
// colour rounds to the nearest step and clamps to 0..255.
#include <cmath>
#include <cstdint>

#include "platform/base/Math.h"

namespace tolvar {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
      : r(r_), g(g_), b(b_), a(a_) {}

  static std::uint8_t Channel(float v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
  }
  static Color32 From(eng::Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
  eng::Color ToColor() const { return eng::Color::FromBytes(r, g, b, a); }

  constexpr bool operator==(const Color32&) const = default;
};

}  // namespace tolvar
