/*
 * Runs real shots through a real engine while recording what they would set off. The constructor
 * registers the component types, loads the layers and the shot table, and then points the hooks of
 * the static ProjectileManager at the recorder lists. A test launches through ProjectileManager,
 * steps time with RunFrames and reads the recorders, the figures' damage lists and the pool
 * counts. Shared data, pools, layers and managers are static, so the constructor sets them up
 * afresh and the destructor clears them to keep tests apart. Anything that replaces the shared
 * data must do so before the launch that depends on it.
 */
#pragma once
// A small world for shots in flight: the game's own templates and layers, real physics, the projectile
// pools, a figure that counts its hits, and recorders in place of the explosions and impact effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/characters/Character.h"
#include "combat/characters/CharacterTypes.h"
#include "combat/projectiles/Grenade.h"
#include "combat/projectiles/ImpactManager.h"
#include "combat/projectiles/Projectile.h"
#include "combat/projectiles/ProjectileManager.h"
#include "combat/projectiles/ProjectileTypes.h"
#include "core/CoreTypes.h"
#include "core/data/TextLoader.h"
#include "core/pools/PoolManager.h"
#include "core/startup/Data.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace tolvar {

// A figure that takes a shot's damage and writes it down.
class CountingFigure : public Character {
 public:
  // One entry for each hit in order of arrival, so comparing the whole list checks the number of
  // hits as well as their size.
  std::vector<float> damages;
  DamageResult Damage(const ProjectileData& shot, const HitData&) override {
    damages.push_back(shot.damage);
    // The damage really is taken off the figure's health, so enough hits kill it and the outcome
    // reports that.
    return HitOutcome(TakeDamage(shot.damage) == HitResult::Killed, shot.damage);
  }
};

// One record serves two hooks. An explosion leaves areaDamage empty and sender null, while an area
// damage leaves explosion empty.
struct Blast {
  std::string explosion;
  std::string areaDamage;
  eng::Vector3 position;
  // Kept for comparing identity only. The record does not keep the sender alive, so it must not be
  // followed once that object may have been destroyed.
  eng::GameObject* sender = nullptr;
};

struct Impact {
  std::string name;
  eng::Vector3 position;
};

// Inline because this header may be included by several test sources. The fixed seed makes random
// choices drawn from the engine repeat from run to run.
inline eng::Engine::Options ProjectileWorldOptions() {
  eng::Engine::Options options;
  options.assets = TOLVAR_TEST_ASSETS;
  options.seed = 11;
  return options;
}

class ProjectileWorld : public ::testing::Test {
 protected:
  // Sixty frames make one second, so a shot at 60 units a second covers one unit a frame.
  static constexpr float kFrame = 1.0f / 60;

  // The shot kinds of these tests.
  static constexpr const char* kKinds =
      "Projectiles_Begin\n"
      "  AK47 [#prefab: DefaultBullet, #speed: 400.0, #damage: 4.0, #strength: 2.0, #lifetime: 1.5]\n"
      "  EnemyBullet [#prefab: DefaultBullet, #speed: 60.0, #damage: 7.0, #strength: 1.0, #lifetime: 3.0]\n"
      "  RpgRocket [#prefab: RpgRocket, #speed: 45.0, #damage: 100.0, #lifetime: 5.0, #explosion: Default, "
      "#areaDamage: Small]\n"
      "  Grenade [#prefab: Grenade, #speed: 20.0, #damage: 100.0, #lifetime: 5.0]\n"
      "  Missile [#prefab: RpgRocket, #speed: 40.0, #damage: 50.0, #lifetime: 5.0]\n"
      "  GrenadeShell [#prefab: Grenade, #speed: 20.0, #damage: 10.0]\n"
      "  Shell [#prefab: RpgRocket, #speed: 30.0, #damage: 80.0, #lifetime: 10.0]\n"
      "  Bomb [#prefab: RpgRocket, #speed: 0.0, #damage: 200.0, #lifetime: 10.0]\n"
      "  Magnum [#prefab: NoSuchBullet, #speed: 400.0, #damage: 60.0]\n"
      "Projectiles_End\n"
      "Impacts_Begin\n"
      "  RicochetConcrete [#prefab: Ricochet, #sound: None]\n"
      "  EnemyHitSmall [#prefab: EnemyHitSmall, #sound: None]\n"
      "  EnemyHitLarge [#prefab: EnemyHitLarge, #sound: None]\n"
      "  Nothing [#prefab: None, #sound: None]\n"
      "  Vanished [#prefab: NoSuchEffect, #sound: None]\n"
      "Impacts_End\n";

