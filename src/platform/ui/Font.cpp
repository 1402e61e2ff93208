/*
 * Loads a TrueType font and turns UTF-8 text into positioned glyph quads backed by a cached
 * texture per pixel size. Layout decodes the string, measures glyphs in atlas pixels, splits them
 * into lines, then places each line in the rectangle and converts to layout units. When
 * rasterising, it takes the atlas from AtlasFor and draws only the glyphs that atlas does not hold
 * yet. Atlases are shared by all layouts of the same pixel size, and the least recently used are
 * dropped once the limit is reached.
 */
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/base/Log.h"
#include "platform/render/Texture.h"

namespace eng {

namespace {
constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr size_t kMaxAtlases = 40;
constexpr int kMaxPixelSize = 512;
constexpr int kPadding = 1;

int AtlasSide(int pixelSize) {
  // Doubles until about sixteen glyph sizes fit across, within 256 to 2048: 14 px needs 224 and
  // gets 256, 40 px needs 640 and gets 1024.
  int side = 256;
  while (side < pixelSize * 16 && side < 2048) side *= 2;
  return side;
}

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t'; }
}  // namespace

std::vector<uint32_t> DecodeUtf8(std::string_view s, std::vector<size_t>* offsets) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  if (offsets) offsets->clear();
  size_t i = 0;
  while (i < s.size()) {
    if (offsets) offsets->push_back(i);
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    // The leading bits give the number of continuation bytes; a stray continuation byte or an
    // invalid lead gives -1.
    int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so decoding picks up again at the next byte and one broken
      // sequence may yield several U+FFFD. A string ending in E2 82 gives two.
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
    // bytes. E2 82 AC goes 0x2, 0x82, 0x20AC.
    uint32_t cp = b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    // Surrogates and values above U+10FFFF are not characters, even when the byte pattern is well
    // formed.
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

struct Font::Impl {
  // stbtt_fontinfo points into these bytes instead of copying them, so they must stay unchanged
  // for as long as info is used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  float EmScale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }
};

struct Font::Atlas {
  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // place in the atlas (top-left origin)
    int x0 = 0, y0 = 0;              // bitmap offset from the pen (y down)
  };
  int pixelSize = 0;
  std::shared_ptr<Texture> texture;
  std::unordered_map<int, Glyph> glyphs;  // by glyph index
  int penX = kPadding, penY = kPadding, rowHeight = 0;
  bool warnedFull = false;
};

// Defined here because the unique_ptr members need the complete Impl and Atlas types to destroy
// them.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot read the font file");
  auto font = std::shared_ptr<Font>(new Font());
  font->file_ = file;
  font->impl_ = std::make_unique<Impl>();
  font->impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const unsigned char* d = font->impl_->data.data();
  int offset = stbtt_GetFontOffsetForIndex(d, 0);
  if (font->impl_->data.size() < 12 || offset < 0 || !stbtt_InitFont(&font->impl_->info, d, offset)) {
    throw std::runtime_error(file.string() + ": not a TrueType font");
  }
  stbtt_GetFontVMetrics(&font->impl_->info, &font->impl_->ascent, &font->impl_->descent, &font->impl_->lineGap);
  return font;
}

std::shared_ptr<Font> Font::Default() {
  // If Load throws, the static stays uninitialised and the next call tries again.
  static std::shared_ptr<Font> font = Load(kDefaultFontFile);
  return font;
}

// The result is in the unit of fontSize, so the same function serves pixels and layout units.
float Font::Ascent(float fontSize) const { return static_cast<float>(impl_->ascent) * impl_->EmScale(fontSize); }
float Font::Descent(float fontSize) const { return static_cast<float>(impl_->descent) * impl_->EmScale(fontSize); }
float Font::LineHeight(float fontSize) const {
  // Descent is negative, so subtracting it adds the part below the baseline.
  return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->EmScale(fontSize);
}

Font::Atlas& Font::AtlasFor(int pixelSize) {
  // Moves the size to the front of the recency list on hits and misses alike, so the back is the
  // size unused for longest.
  recent_.remove(pixelSize);
  recent_.push_front(pixelSize);
  auto it = atlases_.find(pixelSize);
  if (it != atlases_.end()) return *it->second;
  while (atlases_.size() >= kMaxAtlases && !recent_.empty()) {
    // Erasing drops only the font's reference; a TextLayout that still holds the texture keeps it
    // alive.
    atlases_.erase(recent_.back());
    recent_.pop_back();
  }
  auto atlas = std::make_unique<Atlas>();
  atlas->pixelSize = pixelSize;
  int side = AtlasSide(pixelSize);
  Image img;
  img.width = img.height = side;
  img.pixels.assign(static_cast<size_t>(side) * side * 4, 255);
  // Texels start white with zero alpha, so filtering at a glyph's edge changes the coverage and
  // not the colour.
  for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 0;
  atlas->texture = std::make_shared<Texture>(std::move(img));
  atlas->texture->name = file_.stem().string() + " " + std::to_string(pixelSize) + "px";
  atlas->texture->wrapMode = WrapMode::Clamp;
  Atlas& ref = *atlas;
  atlases_.emplace(pixelSize, std::move(atlas));
  return ref;
}

