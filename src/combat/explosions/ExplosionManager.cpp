/*
 * Turns a named kind of blast into what the player sees and hears. AddExplosion fills a record
 * from the shared data, starts the sound, sets the active camera's shake, tries to leave a scorch
 * mark and then takes the effect from its pool or loads it. Sound objects and marks end by a
 * timer, the effect by its particles. They hang under the holder that Initialize fetches from
 * ImpactManager at level start and Reset forgets; without a holder they are still made, only
 * unparented.
 */
#include "combat/explosions/ExplosionManager.h"

#include <algorithm>

#include "combat/cameras/CameraManager.h"
#include "combat/explosions/AutoDestruct.h"
#include "combat/explosions/DestroyOnParticlesDone.h"
#include "combat/explosions/Dynamite.h"
#include "combat/projectiles/ImpactManager.h"
#include "core/audio/AudioManager.h"
#include "core/loading/Loader.h"
#include "core/pools/PoolManager.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "core/utilities/ObjectExtensions.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace tolvar {

void ExplosionManager::Initialize() {
  explosionHolder_ = ImpactManager::EffectsHolder();
  explosions = 0;
  Dynamite::armedCount = 0;
  PoolManager::CreatePool("Effects/", "ExplosionSmall", 15);
  PoolManager::CreatePool("Effects/", "ExplosionDefault", 20);
  // Tied to AddExplosion, which swaps "ExplosionDeluxe" for "ExplosionDefault" on phones, where
  // this pool does not exist: change both together.
  if (!GameData::mobile) PoolManager::CreatePool("Effects/", "ExplosionDeluxe", 30);
}

float ExplosionManager::ShakeAt(const ExplosionData& data, float distance) {
  if (data.shake <= 0) return 0;
  // Keeps the division below away from a range of 0.
  if (data.range <= 0) return data.shake;
  // The shake fades in a straight line: with shake 2 and range 20, a camera 5 away gets (1 - 0.25)
  // * 2 = 1.5 and one 20 or more away gets 0.
  return std::max(0.0f, 1.0f - std::min(1.0f, distance / data.range)) * data.shake;
}

eng::GameObject* ExplosionManager::AddExplosion(const std::string& explosion, eng::Vector3 position, bool destroy) {
  const DicEntry* section = Data::Shared.Find("Explosions");
  const DicEntry* entry = section ? section->d().Find(explosion) : nullptr;
  if (!entry) {
    if (reportedMissing_.insert(explosion).second) {
      eng::Log::Error("[ExplosionManager] AddExplosion. The shared data has no entry Explosions -> " + explosion +
                      "; blasts of that kind show nothing.");
    }
    return nullptr;
  }
  ExplosionData data;
  GenericFunctionsScript::ParseDictionaryToClass(entry->d(), data);
  if (GameData::mobile && data.prefab == "ExplosionDeluxe") data.prefab = "ExplosionDefault";
  // Counted once the entry is found, so a kind whose prefab is "None" counts and an unknown kind
  // does not.
  ++explosions;

  if (data.sound != "None") PlaySound(data.sound, position);
  if (data.shake > 0) {
    const eng::GameObject* camera = CameraManager::activeCamera.get();
    CameraData* cameraData = CameraManager::activeCameraData();
    if (camera && cameraData) {
      // Assigned, not added: the latest blast with a shake decides the camera's intensity.
      cameraData->shakeIntensity = ShakeAt(data, eng::Vector3::Distance(camera->transform().position(), position));
    }
  }

  if (data.scorch != "None") AddScorch(data.scorch, position);
  if (data.prefab == "None") return nullptr;
  eng::GameObject* effect = PoolManager::GetObjectFromPool(data.prefab);
  // With no copy from a pool, the template is loaded, but only after the resources confirm that it
  // exists.
  if (!effect) {
    eng::Engine* engine = eng::Engine::Current();
    const std::string path = "Effects/" + data.prefab + "_Prefab";
    if (!engine || !engine->resources().Exists("Prefabs/" + path, eng::ResourceKind::Template)) return nullptr;
    effect = Loader::LoadTemplate(path);
    if (!effect) return nullptr;
  }
  effect->transform().SetPosition(position);
  // Turns the effect's forward axis to world up, whatever rotation a reused copy last had.
  effect->transform().SetRotation(eng::Quaternion::LookRotation(eng::Vector3::Up(), eng::Vector3::Forward()));
  // A copy that comes back from its pool has finished playing.
  ObjectExtensions::PlayInChildren(*effect);
  if (destroy) effect->AddComponent<DestroyOnParticlesDone>().Initialize(data.prefab);
  if (eng::GameObject* holder = explosionHolder_.get()) effect->transform().SetParent(&holder->transform(), true);
  return effect;
}

void ExplosionManager::PlaySound(const std::string& sound, eng::Vector3 position) {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine || !Scripts::audioManager) return;
  // Its own short-lived object: the effect goes back to its pool when its particles end, and the pool
  // strips it of its sound players, which would cut the bang short.
  eng::GameObject& speaker = engine->CreateObject("ExplosionSound");
  speaker.transform().SetPosition(position);
  if (eng::GameObject* holder = explosionHolder_.get()) speaker.transform().SetParent(&holder->transform(), true);
  Scripts::audioManager->PlaySFX3D("Effects/" + AudioManager::RandomVariant(sound), &speaker, "Impact");
  speaker.AddComponent<AutoDestruct>().time = kSoundLife;
}

void ExplosionManager::AddScorch(const std::string& scorch, eng::Vector3 position) {
  eng::Engine* engine = eng::Engine::Current();
  const std::string path = "Effects/" + scorch + "_Prefab";
  if (!engine || !engine->resources().Exists("Prefabs/" + path, eng::ResourceKind::Template)) return;
  static const uint32_t ground = eng::Layers::GetMask({"Default"});
  // The ray starts half a unit above the blast so that a point lying right on the ground still
  // finds it, and its length grows by the same half: a blast at height 1 is traced from 1.5 down
  // to -1.5, which is kScorchReach below it.
  const eng::Vector3 from = position + eng::Vector3::Up() * 0.5f;
  const auto hit = eng::Physics::World().Raycast({from, eng::Vector3::Down(), kScorchReach + 0.5f, ground});
  // Only flat ground takes a mark: walls and slopes would show it standing off them.
  if (!hit || hit->normal.y < 0.8f) return;
  eng::GameObject* mark = Loader::LoadTemplate(path);
  if (!mark) return;
  // Lifted a little so that the mark does not flicker against the ground it lies on; the random
  // turn keeps neighbouring marks from looking alike.
  mark->transform().SetPosition(hit->point + eng::Vector3::Up() * 0.02f);
  mark->transform().SetRotation(eng::Quaternion::Euler(0, eng::Random::Range(0.0f, 360.0f), 0));
  if (eng::GameObject* holder = explosionHolder_.get()) mark->transform().SetParent(&holder->transform(), true);
  mark->AddComponent<AutoDestruct>().time = kScorchLife;
}

// Clearing the reported names lets a missing kind be logged again afterwards. The effect pools are
// not touched here.
void ExplosionManager::Reset() {
  explosionHolder_.reset();
  reportedMissing_.clear();
  explosions = 0;
  Dynamite::armedCount = 0;
}

}  // namespace tolvar
