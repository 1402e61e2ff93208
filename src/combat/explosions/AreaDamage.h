#pragma once
// The invisible sphere of one blast. It grows from `start` to `end` over its life while its damage
// falls from the full amount to nothing, so what lies further out is reached later and hurt less.
// Each object it reaches is pushed and damaged once. The sphere goes when its damage is spent.
//
// Safe against what the damage does: the objects reached in a frame are taken as handles before any
// is damaged, so one destroyed by an earlier damage (a figure's death, a barrel bursting) is skipped;
// a blast made during that damage (the barrel's own) starts working on the next frame, so a chain of
// blasts advances one link per frame and each link is set off once by what it hit.
#include <cstdint>
#include <vector>

#include "combat/explosions/AreaDamageData.h"
#include "combat/projectiles/HitData.h"
#include "combat/projectiles/ProjectileData.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace eng {
class Collider;
}

namespace tolvar {

class AreaDamage : public eng::Component {
 public:
  AreaDamageData areaDamageData;
  std::vector<eng::Handle<eng::GameObject>> damagedList;  // reached by this blast already
  ProjectileData projectileData;                          // the hit record handed to each target
  HitData hitData;
  uint32_t layerMask;

  AreaDamage();

  // Starts the blast: a fresh list and hit record, the record filled from the shared "Projectiles"
  // entry "AreaDamage" and credited to the sender; the object is placed at the centre.
  void Initialize(const AreaDamageData& data, eng::Handle<eng::GameObject> sender);
  // One frame of the blast: reach, push and damage what the sphere touches, then grow and weaken.
  void Step(float deltaTime);
  bool spent() const { return spent_; }

 protected:
  void Update() override;

 private:
  void Reach(eng::GameObject& object);
  bool Damaged(const eng::GameObject& object) const;

  uint64_t startFrame_ = 0;
  bool spent_ = false;
  std::vector<eng::Collider*> found_;
  std::vector<eng::Handle<eng::GameObject>> reached_;
};

}  // namespace tolvar
