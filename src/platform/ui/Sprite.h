#pragma once
// A sprite: a rectangle of a texture with a name, a pivot, a pixels-per-unit density and a border
// for nine-slice drawing. Sprites load from PNG files under the content folder ("Sprites/Options/Back"
// is assets/Sprites/Options/Back.png); a folder may hold "sprites.json" with settings per sprite:
//   { "Panel": { "border": [12, 12, 12, 12], "pivot": [0.5, 0.5], "pixelsPerUnit": 100 } }
// (border order: left, bottom, right, top, in pixels).
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace eng {

class Texture;

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;  // pixels of the texture, origin at the texture's top-left
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  Vector4 border;  // left, bottom, right, top in pixels

  // Texture coordinate of a point given as fractions of the sprite (x from the left, y from the
  // bottom); textures keep rows from the top, so v grows downwards.
  Vector2 UvAt(float fx, float fy) const;
  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

class SpriteLibrary {
 public:
  explicit SpriteLibrary(std::filesystem::path root) : root_(std::move(root)) {}

  // By resource path without extension; nullptr (logged once) when there is no such picture.
  // Throws std::runtime_error naming the file when the picture or the folder's settings are broken.
  std::shared_ptr<Sprite> Load(std::string_view path);
  // Every sprite directly in the folder, sorted by name; empty (logged) when the folder is missing.
  std::vector<std::shared_ptr<Sprite>> LoadAll(std::string_view folder);
  // A texture by resource path ("Textures/Poster"), for raw images.
  std::shared_ptr<Texture> LoadTexture(std::string_view path);
  void Clear();

 private:
  struct FolderSettings;
  const FolderSettings& SettingsOf(const std::string& folder);

  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::map<std::string, std::shared_ptr<FolderSettings>, std::less<>> folders_;
};

}  // namespace eng
