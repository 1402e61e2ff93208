#pragma once
// The behaviour of an ordinary enemy: from its spawner it walks to its post (SPAWN), waits (IDLE)
// until the hero comes within its home radius, then closes in on him (HOME) and shoots once he is in
// its attack radius at his level (ATTACK). It drives the figure only through the command fields. Ray
// probes keep it from walking into walls and off ledges: at a ledge it stays and shoots from three
// times its attack radius.
#include "actors/TargetManager.h"
#include "combat/characters/CharacterData.h"
#include "combat/characters/CharacterInputController.h"

namespace tolvar {

class Enemy;

class CharacterEnemyInput : public CharacterInputController {
 public:
  enum class States { SPAWN = 0, IDLE = 1, SPAWNHOME = 2, HOME = 3, ATTACK = 4 };

  eng::Handle<Enemy> enemy;
  States state = States::SPAWN;
  CharacterEnemyData AIData;
  TargetData targetData;
  eng::Vector3 sourceLocation;  // the ground where the enemy appeared
  eng::Vector3 targetLocation;  // its post
  float speed = 0;
  float targetLocationTimer = 0;  // seconds left for the walk to the post

  void InitializeSpecific() override;
  eng::Vector3 GetBulletDirection(eng::Vector3 position) override;
  void Reset() override;

  // The ledge test one unit ahead of location: false (no ground there) triples the attack radius.
  bool CheckFutureVerticalOffset(eng::Vector3 location);

 protected:
  void Update() override;

 private:
  void RotateToPosition(eng::Vector3 position);
  eng::Vector3 CheckSourceLocation(eng::Vector3 location);
  eng::Vector3 CheckTargetLocation(eng::Vector3 location);
};

}  // namespace tolvar
