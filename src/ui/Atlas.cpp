/*
 * Fills an atlas from one resource folder and finds its sprites by name with a linear search from
 * the front.
 */
#include "ui/Atlas.h"

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"

namespace tolvar {

Atlas::Atlas(std::string_view spritesheet) {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) {
    eng::Log::Warning("[Atlas] No engine is running to load " + std::string(spritesheet) + "; the atlas is empty");
    return;
  }
  *this = Atlas(*engine, spritesheet);
}

Atlas::Atlas(eng::Engine& engine, std::string_view spritesheet) {
  sprites = eng::UiSystem::Of(engine).LoadAllSprites(spritesheet);
  // Filled in the order of sprites, because Find uses an index into names to pick from sprites;
  // code that changes one list must change the other.
  names.reserve(sprites.size());
  for (const auto& sprite : sprites) names.push_back(sprite->name);
}

std::shared_ptr<eng::Sprite> Atlas::Find(std::string_view name) const {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return sprites[i];
  }
  return nullptr;
}

std::shared_ptr<eng::Sprite> Atlas::Get(std::string_view name) const {
  if (auto sprite = Find(name)) return sprite;
  eng::Log::Warning("[AtAtlas failed to get: " + std::string(name) + ", returning NULL.");
  return nullptr;
}

}  // namespace tolvar
