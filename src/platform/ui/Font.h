#pragma once
// Text with stb_truetype: a font file, its glyphs rasterised per pixel size into atlases (white with
// the coverage in alpha), kerning, UTF-8. Text is laid out at the pixel size it will have on screen,
// so it stays sharp at every canvas and element scale; each size keeps its own atlas.
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Math.h"

namespace eng {

class Texture;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct TextSettings {
  float fontSize = 14;  // em size in layout units
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;  // multiple of the font's line height
  bool wrap = true;          // break lines at spaces to fit the rectangle's width
  Rect rect{0, 0, 0, 0};     // layout rectangle (y up)
  float pixelScale = 1.0f;   // screen pixels per layout unit
};

struct GlyphQuad {
  Vector2 min, max;      // layout units, y up
  Vector2 uvMin, uvMax;  // uvMin at `min`
  uint32_t codepoint = 0;
  int line = 0;
};

struct TextLine {
  size_t begin = 0, end = 0;  // byte range of the line in the string (without the break)
  float width = 0;            // layout units
  float baseline = 0;         // y of the baseline
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  std::vector<TextLine> lines;
  float width = 0;    // widest line
  float height = 0;   // from the first line's ascent to the last line's descent
  int pixelSize = 0;  // size the glyphs were rasterised at
  std::shared_ptr<Texture> atlas;
};

// Decodes UTF-8; broken sequences read as U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text, std::vector<size_t>* byteOffsets = nullptr);

class Font {
 public:
  // Throws std::runtime_error naming the file when it cannot be read or is not a font.
  static std::shared_ptr<Font> Load(const std::filesystem::path& file);
  // DejaVu Sans, loaded once.
  static std::shared_ptr<Font> Default();
  ~Font();

  const std::filesystem::path& file() const { return file_; }
  // Lays out the text. With `rasterise` the glyphs are put into the atlas of the pixel size and the
  // quads get texture coordinates; without it only positions and sizes are computed.
  TextLayout Layout(std::string_view utf8, const TextSettings& settings, bool rasterise = true);
  // Line height for an em size (layout units).
  float LineHeight(float fontSize) const;
  float Ascent(float fontSize) const;
  float Descent(float fontSize) const;  // negative
  // Number of pixel sizes with an atlas now.
  size_t atlasCount() const { return atlases_.size(); }

 private:
  struct Impl;
  struct Atlas;
  Font() = default;
  Atlas& AtlasFor(int pixelSize);
  std::filesystem::path file_;
  std::unique_ptr<Impl> impl_;
  std::unordered_map<int, std::unique_ptr<Atlas>> atlases_;
  std::list<int> recent_;  // pixel sizes, most recently used first
};

}  // namespace eng
