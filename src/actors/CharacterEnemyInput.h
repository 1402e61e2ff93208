#pragma once
// The behaviour of an ordinary enemy: from its spawner it walks to its post (SPAWN), waits (IDLE)
// until the hero comes within its home radius, then closes in on him (HOME) and shoots once he is in
// its attack radius at his level (ATTACK). It drives the figure only through the command fields. On
// the way to its post and to the hero it faces the next corner of a path over the level's navigation
// mesh, planned again when the goal has moved far or a moment has passed; without a mesh or a path
// it heads straight for the goal. Ray probes keep it from walking into walls and off ledges: at a
// ledge it stays and shoots from three times its attack radius.
#include <vector>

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

  // Paths are planned again when the goal has moved this far (or a tenth of the way to it, if more)
  // from where it was, and at the latest after kReplanInterval.
  static constexpr float kReplanDistance = 2.0f;
  static constexpr float kReplanInterval = 1.0f;
  // A corner this near (across the ground) counts as reached.
  static constexpr float kCornerReach = 0.5f;
  // The corners of the path being walked, the figure's start first; empty when walking straight.
  const std::vector<eng::Vector3>& path() const { return path_; }
  // Walking straight for want of a mesh or a path is told once in the log, for every enemy.
  inline static bool toldNoMesh = false;
  inline static bool toldNoPath = false;
  size_t nextCorner() const { return corner_; }

 protected:
  void Update() override;

 private:
  void RotateToPosition(eng::Vector3 position);
  eng::Vector3 CheckSourceLocation(eng::Vector3 location);
  eng::Vector3 CheckTargetLocation(eng::Vector3 location);
  // Where to head for on the way to `goal`: the next corner of the mesh path, else the goal itself.
  eng::Vector3 SteerTowards(eng::Vector3 goal);
  void Plan(eng::Vector3 goal);

  std::vector<eng::Vector3> path_;
  size_t corner_ = 0;
  eng::Vector3 plannedGoal_;
  bool planned_ = false;
  States plannedFor_ = States::SPAWN;
  float phase_ = 0;            // where in the interval this enemy plans, so that enemies plan in turn
  bool walkedToPost_ = false;  // the walk's time was fitted to the path to the post
  double replanAt_ = 0;
};

}  // namespace tolvar
