/*
 * Lays out strings with a lazily loaded font and turns the glyphs into mesh quads, and gives
 * meshes a shadow. Measuring and drawing share Settings and font(), but only PopulateMesh asks for
 * glyph images and takes over the atlas that mainTexture returns.
 */
#include "platform/ui/Text.h"

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"

namespace eng {

void Text::SetFontPath(const std::string& path) {
  fontPath_ = path;
  loadedFont_.clear();
  font_.reset();
}

// loadedFont_ is set before loading, so a path that fails is logged once and then keeps the
// default font instead of being retried on each call. Comparing the paths also catches a change of
// fontPath_ that bypassed SetFontPath.
std::shared_ptr<Font> Text::font() const {
  if (!font_ || loadedFont_ != fontPath_) {
    loadedFont_ = fontPath_;
    font_.reset();
    if (!fontPath_.empty()) {
      try {
        font_ = Font::Load(engine().resources().root() / fontPath_);
      } catch (const std::exception& e) {
        Log::Error(std::string(e.what()) + " (text '" + name() + "'); using the default font");
      }
    }
    if (!font_) font_ = Font::Default();
  }
  return font_;
}

TextSettings Text::Settings(const Rect& rect, float pixelScale) const {
  TextSettings s;
  s.fontSize = static_cast<float>(fontSize_);
  s.alignment = alignment_;
  s.lineSpacing = lineSpacing_;
  s.wrap = wrap_;
  s.rect = rect;
  s.pixelScale = pixelScale;
  return s;
}

TextLayout Text::Measure() const {
  RectTransform* rt = rectTransform();
  Rect rect = rt ? rt->rect() : Rect{-50, -50, 100, 100};
  return font()->Layout(text_, Settings(rect, 1.0f), false);
}

float Text::preferredWidth() const {
  TextSettings s = Settings({}, 1.0f);
  s.wrap = false;
  return font()->Layout(text_, s, false).width;
}

// Unlike preferredWidth this keeps the wrap setting, so the result depends on the rectangle's
// current width.
float Text::preferredHeight() const {
  RectTransform* rt = rectTransform();
  Rect rect = rt ? rt->rect() : Rect{};
  return font()->Layout(text_, Settings(rect, 1.0f), false).height;
}

void Text::PopulateMesh(UiMesh& mesh, const Rect& rect, float pixelScale) {
  if (text_.empty() || fontSize_ <= 0) {
    atlas_.reset();
    return;
  }
  TextLayout layout = font()->Layout(text_, Settings(rect, pixelScale), true);
  // The quads' texture coordinates refer to this atlas, so the two must be replaced together.
  atlas_ = layout.atlas;
  for (const GlyphQuad& q : layout.quads) mesh.AddQuad(q.min, q.max, q.uvMin, q.uvMax, color_);
}

// Shadow vertices take slots 0..n-1 and the originals move to n..2n-1. The shadow's triangles come
// first in the index list and are therefore drawn behind. With useGraphicAlpha_, a shadow alpha of
// 0.5 on a vertex of alpha 0.5 gives 0.25.
void Shadow::ModifyMesh(UiMesh& mesh) {
  size_t n = mesh.vertices.size();
  if (n == 0) return;
  std::vector<UiVertex> vertices;
  vertices.reserve(n * 2);
  for (const UiVertex& v : mesh.vertices) {
    UiVertex s = v;
    s.position += effectDistance_;
    s.color = effectColor_;
    if (useGraphicAlpha_) s.color.a *= v.color.a;
    vertices.push_back(s);
  }
  vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
  std::vector<uint32_t> indices = mesh.indices;
  // The originals moved up by n: with 4 vertices, triangle 0,1,2 becomes 4,5,6.
  for (uint32_t i : mesh.indices) indices.push_back(i + static_cast<uint32_t>(n));
  mesh.vertices = std::move(vertices);
  mesh.indices = std::move(indices);
}

}  // namespace eng
