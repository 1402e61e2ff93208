#pragma once
// The projectiles' small world with the real explosions and area damage installed, blast data of the
// tests' own, and targets that count what reaches them: figures, loose bodies and explosive barrels
// that burst through the same managers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../projectiles/ProjectileFixture.h"
#include "combat/damage/Damageable.h"
#include "combat/explosions/AreaDamage.h"
#include "combat/explosions/AreaDamageManager.h"
#include "combat/explosions/ExplosionManager.h"
#include "combat/explosions/ExplosionTypes.h"
#include "platform/physics/Rigidbody.h"

namespace tolvar {

// An explosive barrel: loses each hit's damage and, once at no health, bursts into an explosion and a
// blast of its own and goes away.
class ChainBarrel : public eng::Component, public Damageable {
 public:
  float health = 30;
  int bursts = 0;
  int hits = 0;
  DamageResult Damage(const ProjectileData& shot, const HitData&) override {
    ++hits;
    health -= shot.damage;
    if (health > 0 || bursts > 0) return {};
    ++bursts;
    const eng::Vector3 at = transform().position();
    ExplosionManager::AddExplosion("Barrel", at);
    AreaDamageManager::AddAreaDamage("Barrel", at);
    engine().Destroy(gameObject());
    return {true, ""};
  }
};

// Anything else that takes damage: counts it, and can do something while being hit.
class DamageProbe : public eng::Component, public Damageable {
 public:
  std::vector<float> damages;
  std::vector<eng::Vector3> directions;
  std::function<void()> onHit;
  DamageResult Damage(const ProjectileData& shot, const HitData&) override {
    damages.push_back(shot.damage);
    directions.push_back(shot.direction);
    if (onHit) onHit();
    return {};
  }
};

class ExplosionWorld : public ProjectileWorld {
 protected:
  static constexpr const char* kBlasts =
      "Explosions_Begin\n"
      "  Default [#prefab: None, #sound: None, #range: 20.0, #shake: 1.0]\n"
      "  Barrel [#prefab: None, #sound: None, #range: 20.0, #shake: 0.5]\n"
      "Explosions_End\n"
      "AreaDamage_Begin\n"
      "  Test [#damage: 100.0, #strength: 5.0, #start: 3.0, #end: 15.0, #lifeTime: 0.3]\n"
      "  Barrel [#damage: 60.0, #strength: 5.0, #start: 1.0, #end: 5.0, #lifeTime: 0.2]\n"
      "AreaDamage_End\n";

  ExplosionWorld() {
    auto& registry = eng::TypeRegistry::Get();
    RegisterExplosionTypes(registry);
    registry.RegisterComponent<ChainBarrel>("ExplosionTestBarrel");
    registry.RegisterComponent<DamageProbe>("ExplosionTestProbe");
    TextLoader::LoadText(kBlasts, Data::Shared);
    InstallExplosions();
    ExplosionManager::Reset();
    AreaDamageManager::Reset();
    ExplosionManager::Initialize();
    AreaDamageManager::Initialize();
  }
  ~ExplosionWorld() override {
    ExplosionManager::Reset();
    AreaDamageManager::Reset();
  }

  // A target of that size on a layer, with a probe.
  DamageProbe& Probe(eng::Vector3 at, const char* layer = "Enemies", eng::Transform* parent = nullptr) {
    eng::GameObject& go = engine_.CreateObject("Probe", parent);
    go.transform().SetPosition(at);
    go.SetLayer(Layer(layer));
    go.AddComponent<eng::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    return go.AddComponent<DamageProbe>();
  }

  ChainBarrel& Barrel(eng::Vector3 at) {
    eng::GameObject& go = engine_.CreateObject("Barrel");
    go.transform().SetPosition(at);
    go.SetLayer(Layer("Destructibles"));
    go.AddComponent<eng::BoxCollider>().SetSize({0.8f, 1.2f, 0.8f});
    return go.AddComponent<ChainBarrel>();
  }

  // The blast spheres alive now.
  int LiveBlasts() const {
    int live = 0;
    for (AreaDamage* blast : engine_.FindObjectsOfType<AreaDamage>()) live += blast->spent() ? 0 : 1;
    return live;
  }
};

}  // namespace tolvar
