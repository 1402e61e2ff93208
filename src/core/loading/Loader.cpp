/*
 * Turns resource paths into lookups in the running engine, which is fetched afresh on each call.
 * The material, texture, audio and physics loaders put their folder in front of the path and pass
 * it to a helper, which asks the matching system of that engine. LoadObject uses the same helpers
 * with a path that already names its folder. Templates differ: LoadTemplate hands out a new
 * instance, LoadObject the prototype itself.
 */
#include "core/loading/Loader.h"

#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace tolvar {

namespace {

// The second "/"-separated part of the path, or nothing when the path has no "/".
std::optional<std::string> InstanceName(std::string_view path) {
  // A third part is cut off: for "A/B/C" the slashes are at 1 and 3, so one character from
  // position 2 is taken, "B". A path ending in its only slash gives an empty name, not nothing.
  const size_t first = path.find('/');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = path.find('/', first + 1);
  return std::string(
      path.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
}

// substr stops at the end of the path, so a path shorter than the folder simply compares unequal.
bool StartsWith(std::string_view path, std::string_view folder) { return path.substr(0, folder.size()) == folder; }

// The running engine, or nullptr (logged) when there is none.
eng::Engine* RunningEngine(const char* operation, std::string_view resourcePath) {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine)
    eng::Log::Error(std::string("[Loader] ") + operation +
                    ". No engine is running to load: " + std::string(resourcePath));
  return engine;
}

std::shared_ptr<eng::Material> MaterialAt(std::string_view resourcePath) {
  eng::Engine* engine = RunningEngine("LoadMaterial", resourcePath);
  return engine ? eng::EnableRendering(*engine).materials().LoadMaterial(resourcePath) : nullptr;
}

std::shared_ptr<eng::Texture> TextureAt(std::string_view resourcePath) {
  eng::Engine* engine = RunningEngine("LoadTexture", resourcePath);
  return engine ? eng::EnableRendering(*engine).materials().LoadTexture(resourcePath) : nullptr;
}

std::shared_ptr<const eng::AudioClip> AudioAt(std::string_view resourcePath) {
  eng::Engine* engine = RunningEngine("LoadAudio", resourcePath);
  return engine ? eng::AudioSystem::Install(*engine).clips().Load(resourcePath) : nullptr;
}

const eng::PhysicsMaterial* PhysicMaterialAt(std::string_view resourcePath) {
  eng::Engine* engine = RunningEngine("LoadPhysicMaterial", resourcePath);
  return engine ? eng::EnablePhysics(*engine).FindMaterial(resourcePath) : nullptr;
}

}  // namespace

eng::GameObject* Loader::LoadTemplate(std::string_view path) {
  eng::Engine* engine = eng::Engine::Current();
  const std::string resourcePath = "Prefabs/" + std::string(path);
  if (!engine) {
    eng::Log::Error("[Loader] LoadTemplate. No engine is running to load: " + resourcePath);
    return nullptr;
  }
  if (!engine->resources().Exists(resourcePath, eng::ResourceKind::Template)) {
    eng::Log::Warning("[Loader] LoadTemplate. There is no template at: " + resourcePath);
    return nullptr;
  }
  eng::GameObject* prototype = engine->resources().LoadTemplate(resourcePath);
  if (!prototype) return nullptr;
  eng::GameObject& instance = engine->Instantiate(*prototype);
  // The name comes from the caller's path, not from resourcePath, whose second part would be the
  // folder after "Prefabs/", such as "Effects".
  if (auto name = InstanceName(path)) instance.SetName(std::move(*name));
  return &instance;
}

std::shared_ptr<eng::Material> Loader::LoadMaterial(std::string_view path) {
  return MaterialAt("Materials/" + std::string(path));
}

std::shared_ptr<eng::Texture> Loader::LoadTexture(std::string_view path) {
  return TextureAt("Textures/" + std::string(path));
}

std::shared_ptr<const eng::AudioClip> Loader::LoadAudio(std::string_view name) {
  return AudioAt("Audio/" + std::string(name));
}

const eng::PhysicsMaterial* Loader::LoadPhysicMaterial(std::string_view path) {
  return PhysicMaterialAt("PhysicMaterials/" + std::string(path));
}

LoadedObject Loader::LoadObject(std::string_view path) {
  // Turns a null pointer into the empty variant. Stored directly, it would count as a found object
  // of its kind that happens to be null.
  auto orNothing = [](auto found) -> LoadedObject {
    if (found) return LoadedObject(std::move(found));
    return LoadedObject();
  };
  // The slash belongs to the test: "MaterialsOld/X" matches no folder and ends up being read as a
  // text.
  if (StartsWith(path, "Prefabs/")) {
    eng::Engine* engine = RunningEngine("LoadObject", path);
    if (!engine || !engine->resources().Exists(path, eng::ResourceKind::Template)) return {};
    return orNothing(engine->resources().LoadTemplate(path));
  }
  if (StartsWith(path, "Materials/")) return orNothing(MaterialAt(path));
  if (StartsWith(path, "Textures/")) return orNothing(TextureAt(path));
  if (StartsWith(path, "Audio/")) return orNothing(AudioAt(path));
  if (StartsWith(path, "PhysicMaterials/")) return orNothing(PhysicMaterialAt(path));
  // The test is on the optional, so a text that was found but is empty still comes back as a
  // string.
  if (auto text = LoadTextFile(path)) return LoadedObject(std::move(*text));
  return {};
}

std::optional<std::string> Loader::LoadTextFile(std::string_view path) {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return std::nullopt;
  return engine->resources().LoadText(path);
}

}  // namespace tolvar
