#pragma once
// Loading of the game's resources by path, relative to the content folder of the running engine. Every
// operation gives nothing when the resource is absent; callers check.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace eng {
class AudioClip;
class GameObject;
class Material;
class Texture;
struct PhysicsMaterial;
}  // namespace eng

namespace tolvar {

// What LoadObject found: nothing, a template's prototype (clone it to use it), a material, a texture,
// an audio clip, a physics material or a text.
using LoadedObject =
    std::variant<std::monostate, eng::GameObject*, std::shared_ptr<eng::Material>, std::shared_ptr<eng::Texture>,
                 std::shared_ptr<const eng::AudioClip>, const eng::PhysicsMaterial*, std::string>;

class Loader {
 public:
  Loader() = delete;

  // A new instance of the template at "Prefabs/" + path, a root of the active scene, named after the
  // second "/"-separated part of the path ("Effects/Spark_Prefab" → "Spark_Prefab"); without a "/" it
  // keeps the template's own name. nullptr (logged) when there is no such template or no engine.
  static eng::GameObject* LoadTemplate(std::string_view path);
  // The text resource at the path as given ("Data/Globals").
  static std::optional<std::string> LoadTextFile(std::string_view path);
  // "Materials/" + path, shared with every other user of the material.
  static std::shared_ptr<eng::Material> LoadMaterial(std::string_view path);
  // "Textures/" + path.
  static std::shared_ptr<eng::Texture> LoadTexture(std::string_view path);
  // "Audio/" + name ("SFX/Interface/Select").
  static std::shared_ptr<const eng::AudioClip> LoadAudio(std::string_view name);
  // "PhysicMaterials/" + path.
  static const eng::PhysicsMaterial* LoadPhysicMaterial(std::string_view path);
  // The resource at the path as given, of the kind its first folder holds ("Prefabs/", "Materials/",
  // "Textures/", "Audio/", "PhysicMaterials/"; anything else is read as a text).
  static LoadedObject LoadObject(std::string_view path);
};

}  // namespace tolvar
