#pragma once
// The effects shown where shots land: dust, sparks, blood. Each is placed at the hit under the
// object "Effects", sounds there, and goes back to its pool (or away) once its particles are done.
#include <set>
#include <string>

#include "combat/projectiles/HitData.h"
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace eng {
class Rigidbody;
}

namespace tolvar {

class ImpactManager {
 public:
  ImpactManager() = delete;

  // At level start: the holder "Effects" (made if missing) and the pool "Ricochet" of 15 copies of
  // "Effects/Ricochet_Prefab".
  static void Initialize();
  // Shows the impact of that name (the shared "Impacts" entry) at the hit: its effect from the pool
  // named like its prefab or loaded from "Effects/" + prefab + "_Prefab", watched until its particles
  // are done when `destroy` is set, and its sound played there in the set "Impact". Nothing for a
  // prefab "None" or a missing template; an impact missing from the data is logged once and shows
  // nothing. Returns the effect.
  static eng::GameObject* AddImpact(const std::string& impact, const HitData& hitData, bool destroy = true);
  // Pushes a body that has just become physical (a dead figure, a thrown object) along the direction,
  // lifted a little, and sets it turning. Force and torque act over the next physics step, so a
  // bullet-time step (a tenth as long) gives a tenth of the push.
  static void ImpactForce(eng::Rigidbody& rigidBody, eng::Vector3 direction, float strength);

  // The object "Effects" that effects are parented to (found or made on first use).
  static eng::GameObject* EffectsHolder();
  static eng::GameObject* impactHolder() { return impactHolder_.get(); }

  // Forgets the holder and the impacts already reported as missing.
  static void Reset();

 private:
  inline static eng::Handle<eng::GameObject> impactHolder_;
  inline static std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace tolvar
