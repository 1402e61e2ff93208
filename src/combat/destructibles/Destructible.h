#pragma once
// A scene object that shots and blasts can break: registered at level set-up by the destructible
// manager, which picks its data by the object's name. Hits take health; the hit that takes it to 0
// breaks it, once: it goes under the debris holder and is flung as a loose body (or, when its data names
// debris pieces, is replaced by those pieces), blows up with its data's explosion and area damage,
// drops its contents, and its debris is cleaned up after the data's lifetime.
#include <string>

#include "combat/damage/Damageable.h"
#include "combat/destructibles/DestructibleData.h"
#include "combat/projectiles/HitData.h"
#include "combat/projectiles/ProjectileData.h"
#include "platform/scene/Component.h"

namespace tolvar {

class Destructible : public eng::Component, public Damageable {
 public:
  std::string destructible;  // the data key
  DestructibleData destructibleData;

  // Stores the data and puts the object on the destructibles' layer; unless the data is dynamic, runs
  // the specific set-up.
  void Initialize(const DestructibleData& data);
  virtual void InitializeSpecific() {}
  // health -= the shot's damage; the hit that takes it to 0 or below breaks the object. Names the data's
  // impact, also once broken (the shot still lands on the debris).
  DamageResult Damage(const ProjectileData& shot, const HitData& hit) override;
  // Breaks it as if by a default shot.
  void Kill();
  // The break. Does nothing when already destroyed, so that several hits or blasts in one frame break it
  // once.
  virtual void Kill(const ProjectileData& shot, const HitData& hit);

 private:
  // Makes the data's debris pieces in place of the object; false when it names none that exist.
  bool BreakIntoPieces(eng::Vector3 centre, eng::Vector3 extents);
  void FlingSelf();
};

// A building that can be destroyed: a destructible with nothing of its own yet.
class DestructibleBuilding : public Destructible {};

}  // namespace tolvar
