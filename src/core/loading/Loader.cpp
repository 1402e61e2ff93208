#include "core/loading/Loader.h"

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace tolvar {

namespace {

// The second "/"-separated part of the path, or nothing when the path has no "/".
std::optional<std::string> InstanceName(std::string_view path) {
  const size_t first = path.find('/');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = path.find('/', first + 1);
  return std::string(path.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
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
  if (auto name = InstanceName(path)) instance.SetName(std::move(*name));
  return &instance;
}

std::optional<std::string> Loader::LoadTextFile(std::string_view path) {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return std::nullopt;
  return engine->resources().LoadText(path);
}

}  // namespace tolvar
