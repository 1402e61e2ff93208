/*
 * Spawns at intervals while the hero is in range, until its amount is used up. Start reads the
 * record and registers the spawner; Tick does the timing and leaves the spawning to
 * SpawnerManager.
 */
#include "actors/spawners/Spawner.h"

#include "actors/TargetManager.h"
#include "actors/spawners/SpawnerManager.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace tolvar {

void Spawner::Start() {
  // A dynamic spawner reads no record here, and Tick does nothing until dataRead is set.
  if (dynamic || spawner == "None") return;
  SpawnerData data;
  if (!SpawnerManager::ReadData(spawner, data)) {
    eng::Log::Warning("[Spawner] No such spawner (" + spawner + ") in SharedData.txt.");
    spawnerActive = false;
    return;
  }
  spawnerData = data;
  dataRead = true;
  SpawnerManager::Register(*this);
}

void Spawner::Update() {
  if (!spawnerActive) return;
  Tick(engine().time().deltaTime());
}

void Spawner::Tick(float deltaTime) {
  if (!spawnerActive || !dataRead) return;
  const TargetData target = TargetManager::GetTargetData(gameObject());
  targetDistance = target.distance;
  spawnerData.inRange = target.target && target.distance <= spawnerData.range;
  if (!spawnerData.inRange || spawnerData.amount <= 0) return;
  // Runs only while the hero is in range, so leaving pauses the countdown instead of resetting it.
  spawnerData.intervalTimer -= deltaTime;
  if (spawnerData.intervalTimer > 0) return;
  // Reset even if the spawn is not counted, so the next try waits a full interval.
  spawnerData.intervalTimer = spawnerData.interval;
  const bool counted = SpawnerManager::Spawn(gameObject(), spawnerData);
  // An unlimited spawner keeps its amount, which must still be above 0 to get this far.
  if (counted && !spawnerData.unlimitedAmount) {
    spawnerData.amount -= 1;
    if (spawnerData.amount == 0) Destroy();
  }
}

void Spawner::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  spawnerActive = false;
  SpawnerManager::Unregister(gameObject());
  engine().Destroy(gameObject());
}

}  // namespace tolvar
