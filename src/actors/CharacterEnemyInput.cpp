/*
 * Turns what an enemy knows of its target into the command fields that move and fire the figure.
 * Update refreshes the target data each frame and takes one step of a state machine; the walking
 * states ask SteerTowards for a heading, which calls Plan when the stored path is out of date.
 * InitializeSpecific has to run first, since Update does nothing until the enemy handle is set.
 * The ledge probe also writes AIData.attackRadius, which decides in later frames when HOME and
 * ATTACK change over.
 */
#include "actors/CharacterEnemyInput.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "actors/Enemy.h"
#include "combat/projectiles/ProjectileManager.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/Log.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {

constexpr float kArrived = 0.5f;

// Distance across the ground, height left out: from (0, 0, 0) to (3, 9, 4) it is 5. Slopes and
// steps therefore do not keep a corner from counting as reached.
float Flat(eng::Vector3 a, eng::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

std::string ToString(eng::Vector3 v) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
  return text;
}
constexpr float kInRange = 0.5f;

// Gives the first hit, in the order RaycastAll lists them, that does not belong to the figure.
// Without a physics world, or with a zero direction or length, it finds nothing: the wall test
// reads that as a clear way, the ledge test as a drop.
std::optional<eng::RaycastHit> CastFrom(eng::Engine& engine, const eng::Transform& self, eng::Vector3 origin,
                                        eng::Vector3 direction, float length) {
  auto* world = engine.GetSystem<eng::PhysicsWorld>();
  if (!world || direction.SqrMagnitude() == 0 || length <= 0) return std::nullopt;
  // Kept between calls so its storage is reused. The hit is returned by value, so the next cast
  // may overwrite the list.
  static thread_local std::vector<eng::RaycastHit> hits;
  world->RaycastAll({origin, direction, length, ProjectileManager::projectileLayerMask}, hits);
  for (const eng::RaycastHit& h : hits) {
    // The figure's own capsule is no wall and no ground.
    eng::GameObject* object = h.gameObject();
    if (object && object->transform().IsChildOf(self)) continue;
    return h;
  }
  return std::nullopt;
}

}  // namespace

// Reads the owner's position, targetLocation and characterData, so Enemy sets these before it
// initialises this component.
void CharacterEnemyInput::InitializeSpecific() {
  Enemy* owner = gameObject().GetComponent<Enemy>();
  enemy = owner;
  if (!owner) return;
  // Back to defaults before parsing, so fields the entry does not name keep them. The key "None"
  // also means defaults, without a warning.
  AIData = CharacterEnemyData{};
  const std::string& key = owner->characterData.AIData;
  if (const DicEntry* entry = Data::Shared["CharactersAIData"].d().Find(key)) {
    try {
      GenericFunctionsScript::ParseDictionaryToClass(entry->d(), AIData);
    } catch (const std::exception& e) {
      eng::Log::Error("[CharacterEnemyInput] Shared \"CharactersAIData\" → \"" + key + "\": " + e.what());
    }
  } else if (key != "None") {
    eng::Log::Warning("[CharacterEnemyInput] Shared \"CharactersAIData\" has no \"" + key + "\"; defaults are used");
  }
  // Keeps the radius from the data, because CheckFutureVerticalOffset overwrites attackRadius. It
  // must follow the parsing above.
  AIData.sourceAttackRadius = AIData.attackRadius;
  static int enemies = 0;
  // Successive enemies get 0, 0.618, 0.236, 0.854 and so on, spread over the interval however many
  // there are. Plan turns the phase into a wait of 0.75 to 1.25 seconds: 0 gives 0.75, 0.618 gives
  // about 1.06.
  phase_ = std::fmod(0.618034f * static_cast<float>(enemies++), 1.0f);
  targetData = TargetManager::GetTargetData(gameObject());
  const eng::Vector3 at = transform().position();
  eng::CharacterController* capsule = owner->characterController();
  sourceLocation = capsule && capsule->isGrounded() ? at : CheckSourceLocation(at);
  targetLocation = CheckTargetLocation(owner->targetLocation);
  speed = owner->characterData.speed;
  // A figure that cannot move has no time for the walk.
  targetLocationTimer = speed > 0 ? eng::Vector3::Distance(at, targetLocation) / speed : 0;
}

