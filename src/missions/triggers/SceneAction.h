#pragma once
// Small scripted actions a level attaches to its trigger volumes by name: complete the mission, kill
// or respawn the hero, start the chase. Each is one shared instance per name for the life of the
// program, as a data asset would be: the chase keeps the riders it gathered.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"

namespace eng {
class GameObject;
}

namespace tolvar {

class SceneAction {
 public:
  virtual ~SceneAction() = default;
  // What callers call; an action wanting steps around its work overrides it.
  virtual void Act() { DoAction(); }
  virtual void DoAction() = 0;

  // The shared action of that class name ("MissionCompleteAction", "PlayerDeathAction",
  // "PlayerRespawnAction", "ChaseActivateAction"); nullptr (logged once) for a name that is none.
  static SceneAction* Named(std::string_view name);
};

class MissionCompleteAction : public SceneAction {
 public:
  void DoAction() override;
};

class PlayerDeathAction : public SceneAction {
 public:
  void DoAction() override;
};

class PlayerRespawnAction : public SceneAction {
 public:
  void DoAction() override;
};

// Every object tagged "EnemyChase" joins the riders, and every rider's chase runs at 7 m/s. Riders
// gathered once stay: a second firing adds the tagged ones again.
class ChaseActivateAction : public SceneAction {
 public:
  void DoAction() override;
  std::vector<eng::Handle<eng::GameObject>> enemyHorses;
};

// An action fired from outside (an animation or timeline binding).
struct TriggeredState {
  SceneAction* action = nullptr;
  void DoAction() {
    if (action) action->Act();
  }
};

}  // namespace tolvar
