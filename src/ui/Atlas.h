#pragma once
// A named collection of sprites: every picture of one resource folder ("Sprites/Tolvar2Icons"), found
// by its file name without extension.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Sprite.h"

namespace eng {
class Engine;
}

namespace tolvar {

class Atlas {
 public:
  Atlas() = default;
  // Loads every sprite of the folder through the running engine's interface (none without an engine).
  explicit Atlas(std::string_view spritesheet);
  Atlas(eng::Engine& engine, std::string_view spritesheet);

  // The sprite of that name (the first one when names repeat), or none with a warning.
  std::shared_ptr<eng::Sprite> Get(std::string_view name) const;
  // The same without a warning, for names that may be missing.
  std::shared_ptr<eng::Sprite> Find(std::string_view name) const;

  std::vector<std::shared_ptr<eng::Sprite>> sprites;
  std::vector<std::string> names;  // the name of each sprite, index for index
};

}  // namespace tolvar
