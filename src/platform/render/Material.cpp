/*
 * Loads materials from JSON files and textures from image files below a root folder, and keeps
 * each result by its path. A material that names a texture gets it through LoadTexture, so
 * materials naming the same path share one object. A missing file is logged and yields null, while
 * malformed settings throw with the file and key in the message.
 */
#include "platform/render/Material.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/base/Log.h"
#include "platform/scene/ObjectFile.h"

namespace eng {

namespace {
using nlohmann::json;

// Refuses two dots in a row anywhere, so even a name like "a..b" is turned down.
bool SafePath(std::string_view p) { return !p.empty() && p.find("..") == std::string_view::npos; }

// Accepts text or an array; bad input of either form falls through to the one throw at the end.
// "#FF8000" has 7 characters, so the loop runs three times and gives 255, 128, 0, and alpha keeps
// its preset 255.
Color ReadColor(const json& j, const std::string& where) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      unsigned v[4] = {0, 0, 0, 255};
      bool ok = true;
      for (size_t k = 0; k < (s.size() - 1) / 2; ++k) {
        char* end = nullptr;
        std::string part = s.substr(1 + 2 * k, 2);
        v[k] = static_cast<unsigned>(std::strtoul(part.c_str(), &end, 16));
        if (*end) ok = false;
      }
      if (ok)
        return Color::FromBytes(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                                static_cast<int>(v[3]));
    }
  } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha stays 1 when the array has only three numbers.
    float f[4] = {1, 1, 1, 1};
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number())
        ok = false;
      else
        f[i] = j[i].get<float>();
    }
    if (ok) return {f[0], f[1], f[2], f[3]};
  }
  throw std::runtime_error(where + ": expected a colour as \"#RRGGBB\" or [r, g, b(, a)]");
}

Vector2 ReadVector2(const json& j, const std::string& where) {
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
    return {j[0].get<float>(), j[1].get<float>()};
  throw std::runtime_error(where + ": expected [x, y]");
}
}  // namespace

// Built once on first call; every caller shares this object, so a change made through one pointer
// shows everywhere.
std::shared_ptr<Material> Material::Default() {
  static auto m = [] {
    auto d = std::make_shared<Material>(Color(0.8f, 0.8f, 0.8f, 1.0f));
    d->name = "Default";
    return d;
  }();
  return m;
}

std::shared_ptr<Texture> MaterialLibrary::LoadTexture(std::string_view path) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  std::shared_ptr<Texture> tex;
  if (SafePath(path)) {
    // The first match wins: with both wall.png and wall.jpg present, "wall" loads the .png.
    for (const char* ext : {".png", ".jpg", ".tga", ""}) {
      std::filesystem::path file = root_ / (std::string(path) + ext);
      std::error_code ec;
      if (std::filesystem::is_regular_file(file, ec)) {
        tex = std::make_shared<Texture>(Image::LoadFile(file));
        tex->name = std::string(path);
        break;
      }
    }
  }
  if (!tex) Log::Error("Texture '" + std::string(path) + "' not found under " + root_.string());
  // Null is stored too, so a missing texture is searched for and logged once until Clear.
  textures_.emplace(std::string(path), tex);
  return tex;
}

std::shared_ptr<Material> MaterialLibrary::LoadMaterial(std::string_view path) {
  if (auto it = materials_.find(path); it != materials_.end()) return it->second;
  std::shared_ptr<Material> mat;
  std::filesystem::path file = root_ / (std::string(path) + ".json");
  std::error_code ec;
  if (SafePath(path) && std::filesystem::is_regular_file(file, ec)) {
    json j = ReadJsonFile(file.string());
    std::string where = file.string();
    if (!j.is_object()) throw std::runtime_error(where + ": expected an object of material settings");
    mat = std::make_shared<Material>();
    mat->name = std::string(path);
    // Settings not named in the file keep the defaults of Material, and an unknown key throws, so
    // a misspelled one can't pass unnoticed.
    for (auto& [key, value] : j.items()) {
      std::string at = where + ": \"" + key + "\"";
      if (key == "color") {
        mat->color = ReadColor(value, at);
      } else if (key == "texture") {
        if (!value.is_string()) throw std::runtime_error(at + ": expected a texture path");
        mat->texture = LoadTexture(value.get<std::string>());
      } else if (key == "textureOffset") {
        mat->textureOffset = ReadVector2(value, at);
      } else if (key == "textureScale") {
        mat->textureScale = ReadVector2(value, at);
      } else if (key == "blend") {
        std::string b = value.is_string() ? value.get<std::string>() : "";
        if (b == "Opaque")
          mat->blend = BlendMode::Opaque;
        else if (b == "Transparent")
          mat->blend = BlendMode::Transparent;
        else if (b == "Additive")
          mat->blend = BlendMode::Additive;
        else
          throw std::runtime_error(at + ": expected \"Opaque\", \"Transparent\" or \"Additive\"");
      } else if (key == "unlit") {
        if (!value.is_boolean()) throw std::runtime_error(at + ": expected true or false");
        mat->unlit = value.get<bool>();
      } else {
        throw std::runtime_error(at + ": unknown material setting");
      }
    }
  } else {
    Log::Error("Material '" + std::string(path) + "' not found under " + root_.string());
  }
  // Reached only without a throw: a missing material is remembered as null, but a malformed file
  // is read again on the next call.
  materials_.emplace(std::string(path), mat);
  return mat;
}

// Drops only the library's own references; objects held elsewhere live on, and later loads read
// the files again into new objects.
void MaterialLibrary::Clear() {
  materials_.clear();
  textures_.clear();
}

}  // namespace eng
