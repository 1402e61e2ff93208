/*
 * Builds a fresh world for each test, then tears down the static state that the managers and
 * shared data keep between tests. The managers report explosions, area damage, drops and mission
 * targets through replaceable hooks, which here append to lists that a test reads afterwards. A
 * test typically makes a prop, registers it under a name found in the content text, shoots it with
 * a made-up hit, runs some frames and looks at the lists and the debris. Set-up order matters:
 * types, layers and content come before the destructible manager is initialised.
 */
#pragma once
// A small street for props that break: the game's layers, templates and physics, a floor, props made
// destructible from a short content text, and recorders in place of the explosions, the pick-ups, the
// spawners and the mission targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/destructibles/Destructible.h"
#include "combat/destructibles/DestructibleManager.h"
#include "combat/destructibles/DestructibleTypes.h"
#include "combat/projectiles/ProjectileManager.h"
#include "combat/projectiles/ProjectileTypes.h"
#include "core/CoreTypes.h"
#include "core/data/TextLoader.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace tolvar {

// Records both explosions and area damage; kind holds the explosion kind or the name of the damage
// set. credited tells whether the area damage came with a live sender, and stays false for
// explosions, whose hook passes none.
struct BlastCall {
  std::string kind;
  eng::Vector3 position;
  bool credited = false;
};

// Keeps its own copy of the pick-up list, because the hook receives a reference to a list that the
// caller may change later.
struct DropCall {
  eng::Vector3 position;
  std::vector<std::string> pickUps;
  float radius = 0;
};

// The fixed seed makes random choices drawn from the engine repeat from run to run.
inline eng::Engine::Options DestructibleWorldOptions() {
  eng::Engine::Options options;
  options.assets = TOLVAR_TEST_ASSETS;
  options.seed = 5;
  return options;
}

