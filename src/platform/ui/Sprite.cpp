/*
 * Loads sprites and textures from picture files under a root folder and keeps them by path. Load
 * builds a sprite covering the whole picture, then asks SettingsOf for the folder's parsed
 * sprites.json and applies the entry with the sprite's name. LoadAll lists a folder and sends each
 * name through Load, so both share one cache. Failed lookups are stored as null too, which means a
 * file added later is noticed only after Clear.
 */
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/base/Log.h"
#include "platform/render/Texture.h"
#include "platform/scene/ObjectFile.h"

namespace eng {

using nlohmann::json;

// The parsed sprites.json of one folder, keyed by sprite name. Entry defaults match those of
// Sprite, so an entry that sets only a border leaves pivot and density as they were.
struct SpriteLibrary::FolderSettings {
  struct Entry {
    Vector4 border;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
  };
  std::map<std::string, Entry, std::less<>> entries;
};

namespace {
// A leading slash is refused because joining an absolute path to root_ would discard the root, and
// ".." because it could climb out of it. The test is plain text, so a name such as "a..b" is
// refused as well.
bool SafePath(std::string_view p) { return !p.empty() && p.find("..") == std::string_view::npos && p.front() != '/'; }

// Demands the exact length, so callers can index the result without checking: three numbers for a
// border throw, with `where` telling which file and sprite is at fault.
std::vector<float> Numbers(const json& v, size_t count, const std::string& where) {
  if (!v.is_array() || v.size() != count) {
    throw std::runtime_error(where + ": expected a list of " + std::to_string(count) + " numbers");
  }
  std::vector<float> out;
  for (const json& n : v) {
    if (!n.is_number()) throw std::runtime_error(where + ": expected a list of " + std::to_string(count) + " numbers");
    out.push_back(n.get<float>());
  }
  return out;
}
}  // namespace

// Flips fy because rows count from the top. For a rect of 64x32 at the origin of a 64x64 texture,
// fy = 1 gives v = 0 and fy = 0 gives v = 0.5. Without a texture, or with a zero size, the divisor
// is 1, which avoids dividing by zero.
Vector2 Sprite::UvAt(float fx, float fy) const {
  float w = texture ? static_cast<float>(texture->width()) : 1.0f;
  float h = texture ? static_cast<float>(texture->height()) : 1.0f;
  if (w <= 0) w = 1;
  if (h <= 0) h = 1;
  return {(rect.x + fx * rect.width) / w, (rect.y + (1.0f - fy) * rect.height) / h};
}

// A folder without the file gets empty settings, cached like any others, so the disk is asked
// once. The returned reference points into an object owned by folders_ and must not be used after
// Clear.
const SpriteLibrary::FolderSettings& SpriteLibrary::SettingsOf(const std::string& folder) {
  if (auto it = folders_.find(folder); it != folders_.end()) return *it->second;
  auto settings = std::make_shared<FolderSettings>();
  std::filesystem::path file = root_ / folder / "sprites.json";
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) {
    json j = ReadJsonFile(file.string());
    if (!j.is_object()) throw std::runtime_error(file.string() + ": expected an object of sprite settings by name");
    for (auto& [name, value] : j.items()) {
      std::string where = file.string() + ": sprite '" + name + "'";
      if (!value.is_object()) throw std::runtime_error(where + ": expected an object");
      FolderSettings::Entry e;
      for (auto& [key, v] : value.items()) {
        if (key == "border") {
          auto n = Numbers(v, 4, where + " border");
          e.border = {n[0], n[1], n[2], n[3]};
        } else if (key == "pivot") {
          auto n = Numbers(v, 2, where + " pivot");
          e.pivot = {n[0], n[1]};
        } else if (key == "pixelsPerUnit") {
          if (!v.is_number() || v.get<float>() <= 0)
            throw std::runtime_error(where + " pixelsPerUnit: expected a positive number");
          e.pixelsPerUnit = v.get<float>();
        } else {
          // Unknown keys throw, so a misspelt setting is reported instead of ignored.
          throw std::runtime_error(where + ": unknown setting '" + key + "'");
        }
      }
      settings->entries.emplace(name, e);
    }
  }
  // Stored only after the whole file has parsed; if parsing throws, nothing is cached and the next
  // call reads the file again.
  auto& slot = folders_[folder];
  slot = std::move(settings);
  return *slot;
}

