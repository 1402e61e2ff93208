/*
 * Stops an effect's particle systems from looping, then polls them each update and returns the
 * object to its pool once all are finished.
 */
#include "combat/explosions/DestroyOnParticlesDone.h"

#include "core/pools/PoolManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"

namespace tolvar {

void DestroyOnParticlesDone::Initialize(const std::string& poolName) {
  prefab = poolName;
  systems.clear();
  for (eng::ParticleSystem* system : gameObject().GetComponentsInChildren<eng::ParticleSystem>(true)) {
    system->SetLoop(false);
    systems.emplace_back(system);
  }
}

void DestroyOnParticlesDone::Update() {
  // Systems that have been destroyed count as finished, and an effect with none goes back on its
  // first update.
  for (const eng::Handle<eng::ParticleSystem>& handle : systems) {
    const eng::ParticleSystem* system = handle.get();
    if (system && (system->IsAlive() || system->particleCount() > 0)) return;
  }
  // The pool strips this watcher from the object: no further update comes.
  PoolManager::ReturnObjectToPool(prefab, gameObject());
}

}  // namespace tolvar