class DestructibleWorld : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  // Entries differ in what they leave out or get wrong. Building names no lifetime and so keeps
  // the record's default, Wreck has a negative one, Lost asks for debris called NoSuchPiece, and
  // Broken gives a word where health needs a number. Tests depend on these values, so change them
  // together.
  static constexpr const char* kContent =
      "Destructibles_Begin\n"
      "  Default [#health: 100.0, #explosion: None, #areaDamage: None, #lifetime: 2.0]\n"
      "  Crate [#health: 30.0, #score: 15, #impact: WoodHit, #explosion: None, #areaDamage: None, #lifetime: 2.0, "
      "#pickUps: [CashSmall, HealthSmall], #debris: CrateDebris, #debrisCount: 5]\n"
      "  ExplosiveBarrel [#health: 20.0, #score: 50, #impact: MetalHit, #explosion: Default, #areaDamage: Small, "
      "#lifetime: 2.0]\n"
      "  Wreck [#health: 10.0, #explosion: None, #areaDamage: None, #lifetime: -1.0, #debris: CrateDebris, "
      "#debrisCount: 3]\n"
      "  Building [#health: 500.0, #explosion: DefaultMedium, #areaDamage: Large]\n"
      "  Lost [#health: 10.0, #explosion: None, #areaDamage: None, #debris: NoSuchPiece, #debrisCount: 4]\n"
      "  Broken [#health: plenty]\n"
      "Destructibles_End\n";

  DestructibleWorld() {
    auto& registry = eng::TypeRegistry::Get();
    eng::RegisterPhysicsTypes(registry);
    eng::RegisterRenderTypes(registry);
    RegisterCoreTypes(registry);
    RegisterProjectileTypes(registry);
    RegisterDestructibleTypes(registry);
    eng::Layers::Load(std::string(TOLVAR_TEST_ASSETS) + "/Settings/Layers.json");
    eng::EnablePhysics(engine_);
    // Shared data is static, so it is emptied before loading; entries from an earlier test could
    // otherwise remain.
    Data::Shared = Dictionary{};
    TextLoader::LoadText(kContent, Data::Shared);
    GameData::createDestructibles = true;
    ProjectileManager::Reset();
    ProjectileManager::addImpact = [this](const std::string& name, const HitData&) { impacts_.push_back(name); };
    ProjectileManager::addExplosion = [this](const std::string& kind, eng::Vector3 position) {
      explosions_.push_back({kind, position, false});
    };
    ProjectileManager::addAreaDamage = [this](const std::string& set, eng::Vector3 position,
                                              eng::Handle<eng::GameObject> sender) {
      areaDamages_.push_back({set, position, static_cast<bool>(sender)});
    };
    DestructibleManager::addPickUps = [this](eng::Vector3 position, std::vector<std::string>& pickUps, float radius) {
      drops_.push_back({position, pickUps, radius});
    };
    DestructibleManager::processTarget = [this](const std::string& target, int score) {
      targets_.push_back(target + " " + std::to_string(score));
    };
    DestructibleManager::Reset();
    DestructibleManager::Initialize();
    Box({0, -0.5f, 0}, {60, 1, 60});  // the street
  }
  // The engine is a member and outlives this body, so the managers are reset while their objects
  // still exist. The hooks emptied here capture this fixture and must not be called once it is
  // gone.
  ~DestructibleWorld() override {
    DestructibleManager::Reset();
    DestructibleManager::addPickUps = nullptr;
    DestructibleManager::processTarget = nullptr;
    ProjectileManager::Reset();
    ProjectileManager::addExplosion = nullptr;
    ProjectileManager::addAreaDamage = nullptr;
    GameData::createDestructibles = true;
    Data::Shared = Dictionary{};
    eng::Layers::Reset();
  }

  int Layer(const char* name) const { return eng::Layers::NameToLayer(name); }

  // A static box on the layer "Default".
  eng::GameObject& Box(eng::Vector3 center, eng::Vector3 size) {
    eng::GameObject& go = engine_.CreateObject("Ground");
    go.transform().SetPosition(center);
    go.AddComponent<eng::BoxCollider>().SetSize(size);
    return go;
  }

  // A prop as the city has them: a drawn box with its collider, standing on the street.
  eng::GameObject& Prop(const std::string& name, eng::Vector3 position = {0, 0.5f, 0},
                        eng::GameObject* parent = nullptr) {
    // The renderer is what makes the group walk pick the object up, and the collider is what a
    // shot can hit.
    eng::GameObject& go = engine_.CreateObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<eng::MeshRenderer>().SetColor(eng::Color(0.6f, 0.4f, 0.2f));
    go.AddComponent<eng::BoxCollider>();
    if (parent) go.transform().SetParent(&parent->transform(), true);
    return go;
  }

  // Returns a reference, so a refused prop cannot be reported as null. It throws instead, which
  // fails the test with the prop's name.
  Destructible& Registered(const std::string& name, eng::Vector3 position = {0, 0.5f, 0}) {
    Destructible* d = DestructibleManager::AddDestructible(Prop(name, position));
    if (!d) throw std::runtime_error(name + " was not registered");
    return *d;
  }

  static ProjectileData Shot(float damage) {
    ProjectileData shot;
    shot.damage = damage;
    return shot;
  }

  // Fakes a hit at the object's own position without casting a ray. The remaining fields keep
  // their defaults.
  static HitData HitOn(eng::GameObject& object) {
    HitData hit;
    hit.result = true;
    hit.gameObject = &object;
    hit.position = object.transform().position();
    return hit;
  }

  // Looks at the direct children of the debris holder. Props can be moved there as well, so
  // children with a Destructible are left out and only loose pieces are returned. Without a holder
  // the list is empty.
  std::vector<eng::GameObject*> DebrisPieces() const {
    std::vector<eng::GameObject*> out;
    if (eng::GameObject* holder = DestructibleManager::debrisHolder()) {
      for (eng::Transform* child : holder->transform().children()) {
        if (child->gameObject().GetComponent<Destructible>() == nullptr) out.push_back(&child->gameObject());
      }
    }
    return out;
  }

  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine_.RunFrame(kFrame);
  }
  // Adding 0.5 rounds to the nearest frame. Half a second is 30 frames, but the float division may
  // land just below 30 and a bare cast would then run only 29.
  void Seconds(float seconds) { RunFrames(static_cast<int>(seconds / kFrame + 0.5f)); }

  eng::Engine engine_{DestructibleWorldOptions()};
  std::vector<std::string> impacts_;
  std::vector<BlastCall> explosions_;
  std::vector<BlastCall> areaDamages_;
  std::vector<DropCall> drops_;
  std::vector<std::string> targets_;
};

}  // namespace tolvar
