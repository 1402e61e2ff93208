#pragma once
// How a surface looks: a colour, an optional texture with an offset and scale that may change every
// frame, and a blend mode. Renderers share materials; asking a renderer for its own material copies
// the shared one first. Materials and textures load by resource path from "Materials/<name>.json"
// and "Textures/<name>.png":
//   { "color": "#C8B090", "texture": "Textures/Brick", "textureScale": [4, 2],
//     "textureOffset": [0, 0], "blend": "Transparent", "unlit": false }
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Math.h"
#include "platform/render/Texture.h"

namespace eng {

enum class BlendMode { Opaque, Transparent, Additive };

class Material {
 public:
  Material() = default;
  explicit Material(Color c) : color(c) {}

  std::string name;
  Color color = Color::White();
  std::shared_ptr<Texture> texture;
  Vector2 textureOffset;
  Vector2 textureScale{1, 1};
  BlendMode blend = BlendMode::Opaque;
  bool unlit = false;

  bool transparent() const { return blend != BlendMode::Opaque || color.a < 0.999f; }
  // The grey default every renderer without a material uses.
  static std::shared_ptr<Material> Default();
};

class MaterialLibrary {
 public:
  explicit MaterialLibrary(std::filesystem::path root) : root_(std::move(root)) {}

  // Cached by path; nullptr (logged once) when the file is missing; throws std::runtime_error naming
  // the file and the key when its content is wrong.
  std::shared_ptr<Material> LoadMaterial(std::string_view path);
  std::shared_ptr<Texture> LoadTexture(std::string_view path);
  void Clear();

 private:
  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

}  // namespace eng
