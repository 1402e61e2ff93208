// The shirt patterns: 64 × 64 tiles drawn from a hash noise that repeats across the tile's edges, so
// the boxes' faces meet without seams. Each kind has its own colour and pattern, distinct at a glance.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "FigureGenerator.h"

namespace figures {

namespace {

constexpr int kSize = 64;

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb Hex(uint32_t v) {
  return {static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
          static_cast<float>(v & 255) / 255.0f};
}

float Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Smooth noise with `cells` cells across the tile, wrapping at the edges.
float Noise(float u, float v, int cells, uint32_t seed) {
  float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int i, int j) { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Distance from (u, v) to the nearest point of a wrapping grid of `n` × `n` spots, jittered by the seed.
float SpotDistance(float u, float v, int n, uint32_t seed) {
  float best = 10.0f;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      float cx = (static_cast<float>(i) + 0.2f + 0.6f * Hash(i, j, seed)) / static_cast<float>(n);
      float cy = (static_cast<float>(j) + 0.2f + 0.6f * Hash(j, i, seed + 7)) / static_cast<float>(n);
      float dx = std::abs(u - cx), dy = std::abs(v - cy);
      dx = std::min(dx, 1.0f - dx);
      dy = std::min(dy, 1.0f - dy);
      best = std::min(best, std::sqrt(dx * dx + dy * dy));
    }
  }
  return best;
}

Rgb Shirt(const std::string& kind, float u, float v) {
  float weave = 0.94f + 0.06f * Hash(static_cast<int>(u * kSize), static_cast<int>(v * kSize), 3);
  if (kind == "SkinTommy") {  // turquoise with white and yellow flowers
    Rgb base = Hex(0x1FA5A8);
    float d = SpotDistance(u, v, 4, 11);
    float d2 = SpotDistance(u + 0.125f, v + 0.125f, 4, 23);
    if (d < 0.035f) return Hex(0xF4D03F);
    if (d < 0.075f) return Scale(Hex(0xF7F3E8), weave);
    if (d2 < 0.045f) return Scale(Hex(0xE8705A), weave);
    return Scale(base, weave);
  }
  if (kind == "SkinSonny") {  // pale pink linen with fine vertical lines
    Rgb base = Hex(0xF2B8C6);
    bool line = static_cast<int>(u * kSize) % 8 == 0;
    return Scale(line ? Hex(0xD98CA0) : base, weave);
  }
  if (kind == "SkinArnold") {  // woodland camouflage
    float n1 = Noise(u, v, 4, 5) * 0.65f + Noise(u, v, 8, 9) * 0.35f;
    float n2 = Noise(u, v, 4, 17) * 0.65f + Noise(u, v, 8, 19) * 0.35f;
    Rgb c = Hex(0x6B7F3A);
    if (n1 > 0.58f) c = Hex(0x4A3A22);
    if (n2 > 0.62f) c = Hex(0x20281A);
    if (n1 < 0.3f) c = Hex(0x9A9A5C);
    return Scale(c, weave);
  }
  if (kind == "SkinBruce") {  // a grubby white vest
    Rgb base = Hex(0xE8E4D8);
    float grime = Noise(u, v, 4, 31) * 0.6f + Noise(u, v, 16, 37) * 0.4f;
    Rgb c = grime > 0.62f ? Mix(base, Hex(0x8A6E4B), std::min(1.0f, (grime - 0.62f) * 4.0f)) : base;
    return Scale(c, weave);
  }
  // The default: an olive field shirt with darker seams and a pocket flap band.
  Rgb base = Hex(0x566B2F);
  float tone = 0.9f + 0.1f * Noise(u, v, 8, 41);
  bool seam = static_cast<int>(v * kSize) % 32 == 0 || static_cast<int>(u * kSize) % 32 == 0;
  return Scale(seam ? Hex(0x34421C) : base, tone * weave);
}

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

const std::vector<std::string>& SkinKinds() {
  static const std::vector<std::string> kinds = {"Default", "SkinTommy", "SkinSonny", "SkinArnold", "SkinBruce"};
  return kinds;
}

std::string ShirtTexturePng(const std::string& kind) {
  std::vector<unsigned char> rgb(static_cast<size_t>(kSize) * kSize * 3);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      Rgb c = Shirt(kind, (static_cast<float>(x) + 0.5f) / kSize, (static_cast<float>(y) + 0.5f) / kSize);
      unsigned char* p = &rgb[(static_cast<size_t>(y) * kSize + x) * 3];
      p[0] = static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
      p[1] = static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
      p[2] = static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
    }
  }
  std::string png;
  stbi_write_png_to_func(&Append, &png, kSize, kSize, 3, rgb.data(), kSize * 3);
  return png;
}

}  // namespace figures
