#pragma once
// The part every drivable or shootable machine shares, on the vehicle's root object: its health and
// the damage it takes from shots, fire and collisions; the driver component chosen by name; the player
// getting in and out with the vehicle's camera preset; and its destruction into loose debris and a
// burnt wreck. The kinds (cars, helicopters, tanks...) derive from it and add their own movement and
// weapons through the operations ending in Specific, which do nothing here.
#include <string>
#include <vector>

#include "combat/characters/SpawnData.h"
#include "combat/damage/Damageable.h"
#include "combat/projectiles/HitData.h"
#include "combat/projectiles/ProjectileData.h"
#include "core/utilities/Seam.h"
#include "platform/base/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "vehicles/VehicleData.h"
#include "vehicles/VehicleInputController.h"

namespace tolvar {

// What a vehicle does to what it runs into, by the layer of the other object.
enum class CollisionRule {
  RunOver,       // a figure ("Enemies"): the enemy or civilian takes 5, the vehicle keeps its speed
  Destructible,  // buildings and destructibles: the destructible, if any, takes the damage
  Vehicle,       // another vehicle ("Vehicles") takes the full damage
  Other,         // the ground and the rest: only the vehicle itself is hurt
};
CollisionRule CollisionRuleOf(int layer);

// The damage and push of a collision: |(n . v) * (mass / 1000) / 100| and the same over 50, where v is
// the velocity relative to the other body before the contact was solved.
struct CollisionDamage {
  float damage = 0;
  float strength = 0;
};
CollisionDamage CollisionDamageOf(eng::Vector3 normal, eng::Vector3 relativeVelocity, float mass);

class Vehicle : public eng::Component, public eng::PhysicsListener, public Damageable {
 public:
  static constexpr float kDrivenDamageFactor = 0.1f;  // a driven vehicle takes a tenth
  static constexpr float kSmokeHealth = 10;
  static constexpr float kFireHealth = 5;
  static constexpr float kRelocateHeight = -25;
  static constexpr float kRunOverDamage = 5;
  static constexpr float kOwnCollisionShare = 0.25f;  // of a collision's damage, to the vehicle itself
  static constexpr float kRunOverPassTime = 1.0f;     // seconds a vehicle passes through someone it ran over

  // MissionManager.ProcessTarget(model name, score) when a vehicle is destroyed.
  inline static Seam<void(const std::string& target, int score)> processTarget{"Vehicle.processTarget"};

  std::string key;             // its "Vehicles" entry
  bool vehicleActive = false;  // runs its kind's update only while true
  bool allowInput = false;     // set whenever a driver is attached
  eng::Handle<VehicleInputController> controller;
  VehicleInUseData vehicleInUseData;
  VehicleData vehicleData;
  eng::Handle<eng::Rigidbody> rigidBody;  // the root's body
  eng::Vector3 speed;                     // the body's velocity, copied every physics step
  eng::Handle<eng::GameObject> vehicle;   // the model: the direct child named by the model name
  eng::Handle<eng::GameObject> boundsObject;
  eng::Handle<eng::GameObject> spawner;  // the child "Spawners", holder of carried spawners
  SpawnData spawnData;                   // where it was placed; where it is put back
  bool staticSpawner = false;            // has a direct child "Barrel": its driver never runs

  // Puts the vehicle on the vehicles' layer, finds its parts, runs the kind's set-up, attaches the
  // driver and moves it to the spawn record's place.
  void Initialize(const VehicleData& data, VehicleController driver, const SpawnData& spawn);
  // Attaches the driver of that kind: "<model><kind>Controller" ("Car<kind>Controller" for cars), or
  // an EmptyVehicleController when the kind is Empty or no such class exists. Keeps the current one
  // when it is already of that kind.
  void AddController(VehicleController driver);

  // The player gets in: hidden while driving, the driver of that kind attached, the vehicle's camera
  // preset on. True when the player is in.
  virtual bool EnterVehicle(VehicleController driver, eng::GameObject& driverObject);
  // The player gets out, standing on top of the vehicle facing its heading; the camera goes back.
  virtual void ExitVehicle();
  virtual void InitializeSpecific() {}
  virtual void FixedUpdateSpecific() {}
  virtual void UpdateSpecific() {}
  virtual void EnterVehicleSpecific() {}
  virtual void ExitVehicleSpecific() {}
  virtual void KillSpecific(const ProjectileData& shot, const HitData& hit) {
    (void)shot;
    (void)hit;
  }
  virtual void SetVehicleActive(bool active) { vehicleActive = active; }

  // A driven vehicle takes a tenth of the shot's damage. Smoke starts at 10 hit points or less, the
  // vehicle is destroyed at 0 or less; once destroyed it ignores damage.
  DamageResult Damage(const ProjectileData& shot, const HitData& hit) override;
  // Destroyed as if by a default shot.
  void Kill();
  void Kill(const ProjectileData& shot, const HitData& hit);
  // Back to the spawn record's place, at rest, with a white flash.
  void Relocate();
  void AddDamageEffect();

  bool inUse() const { return vehicleInUseData.inUse; }

 protected:
  void Update() override;
  void PhysicsStep() override;
  void OnCollisionEnter(const eng::Collision& collision) override;

 private:
  // Someone run over, whom the vehicle passes through for a moment instead of stopping dead against.
  struct PassingThrough {
    eng::Handle<eng::Collider> own, other;
    float timeLeft = 0;
  };
  void PassThrough(const eng::Collision& collision);
  void EndPassingThrough(float step);
  std::vector<PassingThrough> passingThrough_;
};

}  // namespace tolvar
