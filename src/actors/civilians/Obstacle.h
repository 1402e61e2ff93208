#pragma once
// A breakable obstacle in a rider's way: a collider tagged "Horse" entering its trigger volume breaks
// its destructible. Without one it does nothing.
#include "combat/destructibles/Destructible.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/scene/Component.h"

namespace tolvar {

class Obstacle : public eng::Component, public eng::PhysicsListener {
 public:
  eng::Handle<Destructible> destructible;

  void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace tolvar
