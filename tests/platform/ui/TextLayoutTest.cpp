#include <gtest/gtest.h>

#include "platform/render/Texture.h"
#include "platform/ui/Font.h"

using namespace eng;

namespace {

TextLayout Lay(const std::string& text, TextAnchor alignment, Rect rect, bool wrap = true, float size = 20) {
  TextSettings s;
  s.fontSize = size;
  s.alignment = alignment;
  s.rect = rect;
  s.wrap = wrap;
  return Font::Default()->Layout(text, s, false);
}

std::string LineText(const std::string& text, const TextLine& line) {
  return text.substr(line.begin, line.end - line.begin);
}

}  // namespace

TEST(TextLayout, LineBreaksAndWordWrap) {
  std::string text = "Mission complete\nScore 1,200\n\nCash";
  TextLayout l = Lay(text, TextAnchor::UpperLeft, {0, 0, 1000, 200});
  ASSERT_EQ(l.lines.size(), 4u);
  EXPECT_EQ(LineText(text, l.lines[0]), "Mission complete");
  EXPECT_EQ(LineText(text, l.lines[1]), "Score 1,200");
  EXPECT_EQ(LineText(text, l.lines[2]), "");
  EXPECT_EQ(LineText(text, l.lines[3]), "Cash");
  float lineHeight = Font::Default()->LineHeight(20);
  EXPECT_NEAR(l.lines[0].baseline - l.lines[1].baseline, lineHeight, 1e-3f);

  // A narrow rectangle wraps at spaces; a word longer than the width stays whole on its line.
  std::string words = "one two three fourfivesixseven";
  TextLayout w = Lay(words, TextAnchor::UpperLeft, {0, 0, 90, 200});
  ASSERT_EQ(w.lines.size(), 3u);
  EXPECT_EQ(LineText(words, w.lines[0]), "one two");
  EXPECT_EQ(LineText(words, w.lines[1]), "three");
  EXPECT_EQ(LineText(words, w.lines[2]), "fourfivesixseven");
  EXPECT_LE(w.lines[0].width, 90.0f);
  EXPECT_GT(w.lines[2].width, 90.0f);
  EXPECT_EQ(Lay(words, TextAnchor::UpperLeft, {0, 0, 90, 200}, false).lines.size(), 1u);
}

TEST(TextLayout, AlignmentPlacesLinesInTheRectangle) {
  Rect r{-100, -50, 200, 100};
  struct Case {
    TextAnchor anchor;
    int h;  // -1 left, 0 centre, 1 right
    int v;  // 1 top, 0 middle, -1 bottom
  } cases[] = {
      {TextAnchor::UpperLeft, -1, 1},  {TextAnchor::UpperCenter, 0, 1},  {TextAnchor::UpperRight, 1, 1},
      {TextAnchor::MiddleLeft, -1, 0}, {TextAnchor::MiddleCenter, 0, 0}, {TextAnchor::MiddleRight, 1, 0},
      {TextAnchor::LowerLeft, -1, -1}, {TextAnchor::LowerCenter, 0, -1}, {TextAnchor::LowerRight, 1, -1},
  };
  const Font& font = *Font::Default();
  for (const Case& c : cases) {
    TextLayout l = Lay("GO\nGET READY !", c.anchor, r);
    ASSERT_EQ(l.lines.size(), 2u);
    const TextLine& wide = l.lines[1];
    float left = c.h < 0 ? r.x : c.h == 0 ? -wide.width / 2 : r.x + r.width - wide.width;
    // The glyphs of the wide line start at the line's left edge (within the first glyph's bearing).
    float firstGlyph = 1e9f;
    for (const GlyphQuad& q : l.quads) {
      if (q.line == 1) firstGlyph = std::min(firstGlyph, q.min.x);
    }
    EXPECT_NEAR(firstGlyph, left, 3.0f) << "alignment " << static_cast<int>(c.anchor);
    float top = l.lines[0].baseline + font.Ascent(20);
    float bottom = l.lines[1].baseline + font.Descent(20);
    float wantTop = c.v > 0 ? r.y + r.height : c.v == 0 ? l.height / 2 : r.y + l.height;
    EXPECT_NEAR(top, wantTop, 1e-3f) << "alignment " << static_cast<int>(c.anchor);
    EXPECT_NEAR(top - bottom, l.height, 1e-3f);
  }
}

TEST(TextLayout, KerningUtf8AndSharpnessAtScale) {
  TextSettings s;
  s.fontSize = 40;
  s.wrap = false;
  auto width = [&](const std::string& t) { return Font::Default()->Layout(t, s, false).width; };
  EXPECT_LT(width("AV"), width("A") + width("V") - 1.0f);  // the pair is kerned closer

  // "é" is two bytes, "€" three: one glyph each; a broken byte shows as one replacement glyph.
  std::vector<uint32_t> cps = DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xFFz");
  EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0xFFFD, 'z'}));
  TextLayout l = Font::Default()->Layout("\xC3\xA9t\xC3\xA9", s, false);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0].end, 5u);

  // At twice the screen scale the glyphs are rasterised at twice the size, not stretched.
  s.pixelScale = 2.0f;
  TextLayout big = Font::Default()->Layout("A", s, true);
  EXPECT_EQ(big.pixelSize, 80);
  ASSERT_EQ(big.quads.size(), 1u);
  float texels = (big.quads[0].uvMax.x - big.quads[0].uvMin.x) * static_cast<float>(big.atlas->width());
  EXPECT_NEAR(texels, (big.quads[0].max.x - big.quads[0].min.x) * 2.0f, 0.01f);  // one texel per pixel
}
