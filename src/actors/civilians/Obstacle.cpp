/*
 * Passes a trigger entry on to the linked destructible's Kill only when the collider's object is
 * tagged "Horse".
 */
#include "actors/civilians/Obstacle.h"

#include "platform/physics/Colliders.h"
#include "platform/scene/GameObject.h"

namespace tolvar {

void Obstacle::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag("Horse")) return;
  if (Destructible* d = destructible.get()) d->Kill();
}

}  // namespace tolvar
