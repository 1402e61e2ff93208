/*
 * Draws small pictures from distance functions and saves them as PNG. A shape is a function giving
 * the signed distance in pixels from a point to its edge, negative inside; the makers and
 * combinators capture their inputs by value, so shapes can be nested and reused freely. Fill
 * samples a shape at each pixel centre, turns the distance into soft coverage and passes it to
 * Blend, which Text uses for its glyphs too. Outline works from the alpha drawn so far, so it
 * belongs after the parts it should surround. Colours are kept unmultiplied by alpha throughout,
 * as PNG expects.
 */
#include "Raster.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace sprites {

namespace {
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Reads the font once, on first use, and keeps it for the whole run, since stb_truetype reads
// glyphs straight from these bytes. The first file that opens wins; with neither present the
// result is empty and Text draws nothing.
const std::vector<unsigned char>& FontData() {
  static std::vector<unsigned char> data = [] {
    std::vector<unsigned char> d;
    for (const char* f :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
      std::ifstream in(f, std::ios::binary);
      if (in) {
        d.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        break;
      }
    }
    return d;
  }();
  return data;
}
}  // namespace

// Takes 0xRRGGBB: 0xFF8000 gives 1, about 0.5 and 0. Bits above the lowest 24 are ignored, as
// alpha comes separately.
Rgba Hex(uint32_t rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
          static_cast<float>(rgb & 255) / 255.0f, alpha};
}

Shape Circle(P c, float r) {
  return [=](float x, float y) { return Length(x - c.x, y - c.y) - r; };
}

// The radius runs to the middle of the band: r 10 and width 4 cover 8 to 12.
Shape Ring(P c, float r, float width) {
  return [=](float x, float y) { return std::fabs(Length(x - c.x, y - c.y) - r) - width * 0.5f; };
}

// The box is shrunk by the radius and the distance then reduced by the same amount, which rounds
// the corners but leaves the sides at min and max. For 0 to 10 with radius 2, the point (10, 5)
// gives 2 - 2 = 0, right on the edge. The radius should not exceed half the shorter side.
Shape Box(P min, P max, float radius) {
  return [=](float x, float y) {
    float cx = (min.x + max.x) * 0.5f, cy = (min.y + max.y) * 0.5f;
    float hx = (max.x - min.x) * 0.5f - radius, hy = (max.y - min.y) * 0.5f - radius;
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Shape Segment(P a, P b, float halfWidth) {
  return [=](float x, float y) {
    float px = x - a.x, py = y - a.y, bx = b.x - a.x, by = b.y - a.y;
    float len2 = bx * bx + by * by;
    // Clamping to the nearest point between the ends gives round caps. If a and b coincide, t
    // stays 0 and the shape is a circle.
    float t = len2 > 0 ? Clamp01((px * bx + py * by) / len2) : 0;
    return Length(px - bx * t, py - by * t) - halfWidth;
  };
}

// The size is the distance to the nearest edge, and the sign comes from counting the edges crossed
// by a ray towards positive x. Either winding works, and areas covered twice count as outside. An
// empty list gives a huge positive distance, so nothing is drawn.
Shape Polygon(std::vector<P> v) {
  return [v](float x, float y) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
      float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
      float wx = x - v[i].x, wy = y - v[i].y;
      float len2 = ex * ex + ey * ey;
      float t = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0;
      d = std::min(d, Length(wx - ex * t, wy - ey * t));
      // The first test is true just when the ends lie on different sides of y, so a level edge is
      // skipped before the division by its height, and a corner shared by two edges is not counted
      // twice.
      if (((v[i].y > y) != (v[j].y > y)) && (x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x))
        inside = !inside;
    }
    return inside ? -d : d;
  };
}

Shape Union(Shape a, Shape b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

// Inside means inside a and outside b: with a at -5 and b at -2 the result is 2, so the point is
// cut away.
Shape Subtract(Shape a, Shape b) {
  return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

// Positive values grow the shape: a circle of radius 10 offset by 3 becomes one of 13.
Shape Offset(Shape s, float by) {
  return [=](float x, float y) { return s(x, y) - by; };
}

Picture::Picture(int width, int height)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * height, Rgba{1, 1, 1, 0}) {}

// Lays c over the pixel and divides by the combined alpha to get an unmultiplied colour back.
// Half-clear red over opaque white gives (1, 0.5, 0.5) at alpha 1. Coordinates are not checked, so
// callers must stay inside the picture.
void Picture::Blend(int x, int y, Rgba c, float coverage) {
  float a = c.a * coverage;
  if (a <= 0) return;
  Rgba& d = px_[static_cast<size_t>(y) * w_ + x];
  float out = a + d.a * (1 - a);
  if (out <= 0) return;
  d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
  d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
  d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
  d.a = out;
}

void Picture::Fill(const Shape& shape, Rgba color) {
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      float d = shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // Makes a soft edge one pixel wide: coverage is 1 from half a pixel inside, 0.5 on the edge
      // and 0 from half a pixel outside.
      Blend(x, y, color, Clamp01(0.5f - d));
    }
  }
}

