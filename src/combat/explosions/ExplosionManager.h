#pragma once
// The visible and audible half of a blast: a pooled fire-and-smoke effect at the point, a sound that
// outlives the effect, and a camera shake that fades with the camera's distance. What the blast
// damages is the area damage's business (AreaDamageManager).
#include <set>
#include <string>

#include "combat/explosions/ExplosionData.h"
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

class ExplosionManager {
 public:
  ExplosionManager() = delete;

  // Seconds the sound object of a blast stays: longer than the longest explosion clip.
  static constexpr float kSoundLife = 4.0f;
  // Seconds a scorch mark stays, and how far above the ground a blast may be to leave one.
  static constexpr float kScorchLife = 15.0f;
  static constexpr float kScorchReach = 2.5f;

  // Explosions made in this level, for the play-state report (cleared by Reset).
  inline static int explosions = 0;

  // At level start (the counters start again from 0): the holder "Effects" (made if missing) and the effect pools
  // "ExplosionSmall" x 15, "ExplosionDefault" x 20 and, except on phones, "ExplosionDeluxe" x 30.
  static void Initialize();

  // Sets off the explosion of that kind (the shared "Explosions" entry) at the point and returns its
  // effect, or nullptr when it shows none. The effect comes from the pool named like its prefab or is
  // loaded from "Effects/" + prefab + "_Prefab"; with `destroy` it goes back once its particles are
  // done. A blast near enough to flat ground leaves the kind's scorch mark there for a while. A kind
  // missing from the data is logged once and sets off nothing.
  static eng::GameObject* AddExplosion(const std::string& explosion, eng::Vector3 position, bool destroy = true);

  // The shake an explosion gives a camera that far away: full at the blast, nothing from `range` on.
  // A range of 0 or less shakes at full strength at any distance.
  static float ShakeAt(const ExplosionData& data, float distance);

  static eng::GameObject* explosionHolder() { return explosionHolder_.get(); }

  // Forgets the holder, the counters (explosions, charges placed) and the kinds reported missing.
  static void Reset();

 private:
  static void PlaySound(const std::string& sound, eng::Vector3 position);
  static void AddScorch(const std::string& scorch, eng::Vector3 position);

  inline static eng::Handle<eng::GameObject> explosionHolder_;
  inline static std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace tolvar
