/*
 * Measures the hero's position against an asking object, afresh on each call. With no hero or a
 * dead one, target stays false and the distances infinite, so range tests fail.
 */
#include "actors/TargetManager.h"

#include "combat/hero/Tolvar.h"
#include "core/startup/Scripts.h"
#include "platform/scene/Transform.h"

namespace tolvar {

TargetData TargetManager::GetTargetData(const eng::GameObject& asking) {
  TargetData data;
  Tolvar* hero = Scripts::tolvar.get();
  if (!hero || hero->IsDead()) return data;
  eng::GameObject* target = &hero->gameObject();
  if (hero->vehicleData.isInVehicle) {
    if (eng::GameObject* vehicle = hero->vehicleData.vehicle.get()) target = vehicle;
  }
  data.target = true;
  data.gameObject = target;
  data.position = target->transform().position();
  const eng::Vector3 from = asking.transform().position();
  data.distance = eng::Vector3::Distance(from, data.position);
  // An asker at (3, 10, 4) and a target at the origin give distance 11.2, level distance 5 and
  // vertical offset 10.
  data.distanceLeveled = eng::Vector3::Distance({from.x, data.position.y, from.z}, data.position);
  data.verticalOffset = from.y - data.position.y;
  return data;
}

}  // namespace tolvar
