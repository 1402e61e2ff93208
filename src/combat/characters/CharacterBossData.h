#pragma once
// The boss's running state: its stages, the dummies it moves between, its attack, dodge and taunt
// timers. Created by the boss's own set-up.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

struct CharacterBossData {
  bool active = false;
  std::string prefab;
  std::vector<eng::Handle<eng::GameObject>> stageList;
  int amountOfStages = 1;
  int currentStage = 0;
  float switchStageHealth = 0;
  std::vector<eng::Handle<eng::GameObject>> dummyList;
  eng::Handle<eng::GameObject> targetDummy;
  eng::Vector3 targetPosition;
  int amountOfDummys = 1;
  int currentDummy = 0;
  float attackTimer = 0;
  int amountOfHitsTaken = 0;
  eng::Vector3 dodgePosition;
  bool dodged = false;
  eng::Handle<eng::AudioSource> tauntSound;
  float tauntSoundTimer = 0;
  float tauntTimer = 0;
};

}  // namespace tolvar
