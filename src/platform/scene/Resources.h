#pragma once
// The game's content: a folder tree (assets/) looked up by resource path without extension, by kind.
// Templates are loaded once into an inactive prototype tree and cloned for every use.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"

namespace eng {

class Engine;
class GameObject;

enum class ResourceKind { Text, Template, Scene, Json, Binary };

class Resources {
 public:
  Resources(Engine& engine, std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  // The file a resource path names, if it exists ("Data/Globals" as Text → assets/Data/Globals.txt).
  std::optional<std::filesystem::path> Find(std::string_view path, ResourceKind kind) const;
  bool Exists(std::string_view path, ResourceKind kind) const { return Find(path, kind).has_value(); }
  std::optional<std::string> LoadText(std::string_view path) const;
  // The prototype of a template ("Prefabs/Effects/Spark"); nullptr (logged) when there is no such
  // file; throws with the file and object named when the file is broken.
  GameObject* LoadTemplate(std::string_view path);
  // Drops cached prototypes (destroying them).
  void UnloadTemplates();

 private:
  Engine& engine_;
  std::filesystem::path root_;
  std::map<std::string, Handle<GameObject>, std::less<>> templates_;
  std::vector<std::string> loading_;  // template files being built now, outermost first
};

}  // namespace eng