// Aims one unit above the target's position, or straight ahead when there is no target.
eng::Vector3 CharacterEnemyInput::GetBulletDirection(eng::Vector3 position) {
  if (!targetData.target) return transform().forward();
  return (targetData.position + eng::Vector3(0, 1, 0) - position).Normalized();
}

// An enemy reset on its way to the post does not take up that walk again, since no state here
// leads back to SPAWN.
void CharacterEnemyInput::Reset() {
  verAxis = 0;
  horAxis = 0;
  primaryFire = false;
  dive = false;
  jump = false;
  state = States::IDLE;
}

void CharacterEnemyInput::Update() {
  Enemy* owner = enemy.get();
  if (!owner || owner->IsDead()) return;
  targetData = TargetManager::GetTargetData(gameObject());
  verticallyInRange = std::abs(targetData.verticalOffset) <= kInRange;
  const float distance = targetData.distance;
  const float leveled = targetData.distanceLeveled;
  switch (state) {
    case States::SPAWN:
      // Turned before the ledge test below, which probes along the figure's forward direction.
      RotateToPosition(SteerTowards(targetLocation));
      // The timer ends a walk that never arrives. A figure with speed 0 starts with no time and
      // leaves SPAWN in its first frame.
      targetLocationTimer -= engine().time().deltaTime();
      if (eng::Vector3::Distance(transform().position(), targetLocation) <= kArrived || targetLocationTimer <= 0 ||
          !CheckFutureVerticalOffset(transform().position())) {
        state = States::IDLE;
      }
      // Comes after the arrival test, so a hero in reach wins over waiting.
      if (distance <= AIData.homeRadius) state = States::HOME;
      verAxis = 1;
      break;
    case States::IDLE:
      if (distance <= AIData.homeRadius) state = States::HOME;
      primaryFire = false;
      verAxis = 0;
      break;
    case States::SPAWNHOME: break;
    case States::HOME:
      RotateToPosition(SteerTowards(targetData.position));
      if (leveled <= AIData.attackRadius) {
        state = States::ATTACK;
      } else if (distance > AIData.homeRadius) {
        state = States::IDLE;
      } else if (CheckFutureVerticalOffset(transform().position())) {
        primaryFire = false;
        verAxis = 1;
      } else {
        // The failed probe has just tripled the attack radius. With a radius of 10 and the hero 25
        // away on the level, it becomes 30; the next frame goes from IDLE to HOME, and the one
        // after finds 25 within 30 and attacks from the ledge.
        verAxis = 0;
        state = States::IDLE;
      }
      break;
    case States::ATTACK:
      if (distance > AIData.homeRadius || !targetInSight) {
        state = States::IDLE;
      } else if (leveled > AIData.attackRadius) {
        state = States::HOME;
      } else {
        // Faces the target itself, not a path corner, as the figure stands still to shoot.
        RotateToPosition(targetData.position);
        primaryFire = true;
        verAxis = 0;
      }
      break;
  }
}

// Replaces the stored path and notes the state and goal it was made for. These and the next
// planning time are set before the search, so a failed search is not repeated every frame.
void CharacterEnemyInput::Plan(eng::Vector3 goal) {
  const eng::Vector3 at = transform().position();
  planned_ = true;
  plannedFor_ = state;
  plannedGoal_ = goal;
  corner_ = 1;
  // Spread over frames, so that enemies that appeared together do not all plan in one.
  replanAt_ = engine().time().time() + kReplanInterval * (0.75f + 0.5f * phase_);
  auto* nav = engine().GetSystem<eng::NavigationSystem>();
  const eng::NavMesh* mesh = nav ? nav->mesh() : nullptr;
  if (!mesh) {
    // An empty path makes SteerTowards return the goal itself.
    path_.clear();
    if (!toldNoMesh) {
      toldNoMesh = true;
      eng::Log::Warning("[CharacterEnemyInput] the level has no navigation mesh; enemies walk straight at their goals");
    }
    return;
  }
  const eng::NavPathStatus status = mesh->FindPath(at, goal, path_);
  if (status == eng::NavPathStatus::Invalid) {
    path_.clear();
    if (!toldNoPath) {
      toldNoPath = true;
      eng::Log::Warning("[CharacterEnemyInput] " + gameObject().name() + " finds no path from " + ToString(at) +
                        " to " + ToString(goal) + " on the navigation mesh; it walks straight there");
    }
    return;
  }
  if (state == States::SPAWN && !walkedToPost_) {
    // The time for the walk to the post is the time for the path, which may go round things.
    walkedToPost_ = true;
    float length = 0;
    for (size_t i = 1; i < path_.size(); ++i) length += eng::Vector3::Distance(path_[i - 1], path_[i]);
    const float straight = eng::Vector3::Distance(at, goal);
    // The timer was set for the straight line, so only the detour is added: a path of 30 against
    // 20 straight, at speed 5, adds 2 seconds to the 4.
    if (speed > 0 && length > straight) targetLocationTimer += (length - straight) / speed;
  }
}

