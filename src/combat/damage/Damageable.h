#pragma once
// Whatever a shot, a blast or a ramming vehicle can hurt: figures now, vehicles and destructibles as
// they come. The caller finds the object that owns the hit collider and asks it for its Damage; the
// receiver decides what the damage does and names the impact effect to show there.
#include <string>

#include "combat/projectiles/HitData.h"
#include "combat/projectiles/ProjectileData.h"

namespace tolvar {

struct DamageResult {
  bool killed = false;  // this hit destroyed or killed the receiver
  std::string impact;   // the impact effect to show at the hit; empty shows none
};

class Damageable {
 public:
  virtual DamageResult Damage(const ProjectileData& shot, const HitData& hit) = 0;

 protected:
  ~Damageable() = default;
};

}  // namespace tolvar
