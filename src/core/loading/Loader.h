#pragma once
// Loading of the game's resources by path, relative to the content folder of the running engine. Every
// operation gives nothing when the resource is absent; callers check.
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class GameObject;
}

namespace tolvar {

class Loader {
 public:
  Loader() = delete;

  // A new instance of the template at "Prefabs/" + path, a root of the active scene, named after the
  // second "/"-separated part of the path ("Effects/Spark_Prefab" → "Spark_Prefab"); without a "/" it
  // keeps the template's own name. nullptr (logged) when there is no such template or no engine.
  static eng::GameObject* LoadTemplate(std::string_view path);
  // The text resource at the path as given ("Data/Globals").
  static std::optional<std::string> LoadTextFile(std::string_view path);
};

}  // namespace tolvar