// The grown alpha goes into its own buffer, because writing it back while scanning would let the
// outline grow from itself. The cost rises with the square of the width.
void Picture::Outline(float width, Rgba color) {
  // Grow the current alpha by `width` pixels (a max filter over a disc) and put it underneath.
  std::vector<float> grown(px_.size(), 0);
  int r = static_cast<int>(std::ceil(width));
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      float best = 0;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
          // Softens the rim of the disc: with width 2, a neighbour 1 pixel away counts fully and
          // one 2 pixels away by half.
          float fall = Clamp01(width + 0.5f - Length(static_cast<float>(dx), static_cast<float>(dy)));
          best = std::max(best, px_[static_cast<size_t>(sy) * w_ + sx].a * fall);
        }
      }
      grown[static_cast<size_t>(y) * w_ + x] = best;
    }
  }
  for (size_t i = 0; i < px_.size(); ++i) {
    Rgba top = px_[i];
    // Half-clear pixels inside the drawing get the outline colour behind them too, while opaque
    // ones keep their look.
    Rgba under{color.r, color.g, color.b, color.a * grown[i]};
    float out = top.a + under.a * (1 - top.a);
    if (out > 0) {
      px_[i] = {(top.r * top.a + under.r * under.a * (1 - top.a)) / out,
                (top.g * top.a + under.g * under.a * (1 - top.a)) / out,
                (top.b * top.a + under.b * under.a * (1 - top.a)) / out, out};
    }
  }
}

// Centres one line of text on c. The measuring loop and the drawing loop must add the same
// advances and kerning, or the text drifts off centre.
void Picture::Text(const std::string& text, P c, float pixelHeight, Rgba color) {
  const auto& data = FontData();
  if (data.empty()) return;
  stbtt_fontinfo font;
  if (!stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) return;
  float scale = stbtt_ScaleForPixelHeight(&font, pixelHeight);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  // Measure, then draw centred; ASCII only.
  float width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&font, text[i], &adv, &lsb);
    width += static_cast<float>(adv) * scale;
    if (i + 1 < text.size())
      width += static_cast<float>(stbtt_GetCodepointKernAdvance(&font, text[i], text[i + 1])) * scale;
  }
  float pen = c.x - width * 0.5f;
  // descent is negative, so this centres the span from ascent to descent. Scaled values of 15 and
  // -5 put the baseline 5 below c.y, and the text reaches from 10 above to 10 below.
  float baseline = c.y + (static_cast<float>(ascent + descent) * scale) * 0.5f;
  for (size_t i = 0; i < text.size(); ++i) {
    int x0, y0, x1, y1;
    // The fraction of the pen position is drawn into the glyph and the whole part places the
    // bitmap: at 12.3 the glyph is shifted by 0.3 and set from column 12. This keeps the spacing
    // even at small sizes.
    float shift = pen - std::floor(pen);
    stbtt_GetCodepointBitmapBoxSubpixel(&font, text[i], scale, scale, shift, 0, &x0, &y0, &x1, &y1);
    int gw = x1 - x0, gh = y1 - y0;
    // A space has an empty box, so it just moves the pen.
    if (gw > 0 && gh > 0) {
      std::vector<unsigned char> bmp(static_cast<size_t>(gw) * gh);
      stbtt_MakeCodepointBitmapSubpixel(&font, bmp.data(), gw, gh, gw, scale, scale, shift, 0, text[i]);
      int ox = static_cast<int>(std::floor(pen)) + x0, oy = static_cast<int>(std::round(baseline)) + y0;
      for (int y = 0; y < gh; ++y) {
        for (int x = 0; x < gw; ++x) {
          int px = ox + x, py = oy + y;
          // Cuts off glyphs at the border, which Blend does not do itself.
          if (px < 0 || py < 0 || px >= w_ || py >= h_) continue;
          Blend(px, py, color, static_cast<float>(bmp[static_cast<size_t>(y) * gw + x]) / 255.0f);
        }
      }
    }
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&font, text[i], &adv, &lsb);
    pen += static_cast<float>(adv) * scale;
    if (i + 1 < text.size())
      pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&font, text[i], text[i + 1])) * scale;
  }
}

// Rounds each channel to 8 bits after clamping, so 0.5 becomes 128. Returns false if the file
// could not be written.
bool Picture::SavePng(const std::string& path) const {
  std::vector<unsigned char> bytes(px_.size() * 4);
  for (size_t i = 0; i < px_.size(); ++i) {
    const Rgba& p = px_[i];
    bytes[i * 4 + 0] = static_cast<unsigned char>(std::lround(Clamp01(p.r) * 255));
    bytes[i * 4 + 1] = static_cast<unsigned char>(std::lround(Clamp01(p.g) * 255));
    bytes[i * 4 + 2] = static_cast<unsigned char>(std::lround(Clamp01(p.b) * 255));
    bytes[i * 4 + 3] = static_cast<unsigned char>(std::lround(Clamp01(p.a) * 255));
  }
  return stbi_write_png(path.c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
}

}  // namespace sprites
