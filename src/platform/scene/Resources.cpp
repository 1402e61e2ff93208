/*
 * Finds asset files below a root folder and loads them as text or as template prototypes that
 * later calls share. LoadTemplate builds a file through BuildObjects, which calls back into
 * LoadTemplate for templates named inside it; `loading_` holds the files in progress, so that a
 * circle ends in an error instead of endless recursion.
 */
#include "platform/scene/Resources.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ObjectFile.h"

namespace eng {

namespace {
// Tried in order up to the null pointer: a text asset "notes" is found as notes.txt before
// notes.json.
const char* const* ExtensionsOf(ResourceKind kind) {
  static const char* const text[] = {".txt", ".json", nullptr};
  static const char* const json[] = {".json", nullptr};
  static const char* const binary[] = {"", nullptr};
  switch (kind) {
    case ResourceKind::Text: return text;
    case ResourceKind::Template:
    case ResourceKind::Scene:
    case ResourceKind::Json: return json;
    case ResourceKind::Binary: return binary;
  }
  return binary;
}
}  // namespace

Resources::Resources(Engine& engine, std::filesystem::path root) : engine_(engine), root_(std::move(root)) {}

std::optional<std::filesystem::path> Resources::Find(std::string_view path, ResourceKind kind) const {
  if (path.empty() || path.find("..") != std::string_view::npos) return std::nullopt;  // stay inside assets/
  std::string base(path);
  // "Main" and "Scenes/Main" therefore name the same scene.
  if (kind == ResourceKind::Scene && base.rfind("Scenes/", 0) != 0) base = "Scenes/" + base;
  for (const char* const* ext = ExtensionsOf(kind); *ext; ++ext) {
    std::filesystem::path p = root_ / (base + *ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
  auto file = Find(path, ResourceKind::Text);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

GameObject* Resources::LoadTemplate(std::string_view path) {
  auto it = templates_.find(path);
  if (it != templates_.end()) {
    // The cache holds handles, so a prototype destroyed in the meantime shows up as null and is
    // built again.
    if (GameObject* go = it->second.get()) return go;
    templates_.erase(it);
  }
  auto file = Find(path, ResourceKind::Template);
  if (!file) {
    Log::Warning("Template not found: " + std::string(path));
    return nullptr;
  }
  const std::string fileName = file->string();
  if (std::find(loading_.begin(), loading_.end(), fileName) != loading_.end()) {
    std::string chain;
    for (const std::string& f : loading_) chain += f + " > ";
    throw ObjectFileError(fileName + ": template '" + std::string(path) + "' includes itself (" + chain + fileName +
                          ")");
  }
  nlohmann::json json = ReadJsonFile(fileName);
  ObjectFileOptions options;
  options.fileName = fileName;
  options.asTemplate = true;
  loading_.push_back(fileName);
  std::vector<GameObject*> roots;
  try {
    roots = BuildObjects(engine_, json, options);
  } catch (...) {
    // Without this, a file that failed once would seem to include itself on the next try.
    loading_.pop_back();
    throw;
  }
  loading_.pop_back();
  if (roots.empty()) throw ObjectFileError(file->string() + ": a template file needs one object");
  // Only the first object serves as the prototype.
  for (size_t i = 1; i < roots.size(); ++i) engine_.DestroyImmediate(*roots[i]);
  // Stored only after success, so a template that failed is read afresh next time.
  templates_.emplace(std::string(path), Handle<GameObject>(roots[0]));
  return roots[0];
}

void Resources::UnloadTemplates() {
  for (auto& [path, handle] : templates_) {
    if (GameObject* go = handle.get()) engine_.Destroy(*go);
  }
  templates_.clear();
}

}  // namespace eng
