/*
 * Turns an impact name and a hit into a visible effect: the name is looked up in the shared data,
 * an object is taken from a pool or loaded, then placed, turned, played, given its sound and
 * parented to the holder. The holder is kept as a handle and found again whenever that handle is
 * empty. ImpactForce stands apart and only pushes a body. Reset drops the state carried from one
 * level to the next.
 */
#include "combat/projectiles/ImpactManager.h"

#include <cmath>

#include "combat/explosions/DestroyOnParticlesDone.h"
#include "combat/projectiles/ImpactData.h"
#include "core/audio/AudioManager.h"
#include "core/loading/Loader.h"
#include "core/pools/PoolManager.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "core/utilities/ObjectExtensions.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace tolvar {

void ImpactManager::Initialize() {
  // Forgetting the old holder first makes EffectsHolder search the current scene.
  impactHolder_.reset();
  EffectsHolder();
  PoolManager::CreatePool("Effects/", "Ricochet", 15);
}

eng::GameObject* ImpactManager::EffectsHolder() {
  if (eng::GameObject* holder = impactHolder_.get()) return holder;
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return nullptr;
  // Searching before creating avoids a second "Effects" object when the scene already has one.
  eng::GameObject* holder = engine->Find("Effects");
  if (!holder) holder = &engine->CreateObject("Effects");
  impactHolder_ = holder;
  return holder;
}

eng::GameObject* ImpactManager::AddImpact(const std::string& impact, const HitData& hitData, bool destroy) {
  const DicEntry* section = Data::Shared.Find("Impacts");
  const DicEntry* entry = section ? section->d().Find(impact) : nullptr;
  if (!entry) {
    // insert reports true only for a name not yet in the set, which limits the log to one line per
    // name until Reset, however many shots hit.
    if (reportedMissing_.insert(impact).second) {
      eng::Log::Error("[ImpactManager] AddImpact. The shared data has no entry Impacts -> " + impact +
                      "; hits that show it show nothing.");
    }
    return nullptr;
  }
  ImpactData data;
  GenericFunctionsScript::ParseDictionaryToClass(entry->d(), data);
  if (data.prefab == "None") return nullptr;

  // No pool object is not a failure: the template is tried next, and its existence is checked
  // before loading.
  eng::GameObject* effect = PoolManager::GetObjectFromPool(data.prefab);
  if (!effect) {
    eng::Engine* engine = eng::Engine::Current();
    const std::string path = "Effects/" + data.prefab + "_Prefab";
    if (!engine || !engine->resources().Exists("Prefabs/" + path, eng::ResourceKind::Template)) return nullptr;
    effect = Loader::LoadTemplate(path);
    if (!effect) return nullptr;
  }
  effect->transform().SetPosition(hitData.position);
  // Facing out of the surface, so that what the effect throws flies away from it.
  const eng::Vector3 normal = hitData.direction;
  // LookRotation needs an up vector that isn't parallel to the normal. A floor normal (0, 1, 0)
  // has |y| = 1 and takes Forward; a wall normal (1, 0, 0) takes Up.
  const eng::Vector3 up = std::fabs(normal.Normalized().y) > 0.99f ? eng::Vector3::Forward() : eng::Vector3::Up();
  // A zero normal gives no facing, so the effect keeps the rotation it has.
  if (normal.SqrMagnitude() > 0) effect->transform().SetRotation(eng::Quaternion::LookRotation(normal, up));
  // A copy that comes back from its pool has finished playing.
  ObjectExtensions::PlayInChildren(*effect);
  // The prefab name goes along because it is also the name of the pool to return to.
  if (destroy) effect->AddComponent<DestroyOnParticlesDone>().Initialize(data.prefab);
  if (data.sound != "None" && Scripts::audioManager) {
    Scripts::audioManager->PlaySFX3D("Effects/" + AudioManager::RandomVariant(data.sound), effect, "Impact");
  }
  if (eng::GameObject* holder = EffectsHolder()) effect->transform().SetParent(&holder->transform(), true);
  return effect;
}

void ImpactManager::ImpactForce(eng::Rigidbody& rigidBody, eng::Vector3 direction, float strength) {
  // For a mass of 2 the lift lies between 0.3 * 2 + 1.7 = 2.3 and 1 * 2 + 1.7 = 3.7, so heavier
  // bodies get more upward force.
  const float lift = eng::Random::Range(0.3f, 1.0f) * rigidBody.mass() + 1.7f;
  rigidBody.AddForce((direction + eng::Vector3::Up() * lift) * strength * 80.0f);
  const float turn = static_cast<float>(eng::Random::Range(70, 111));
  // The torque axis is the push direction swung roughly a quarter turn about the vertical, which
  // makes a body pushed sideways tumble along its path. strength has no part in it.
  rigidBody.AddTorque(eng::Quaternion::AngleAxis(turn, eng::Vector3::Up()) * direction * 1000.0f);
}

void ImpactManager::Reset() {
  impactHolder_.reset();
  // After this, a name still missing from the data is logged once more.
  reportedMissing_.clear();
}

}  // namespace tolvar
