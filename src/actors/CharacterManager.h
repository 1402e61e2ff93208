#pragma once
// Builds every figure of a level from its type key and a spawn record: the figure's record is filled
// from the shared "Characters" entry of that key, its template loaded, the component of its kind added
// and initialised, and the figure parented under the holder object "Characters", whose child count is
// the number of figures alive (a body counts until it is gone). It also answers the hero's auto-aim
// and freezes or releases every enemy's input at once.
#include <string>
#include <string_view>

#include "combat/characters/SpawnData.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

class Enemy;

class CharacterManager {
 public:
  enum class CONTROLLER { User = 0, AI = 1 };

  static constexpr int kMaximumAllowedCharacters = 250;
  static constexpr int kMaximumAllowedCharactersOnPhones = 21;

  inline static int maximumAllowedCharacters = kMaximumAllowedCharacters;
  inline static eng::Handle<eng::GameObject> characterHolder;

  // Finds or makes the holder in the current scene and sets the limit (21 on phones).
  static void Initialize();
  // The spawn record is made from the object's position and rotation (the origin without one).
  static bool AddCharacter(const std::string& type, CONTROLLER controller, eng::GameObject* spawnObject);
  // False when the figure could not be built: the limit is reached, the key names no kind, computer
  // figures are switched off, or its data or template is missing. The caller then counts no spawn.
  static bool AddCharacter(const std::string& type, CONTROLLER controller, const SpawnData& spawn);
  // The nearest enemy within maxDistance of the object, within maxAngle degrees of its forward
  // direction, whose feet are less than 2 units below it (and not above it); nullptr when none.
  static Enemy* AutoAimEnemy(const eng::GameObject& object, float maxDistance, float maxAngle);
  // Freezes or releases every enemy; each one's behaviour starts again from waiting.
  static void AllowInputEnemies(bool state);
  // The figure the last successful AddCharacter built.
  static eng::GameObject* lastCharacter() { return lastCharacter_.get(); }

 private:
  inline static eng::Handle<eng::GameObject> lastCharacter_;
};

}  // namespace tolvar