std::shared_ptr<Sprite> SpriteLibrary::Load(std::string_view path) {
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  std::shared_ptr<Sprite> sprite;
  std::filesystem::path file = root_ / (std::string(path) + ".png");
  std::error_code ec;
  if (SafePath(path) && std::filesystem::is_regular_file(file, ec)) {
    // This texture is not entered in textures_, so LoadTexture with the same path creates a
    // separate one.
    auto texture = std::make_shared<Texture>(Image::LoadFile(file));
    texture->name = std::string(path);
    texture->wrapMode = WrapMode::Clamp;
    sprite = std::make_shared<Sprite>();
    std::string p(path);
    // "Sprites/Options/Back" splits into folder "Sprites/Options" and name "Back". A path without
    // a slash uses the settings in the root itself.
    size_t slash = p.rfind('/');
    sprite->name = slash == std::string::npos ? p : p.substr(slash + 1);
    std::string folder = slash == std::string::npos ? "" : p.substr(0, slash);
    sprite->texture = texture;
    sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    const FolderSettings& settings = SettingsOf(folder);
    if (auto e = settings.entries.find(sprite->name); e != settings.entries.end()) {
      sprite->border = e->second.border;
      sprite->pivot = e->second.pivot;
      sprite->pixelsPerUnit = e->second.pixelsPerUnit;
    }
  } else {
    Log::Warning("Sprite '" + std::string(path) + "' not found under " + root_.string());
  }
  // Also reached with a null sprite, which is what limits the warning to one per path.
  sprites_.emplace(std::string(path), sprite);
  return sprite;
}

// Trailing slashes are trimmed so that the paths built below match the cache keys of direct Load
// calls. An empty folder name is refused by SafePath. A broken picture makes Load throw, which
// ends the whole listing.
std::vector<std::shared_ptr<Sprite>> SpriteLibrary::LoadAll(std::string_view folder) {
  std::vector<std::shared_ptr<Sprite>> out;
  std::string f(folder);
  while (!f.empty() && f.back() == '/') f.pop_back();
  std::filesystem::path dir = root_ / f;
  std::error_code ec;
  if (!SafePath(f) || !std::filesystem::is_directory(dir, ec)) {
    Log::Warning("Sprite folder '" + f + "' not found under " + root_.string());
    return out;
  }
  std::vector<std::string> names;
  for (auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".png") names.push_back(entry.path().stem().string());
  }
  // Directory iteration has no guaranteed order.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (auto s = Load(f + "/" + name)) out.push_back(std::move(s));
  }
  return out;
}

std::shared_ptr<Texture> SpriteLibrary::LoadTexture(std::string_view path) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  std::shared_ptr<Texture> texture;
  if (SafePath(path)) {
    // The first match wins, so a .png hides a .jpg of the same name; the empty extension serves
    // paths that already carry their own.
    for (const char* ext : {".png", ".jpg", ""}) {
      std::filesystem::path file = root_ / (std::string(path) + ext);
      std::error_code ec;
      if (std::filesystem::is_regular_file(file, ec)) {
        texture = std::make_shared<Texture>(Image::LoadFile(file));
        texture->name = std::string(path);
        texture->wrapMode = WrapMode::Clamp;
        break;
      }
    }
  }
  if (!texture) Log::Warning("Texture '" + std::string(path) + "' not found under " + root_.string());
  textures_.emplace(std::string(path), texture);
  return texture;
}

// Sprites and textures still held elsewhere stay alive through their shared pointers; later loads
// create new objects.
void SpriteLibrary::Clear() {
  sprites_.clear();
  textures_.clear();
  folders_.clear();
}

}  // namespace eng