eng::Vector3 CharacterEnemyInput::SteerTowards(eng::Vector3 goal) {
  // The allowed drift grows with distance: a goal 50 away may move 5 before a new plan, one 10
  // away only 2.
  const float far = std::max(kReplanDistance, 0.1f * Flat(transform().position(), goal));
  if (!planned_ || plannedFor_ != state || engine().time().time() >= replanAt_ || Flat(goal, plannedGoal_) > far) {
    Plan(goal);
  }
  const eng::Vector3 at = transform().position();
  while (corner_ < path_.size() && Flat(at, path_[corner_]) <= kCornerReach) ++corner_;
  // The path's end is the goal put on the mesh; past it, or without a path, the goal itself.
  if (corner_ + 1 >= path_.size()) return goal;
  // On a path of three points the figure heads for path_[1]; once that is reached, corner_ is 2
  // and the goal is returned instead of the last point.
  return path_[corner_];
}

// Only the direction counts, so the 0.9 does not change the heading. Levelling the point keeps the
// figure upright, and the length check avoids looking at its own position.
void CharacterEnemyInput::RotateToPosition(eng::Vector3 position) {
  const eng::Vector3 at = transform().position();
  eng::Vector3 look = eng::Vector3::Lerp(at, position, 0.9f);
  look.y = at.y;
  if ((look - at).SqrMagnitude() > 1e-8f) transform().LookAt(look);
}

// The ray starts one unit up, so it reaches 9 units below the figure; with no ground there the
// given location stands.
eng::Vector3 CharacterEnemyInput::CheckSourceLocation(eng::Vector3 location) {
  const eng::Vector3 from = transform().position() + eng::Vector3(0, 1, 0);
  if (auto hit = CastFrom(engine(), transform(), from, eng::Vector3::Down(), 10)) return hit->point;
  return location;
}

eng::Vector3 CharacterEnemyInput::CheckTargetLocation(eng::Vector3 location) {
  const eng::Vector3 at = transform().position();
  const eng::Vector3 from = at + eng::Vector3(0, 1, 0);
  const eng::Vector3 to = location + eng::Vector3(0, 1, 0);
  const eng::Vector3 along = to - at;
  if (auto hit = CastFrom(engine(), transform(), from, along, along.Magnitude())) {
    // Short of the wall along the way to the post, never behind the start.
    eng::Vector3 flat(along.x, 0, along.z);
    // A post straight above or below has no direction across the ground to walk in.
    if (flat.SqrMagnitude() == 0) return at;
    // A wall hit at 10 puts the post 9.5 away, at the start's height; one hit at 0.3 leaves it at
    // the start.
    return at + flat.Normalized() * std::max(0.0f, hit->distance - 0.5f);
  }
  return location;
}

// Besides answering, it sets the attack radius, which stays tripled until a later call finds
// ground. The ray starts one unit up and is 1.5 long, so ground up to 0.5 below location still
// counts.
bool CharacterEnemyInput::CheckFutureVerticalOffset(eng::Vector3 location) {
  AIData.attackRadius = AIData.sourceAttackRadius;
  const eng::Vector3 from = location + eng::Vector3(0, 1, 0) + transform().forward();
  if (CastFrom(engine(), transform(), from, eng::Vector3::Down(), 1.5f)) return true;
  AIData.attackRadius = 3 * AIData.sourceAttackRadius;
  return false;
}

}  // namespace tolvar
