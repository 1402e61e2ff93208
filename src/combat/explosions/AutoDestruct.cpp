/*
 * Schedules its object's destruction on start, replacing a zero time by the default.
 */
#include "combat/explosions/AutoDestruct.h"

#include "platform/scene/Engine.h"

namespace tolvar {

void AutoDestruct::Start() {
  if (time == 0) time = kDefaultTime;
  engine().Destroy(gameObject(), time);
}

}  // namespace tolvar
