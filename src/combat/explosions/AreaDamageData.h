#pragma once
// One blast's damage sphere: filled by field name from the shared "AreaDamage" entry of its set, then
// started by AreaDamageManager::AddAreaDamage.
#include "platform/base/Math.h"

namespace tolvar {

struct AreaDamageData {
  eng::Vector3 position;        // centre
  float damage = 10;            // damage dealt now
  float sourceDamage = 10;      // damage at the start
  float strength = 5;           // push strength
  float start = 3;              // radius at the start
  float end = 15;               // radius at the end of life
  float radius = 3;             // current radius
  float size = 12;              // end - start
  float lifeTime = 0.3f;        // seconds left
  float sourceLifeTime = 0.3f;  // seconds at the start
  float lifePercentage = 1;     // lifeTime / sourceLifeTime
};

}  // namespace tolvar