TextLayout Font::Layout(std::string_view utf8, const TextSettings& s, bool rasterise) {
  TextLayout out;
  const stbtt_fontinfo* info = &impl_->info;
  float pixelScale = s.pixelScale > 0 ? s.pixelScale : 1.0f;
  // Rounding to whole pixels changes the effective size slightly: 15 units at scale 1.25 is 18.75,
  // so 19 px, and em becomes 19 * 0.8 = 15.2 units.
  int pixelSize = std::clamp(static_cast<int>(std::lround(s.fontSize * pixelScale)), 1, kMaxPixelSize);
  out.pixelSize = pixelSize;
  if (s.fontSize <= 0) return out;
  float scale = impl_->EmScale(static_cast<float>(pixelSize));  // font units to atlas pixels
  // One atlas pixel is one screen pixel; the size in layout units is the rounded pixel size.
  float k = 1.0f / pixelScale;
  float em = static_cast<float>(pixelSize) * k;

  std::vector<size_t> offsets;
  std::vector<uint32_t> cps = DecodeUtf8(utf8, &offsets);
  std::vector<int> glyphs(cps.size());
  std::vector<float> advance(cps.size());  // pixels, kerning with the previous glyph included
  for (size_t i = 0; i < cps.size(); ++i) {
    glyphs[i] = stbtt_FindGlyphIndex(info, static_cast<int>(cps[i]));
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info, glyphs[i], &adv, &lsb);
    // This is the plain advance in atlas pixels. Kerning comes from kern(i), because it is left
    // out for the first glyph of a line, which is known only after wrapping.
    advance[i] = static_cast<float>(adv) * scale;
  }
  auto kern = [&](size_t i) -> float {
    if (i == 0 || cps[i - 1] == '\n') return 0.0f;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(info, glyphs[i - 1], glyphs[i])) * scale;
  };

  // Lines as ranges of code points [begin, end).
  struct Range {
    size_t begin, end;
    float width;
  };
  std::vector<Range> ranges;
  // Wrapping is measured in atlas pixels like the advances, so the width is converted; 0 means no
  // wrapping.
  float maxWidth = s.wrap && s.rect.width > 0 ? s.rect.width / k : 0.0f;
  size_t begin = 0;
  // The <= matters: empty text still gives one empty line, and text ending in a line break gives
  // an empty last line.
  while (begin <= cps.size()) {
    float pen = 0, widthAtEnd = 0;
    size_t i = begin, lastSpace = SIZE_MAX;
    float widthBeforeSpace = 0;
    bool broke = false;
    for (; i < cps.size(); ++i) {
      uint32_t c = cps[i];
      if (c == '\n') break;
      if (c == '\r') continue;
      float step = (i > begin ? kern(i) : 0.0f) + advance[i];
      if (IsSpace(c)) {
        lastSpace = i;
        widthBeforeSpace = widthAtEnd;
      } else if (maxWidth > 0 && pen + step > maxWidth + 0.01f && lastSpace != SIZE_MAX) {
        ranges.push_back({begin, lastSpace, widthBeforeSpace});
        // The space at the break belongs to neither line. With letters of 20, a space of 10 and a
        // limit of 100, "aaa bbb" passes the limit at the second b (110), so the first line is
        // "aaa" with width 60 and the next starts at the first b.
        begin = lastSpace + 1;
        broke = true;
        break;
      }
      pen += step;
      if (!IsSpace(c)) widthAtEnd = pen;
    }
    if (broke) continue;
    ranges.push_back({begin, i, widthAtEnd});
    if (i >= cps.size()) break;
    begin = i + 1;  // past the line break
  }

  float ascent = Ascent(em), descent = Descent(em);
  float lineHeight = LineHeight(em) * s.lineSpacing;
  float n = static_cast<float>(ranges.size());
  out.height = (ascent - descent) + (n - 1) * lineHeight;
  float top;
  // Relies on TextAnchor listing three columns per row, top row first: MiddleRight is 5, giving v
  // = 1 and h = 2.
  int v = static_cast<int>(s.alignment) / 3, h = static_cast<int>(s.alignment) % 3;
  if (v == 0) {
    top = s.rect.y + s.rect.height;
  } else if (v == 1) {
    top = s.rect.y + s.rect.height * 0.5f + out.height * 0.5f;
  } else {
    top = s.rect.y + out.height;
  }

  Atlas* atlas = rasterise ? &AtlasFor(pixelSize) : nullptr;
  bool atlasChanged = false;
  std::vector<unsigned char> bitmap;
  for (size_t li = 0; li < ranges.size(); ++li) {
    const Range& r = ranges[li];
    TextLine line;
    // An empty last line begins one past the final code point, where offsets has no entry, so the
    // string's length stands in.
    line.begin = r.begin < offsets.size() ? offsets[r.begin] : utf8.size();
    line.end = r.end < offsets.size() ? offsets[r.end] : utf8.size();
    line.width = r.width * k;
    line.baseline = top - ascent - static_cast<float>(li) * lineHeight;
    out.width = std::max(out.width, line.width);
    float x0 = h == 0   ? s.rect.x
               : h == 1 ? s.rect.x + (s.rect.width - line.width) * 0.5f
                        : s.rect.x + s.rect.width - line.width;
    float pen = 0;
    for (size_t i = r.begin; i < r.end; ++i) {
      if (cps[i] == '\r') continue;
      if (i > r.begin) pen += kern(i);
      int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
      stbtt_GetGlyphBitmapBox(info, glyphs[i], scale, scale, &bx0, &by0, &bx1, &by1);
      // Only the drawn position is rounded, so bitmaps keep whole-pixel spacing within the line;
      // pen stays fractional and the rounding does not add up.
      float px = std::round(pen);
      if (bx1 > bx0 && by1 > by0) {
        GlyphQuad q;
        q.codepoint = cps[i];
        q.line = static_cast<int>(li);
        // stb's box has y pointing down and layout has y up, so its bottom edge by1 gives the
        // quad's minimum.
        q.min = {x0 + (px + static_cast<float>(bx0)) * k, line.baseline - static_cast<float>(by1) * k};
        q.max = {x0 + (px + static_cast<float>(bx1)) * k, line.baseline - static_cast<float>(by0) * k};
        if (atlas) {
          auto it = atlas->glyphs.find(glyphs[i]);
          if (it == atlas->glyphs.end()) {
            Atlas::Glyph g;
            g.w = bx1 - bx0;
            g.h = by1 - by0;
            g.x0 = bx0;
            g.y0 = by0;
            int side = atlas->texture->width();
            // Glyphs fill the atlas in rows, each as tall as its tallest glyph. At side 256, penX
            // 240 and a width of 20 need 261, so a new row starts.
            if (atlas->penX + g.w + kPadding > side) {
              atlas->penX = kPadding;
              atlas->penY += atlas->rowHeight + kPadding;
              atlas->rowHeight = 0;
            }
            if (atlas->penY + g.h + kPadding > side) {
              // Full: start over; texts drawn this frame before now may show wrong glyphs once.
              if (!atlas->warnedFull) Log::Warning("Glyph atlas " + atlas->texture->name + " is full; clearing it");
              atlas->warnedFull = true;
              atlas->glyphs.clear();
              atlas->penX = atlas->penY = kPadding;
              atlas->rowHeight = 0;
            }
            g.x = atlas->penX;
            g.y = atlas->penY;
            if (g.w + 2 * kPadding <= side && g.h + 2 * kPadding <= side) {
              bitmap.assign(static_cast<size_t>(g.w) * g.h, 0);
              stbtt_MakeGlyphBitmap(info, bitmap.data(), g.w, g.h, g.w, scale, scale, glyphs[i]);
              for (int yy = 0; yy < g.h; ++yy) {
                for (int xx = 0; xx < g.w; ++xx) {
                  float a = static_cast<float>(bitmap[static_cast<size_t>(yy) * g.w + xx]) / 255.0f;
                  atlas->texture->SetPixel(g.x + xx, g.y + yy, Color(1, 1, 1, a));
                }
              }
              atlas->penX += g.w + kPadding;
              atlas->rowHeight = std::max(atlas->rowHeight, g.h);
              atlasChanged = true;
            }
            it = atlas->glyphs.emplace(glyphs[i], g).first;
          }
          const Atlas::Glyph& g = it->second;
          float side = static_cast<float>(atlas->texture->width());
          // Atlas rows count from the top, so the quad's lower corner takes the larger v: a 10 by
          // 12 glyph at (1, 1) has v 13/side at uvMin and 1/side at uvMax.
          q.uvMin = {static_cast<float>(g.x) / side, static_cast<float>(g.y + g.h) / side};
          q.uvMax = {static_cast<float>(g.x + g.w) / side, static_cast<float>(g.y) / side};
        }
        out.quads.push_back(q);
      }
      pen += advance[i];
    }
    out.lines.push_back(line);
  }
  if (atlas) {
    // Applied once after the last glyph is written, and skipped when every glyph was already
    // cached.
    if (atlasChanged) atlas->texture->Apply();
    out.atlas = atlas->texture;
  }
  return out;
}

}  // namespace eng