  // The engine member already exists when this body runs. The shared data is emptied before the
  // table is loaded, so entries left by an earlier test cannot mix in, and ProjectileManager is
  // initialized last, after the types, layers, data, pools and hooks are in place.
  ProjectileWorld() {
    auto& registry = eng::TypeRegistry::Get();
    eng::RegisterPhysicsTypes(registry);
    eng::RegisterRenderTypes(registry);
    RegisterCoreTypes(registry);
    RegisterCharacterTypes(registry);
    RegisterProjectileTypes(registry);
    registry.RegisterComponent<CountingFigure>("ProjectileCountingFigure",
                                               [](eng::ClassBuilder<CountingFigure>& b) { b.Base<Character>(); });
    eng::Layers::Load(std::string(TOLVAR_TEST_ASSETS) + "/Settings/Layers.json");
    eng::EnablePhysics(engine_);
    Data::Shared = Dictionary{};
    TextLoader::LoadText(kKinds, Data::Shared);
    PoolManager::Initialize();
    ProjectileManager::Reset();
    ImpactManager::Reset();
    // The hooks capture this fixture, so they are valid only while it lives. The recorded position
    // is the hit's, not the shot's.
    ProjectileManager::addImpact = [this](const std::string& name, const HitData& hit) {
      impacts_.push_back({name, hit.position});
    };
    ProjectileManager::addExplosion = [this](const std::string& explosion, eng::Vector3 position) {
      explosions_.push_back({explosion, "", position, nullptr});
    };
    ProjectileManager::addAreaDamage = [this](const std::string& set, eng::Vector3 position,
                                              eng::Handle<eng::GameObject> sender) {
      areaDamages_.push_back({"", set, position, sender.get()});
    };
    ProjectileManager::Initialize();
  }
  // The body of a destructor runs before the members are destroyed, so the pools are reset while
  // the engine still exists.
  ~ProjectileWorld() override {
    ProjectileManager::Reset();
    ProjectileManager::addExplosion = nullptr;
    ProjectileManager::addAreaDamage = nullptr;
    ImpactManager::Reset();
    PoolManager::ResetState();
    Data::Shared = Dictionary{};
    eng::Layers::Reset();
  }

  int Layer(const char* name) const { return eng::Layers::NameToLayer(name); }

  // A standing figure (capsule 1.85 high, 100 health) on the layer "Enemies".
  CountingFigure& Figure(eng::Vector3 position, const char* layer = "Enemies") {
    eng::GameObject& go = engine_.CreateObject("Figure");
    go.SetLayer(Layer(layer));
    auto& figure = go.AddComponent<CountingFigure>();
    SpawnData spawn;
    spawn.position = position;
    figure.Initialize("EnemySoldier", 1, CharacterData{}, spawn);
    return figure;
  }

  // A wall (or floor) box on the layer "Default".
  eng::GameObject& Box(eng::Vector3 center, eng::Vector3 size) {
    eng::GameObject& go = engine_.CreateObject("Wall");
    go.transform().SetPosition(center);
    go.AddComponent<eng::BoxCollider>().SetSize(size);
    return go;
  }

  // Makes up an aim result without casting a ray, so a test can aim at something that a wall
  // really hides. A null object gives a failed result, yet the point and distance are filled in
  // all the same.
  static HitData AimAt(eng::GameObject* object, eng::Vector3 point, float distance) {
    HitData hit;
    hit.result = object != nullptr;
    hit.gameObject = object;
    hit.position = point;
    hit.distance = distance;
    return hit;
  }

  // The flight components alive now.
  std::vector<Projectile*> Flying() const {
    // Finished projectiles are left out. The list is a snapshot, so it has to be fetched again
    // after frames have run or another shot was launched.
    std::vector<Projectile*> out;
    for (Projectile* p : engine_.FindObjectsOfType<Projectile>()) {
      if (!p->finished()) out.push_back(p);
    }
    return out;
  }

  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine_.RunFrame(kFrame);
  }

  eng::Engine engine_{ProjectileWorldOptions()};
  std::vector<Impact> impacts_;
  std::vector<Blast> explosions_;
  std::vector<Blast> areaDamages_;
};

}  // namespace tolvar
