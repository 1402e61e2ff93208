#pragma once
// A small anti-aliased rasteriser for the sprite generator: shapes are signed distance functions
// (negative inside, in pixels), filled with a one-pixel soft edge and composited "over".
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sprites {

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
};
Rgba Hex(uint32_t rgb, float alpha = 1.0f);

struct P {
  float x = 0, y = 0;
};

// Distance functions; coordinates in pixels with y down, like the picture.
using Shape = std::function<float(float x, float y)>;
Shape Circle(P c, float r);
Shape Ring(P c, float r, float width);
Shape Box(P min, P max, float radius = 0);
Shape Segment(P a, P b, float halfWidth);
Shape Polygon(std::vector<P> points);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Offset(Shape s, float by);  // grows (positive) or shrinks the shape

class Picture {
 public:
  Picture(int width, int height);
  int width() const { return w_; }
  int height() const { return h_; }
  void Fill(const Shape& shape, Rgba color);
  // Text centred at `c` with the given pixel height (DejaVu Sans Bold when available).
  void Text(const std::string& text, P c, float pixelHeight, Rgba color);
  // A soft dark halo under what is drawn so far, for icons on any background.
  void Outline(float width, Rgba color);
  bool SavePng(const std::string& path) const;

 private:
  void Blend(int x, int y, Rgba c, float coverage);
  int w_, h_;
  std::vector<Rgba> px_;
};

}  // namespace sprites
