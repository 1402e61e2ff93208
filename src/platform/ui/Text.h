#pragma once
// A text widget: a UTF-8 string ("\n" breaks lines), font size in reference units, alignment in its
// rectangle, line spacing, word wrap, colour. The font is DejaVu Sans unless `font` names a .ttf
// file under the content folder. Glyphs are rasterised at the size the text has on screen.
#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace eng {

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(const std::string& text) { text_ = text; }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s) { lineSpacing_ = s; }
  bool wrap() const { return wrap_; }
  void SetWrap(bool on) { wrap_ = on; }
  const std::string& fontPath() const { return fontPath_; }
  void SetFontPath(const std::string& path);

  std::shared_ptr<Font> font() const;
  // Lays the text out in its rectangle without drawing (no glyphs are rasterised).
  TextLayout Measure() const;
  // Size the whole text needs without wrapping.
  float preferredWidth() const;
  float preferredHeight() const;

  std::shared_ptr<Texture> mainTexture() const override { return atlas_; }

 protected:
  void PopulateMesh(UiMesh& mesh, const Rect& rect, float pixelScale) override;

 private:
  friend void RegisterInterfaceTypes(TypeRegistry&);
  TextSettings Settings(const Rect& rect, float pixelScale) const;
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1.0f;
  bool wrap_ = true;
  std::string fontPath_;
  mutable std::shared_ptr<Font> font_;
  mutable std::string loadedFont_;
  std::shared_ptr<Texture> atlas_;
};

// Draws the graphic's mesh a second time behind it, offset and in its own colour.
class Shadow : public Component, public MeshModifier {
 public:
  Color effectColor() const { return effectColor_; }
  void SetEffectColor(Color c) { effectColor_ = c; }
  Vector2 effectDistance() const { return effectDistance_; }
  void SetEffectDistance(Vector2 d) { effectDistance_ = d; }
  bool useGraphicAlpha() const { return useGraphicAlpha_; }
  void SetUseGraphicAlpha(bool on) { useGraphicAlpha_ = on; }

  void ModifyMesh(UiMesh& mesh) override;

 private:
  friend void RegisterInterfaceTypes(TypeRegistry&);
  Color effectColor_{0, 0, 0, 0.5f};
  Vector2 effectDistance_{1, -1};
  bool useGraphicAlpha_ = true;
};

}  // namespace eng
