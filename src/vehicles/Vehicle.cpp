/*
 * Carries a vehicle from spawn to wreck. Initialize stores the data, finds the model and the body
 * and adds a driver controller; Update then switches that controller on or off, while PhysicsStep
 * records the speed that collisions rely on. EnterVehicle and ExitVehicle swap the controller,
 * hide or show the driver's object and change the camera. Collisions and shots both end in Damage,
 * which calls Kill once health runs out. The flag vehicleData.destroyed makes Kill run once, and
 * the methods ending in Specific are the steps where a kind of vehicle adds its own behaviour.
 */
#include "vehicles/Vehicle.h"

#include <cmath>

#include "actors/Enemy.h"
#include "actors/civilians/Civilian.h"
#include "actors/spawners/SpawnerManager.h"
#include "combat/cameras/CameraData.h"
#include "combat/cameras/CameraManager.h"
#include "combat/destructibles/Destructible.h"
#include "combat/destructibles/DestructibleManager.h"
#include "combat/hero/TolvarHooks.h"
#include "combat/motor/CharacterMotor.h"
#include "combat/pickups/PickUpManager.h"
#include "combat/projectiles/ImpactManager.h"
#include "combat/projectiles/ProjectileManager.h"
#include "core/loading/Loader.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "core/utilities/ObjectExtensions.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "vehicles/VehicleDamageEffect.h"
#include "vehicles/VehicleManager.h"

namespace tolvar {

namespace {

constexpr const char* kDebrisMaterial = "Effects/Debris_Material";
constexpr const char* kPhysicsMaterial = "ObjectPhysics_Material";
constexpr const char* kCollisionImpact = "VehicleCollision";
constexpr float kDebrisDensity = 2.75f;
constexpr float kDebrisDrag = 0.9f;
constexpr float kDebrisAngularDrag = 0.6f;
constexpr float kDebrisLifetime = 5;  // plus up to a second

// The bounds of the object's own mesh renderer, else of the first one below it; none: a point there.
eng::Bounds RendererBounds(const eng::GameObject& object, bool childrenFirst) {
  const eng::MeshRenderer* renderer = childrenFirst ? nullptr : object.GetComponent<eng::MeshRenderer>();
  if (!renderer) {
    for (const eng::MeshRenderer* r : object.GetComponentsInChildren<eng::MeshRenderer>()) {
      // The search below an object can return the object's own renderer too, so it is passed over
      // here; it is used only further down, when no child has one.
      if (childrenFirst && &r->gameObject() == &object) continue;
      renderer = r;
      break;
    }
  }
  if (!renderer) renderer = object.GetComponent<eng::MeshRenderer>();
  if (!renderer) return {object.transform().position(), {}};
  return renderer->bounds();
}

// Extent of the object's colliders, for scattering what it drops.
float ColliderReach(const eng::GameObject& object) {
  bool any = false;
  eng::Bounds bounds{object.transform().position(), {}};
  for (const eng::Collider* collider : object.GetComponents<eng::Collider>()) {
    // The first collider replaces the starting point box, so that the object's position does not
    // stretch the result when it lies outside the colliders.
    if (!any) bounds = collider->bounds();
    bounds.Encapsulate(collider->bounds());
    any = true;
  }
  return any ? bounds.extents.Magnitude() : 1.0f;
}

}  // namespace

CollisionRule CollisionRuleOf(int layer) {
  // The layer numbers are looked up once, on the first call, and kept; the layer names must be set
  // up before then.
  static const int enemies = eng::Layers::NameToLayer("Enemies");
  static const int buildings = eng::Layers::NameToLayer("Buildings");
  static const int destructibles = eng::Layers::NameToLayer("Destructibles");
  static const int vehicles = eng::Layers::NameToLayer("Vehicles");
  if (layer == enemies) return CollisionRule::RunOver;
  if (layer == buildings || layer == destructibles) return CollisionRule::Destructible;
  if (layer == vehicles) return CollisionRule::Vehicle;
  return CollisionRule::Other;
}

CollisionDamage CollisionDamageOf(eng::Vector3 normal, eng::Vector3 relativeVelocity, float mass) {
  // Only the speed along the contact normal counts, so a glancing blow does little. With a mass of
  // 1500 and 20 along the normal, impact is 30, which gives damage 0.3 and strength 0.6. The sign
  // is dropped, so the side the normal points to does not matter.
  const float impact = eng::Vector3::Dot(normal, relativeVelocity) * (mass / 1000.0f);
  return {std::fabs(impact / 100.0f), std::fabs(impact / 50.0f)};
}

void Vehicle::Initialize(const VehicleData& data, VehicleController driver, const SpawnData& spawn) {
  eng::GameObject& root = gameObject();
  ObjectExtensions::SetLayerRecursively(root, VehicleManager::vehicleLayer);
  // The data comes first because the model lookup, InitializeSpecific and AddController all read
  // it.
  vehicleData = data;
  vehicleInUseData = VehicleInUseData{};
  eng::GameObject* model = GenericFunctionsScript::FindChildSimple(&root, vehicleData.prefab);
  // A missing model is only logged. The handle stays empty, which is why ExitVehicle and Kill
  // check it before use.
  if (!model) eng::Log::WarningOnce("[Vehicle] " + root.name() + " has no model child \"" + vehicleData.prefab + "\"");
  vehicle = model;
  boundsObject = model;
  spawner = GenericFunctionsScript::FindChild(&root, "Spawners");
  InitializeSpecific();
  // Fetched after InitializeSpecific, so a body added by that step is found as well.
  rigidBody = root.GetComponent<eng::Rigidbody>();
  AddController(driver);
  spawnData = spawn;
  root.transform().SetPositionAndRotation(spawn.position, spawn.rotation);
  // A vehicle that is not dynamic is attached to whatever it stands on, keeping its place in the
  // world, so that it moves along with it.
  if (!vehicleData.dynamic) {
    eng::Transform* below = GenericFunctionsScript::GetParentBelow(spawn.position);
    // A ray that starts inside the vehicle's own body finds the vehicle: it stays where it is.
    if (below && !below->IsChildOf(root.transform())) root.transform().SetParent(below, true);
  }
  // A child named "Barrel" marks the vehicle as a static spawner: Update then keeps its controller
  // disabled and EnterVehicle refuses a driver.
  staticSpawner = GenericFunctionsScript::FindChildSimple(&root, "Barrel") != nullptr;
}

void Vehicle::AddController(VehicleController driver) {
  const std::string kind = ControllerName(driver);
  VehicleInputController* current = controller.get();
  // Asking for the kind already in place changes nothing, and so leaves allowInput as it is.
  if (current && current->type == kind) return;
  if (current) current->Destroy();

  // Cars share one set of controllers, while other vehicles use their own: the prefab "Tank" looks
  // for "Tank", the kind and "Controller" joined together.
  const std::string prefix = vehicleData.type == VehicleType::Car ? "Car" : vehicleData.prefab;
  std::string className = prefix + kind + "Controller";
  const eng::ClassInfo* info = GenericFunctionsScript::GetType(className);
  const eng::ClassInfo* base = eng::TypeRegistry::Get().Find<VehicleInputController>();
  // The name is built from data, so it must prove to be a registered class derived from
  // VehicleInputController; otherwise the empty controller takes its place.
  const bool exists = info && base && info->IsA(*base);
  if (driver == VehicleController::Empty || !exists) className = "EmptyVehicleController";
  auto* added = dynamic_cast<VehicleInputController*>(&gameObject().AddComponent(className));
  controller = added;
  if (!added) return;
  added->Initialize();
  // When the class was not found, "Empty" is recorded instead of the kind asked for, so a later
  // request for that kind is not mistaken for one already met.
  added->type = exists ? kind : "Empty";
  allowInput = true;
}

void Vehicle::Update() {
  const bool paused = Data::pause;
  if (VehicleInputController* driver = controller.get()) {
    // Done before the early return below, so that a pause also switches the controller off.
    driver->SetEnabled(!staticSpawner && vehicleActive && allowInput && !paused);
  }
  if (paused || !vehicleActive) return;
  if (vehicleData.health > 0) UpdateSpecific();
  // The kind's step may have destroyed the vehicle (or got the player out).
  if (destroyed()) return;
  // Only a vehicle in use is brought back when it falls too low; an empty one is left to fall.
  if (transform().position().y <= kRelocateHeight && inUse()) Relocate();
  if (inUse()) VehicleManager::CountDrivenDistance(*this);
}

void Vehicle::PhysicsStep() {
  // OnCollisionEnter uses this copy as the speed before the blow, because the body's own velocity
  // may already have been changed by the contact.
  if (eng::Rigidbody* body = rigidBody.get()) speed = body->velocity();
  if (!passingThrough_.empty()) EndPassingThrough(engine().time().deltaTime());
  FixedUpdateSpecific();
}

void Vehicle::PassThrough(const eng::Collision& collision) {
  eng::Collider* own = collision.thisCollider.get();
  eng::Collider* other = collision.collider.get();
  auto* world = engine().GetSystem<eng::PhysicsWorld>();
  if (!own || !other || !world) return;
  // The pair stops colliding until EndPassingThrough has counted its time down and switches the
  // contact on again.
  world->IgnoreCollision(*own, *other);
  passingThrough_.push_back({own, other, kRunOverPassTime});
}

void Vehicle::EndPassingThrough(float step) {
  auto* world = engine().GetSystem<eng::PhysicsWorld>();
  std::erase_if(passingThrough_, [&](PassingThrough& p) {
    p.timeLeft -= step;
    if (p.timeLeft > 0) return false;
    // Either collider may be gone by the time the wait ends. The pair is then dropped without
    // touching the physics world.
    eng::Collider* own = p.own.get();
    eng::Collider* other = p.other.get();
    if (world && own && other) world->IgnoreCollision(*own, *other, false);
    return true;
  });
}

void Vehicle::Relocate() {
  transform().SetPositionAndRotation(spawnData.position, spawnData.rotation);
  // Put back at rest: the fall speed would carry it off again.
  if (eng::Rigidbody* body = rigidBody.get()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  // The stored copy is cleared too, or a collision before the next physics step would still work
  // with the fall speed.
  speed = {};
  // Update calls CountDrivenDistance right after this, and the jump back to the spawn point is not
  // driving.
  VehicleManager::ForgetDrivenPosition();
  TolvarHooks::Get().fade("FadeWhiteFlash");
}

bool Vehicle::EnterVehicle(VehicleController driver, eng::GameObject& driverObject) {
  // A vehicle that never runs its driver could never be left again.
  if (staticSpawner || vehicleData.destroyed) return false;
  // Entering again while in it keeps the camera to go back to: the one in force now is the vehicle's.
  if (CameraData* camera = CameraManager::activeCameraData(); camera && !vehicleInUseData.inUse) {
    vehicleInUseData.previousCameraSetting = camera->settings;
  }
  vehicleInUseData.inUse = true;
  // The driver's object is only deactivated; this handle is how ExitVehicle finds it again to
  // place and show it.
  vehicleInUseData.driver = &driverObject;
  driverObject.SetActive(false);
  AddController(driver);
  EnterVehicleSpecific();
  VehicleManager::ForgetDrivenPosition();

  eng::GameObject& root = gameObject();
  eng::GameObject* target = &root;
  std::string targetName;
  try {
    // A missing or mistyped entry throws. That is caught and logged, the name stays empty, and the
    // vehicle is entered all the same with its root as the camera target.
    targetName = Data::Shared["Cameras"].d()[vehicleData.cameraSetting].d()["targetName"].s();
  } catch (const std::exception& e) {
    eng::Log::WarningOnce("[Vehicle] Shared \"Cameras\" -> \"" + vehicleData.cameraSetting +
                          "\" -> targetName: " + e.what() + "; the camera follows the vehicle");
  }
  // A target name that matches the root means the vehicle itself: "Tank" on an object called
  // "Tank_Prefab" needs no search among the children.
  if (!targetName.empty() && targetName + "_Prefab" != root.name()) {
    if (eng::GameObject* child = GenericFunctionsScript::FindChild(&root, targetName)) {
      target = child;
    } else {
      eng::Log::WarningOnce("[Vehicle] " + root.name() + " has no camera target \"" + targetName +
                            "\"; the camera follows it");
    }
  }
  if (CameraManager::activeCamera.get()) CameraManager::UpdateSettings(vehicleData.cameraSetting, target);
  return true;
}

void Vehicle::ExitVehicle() {
  if (!vehicleInUseData.inUse) return;
  vehicleInUseData.inUse = false;
  eng::GameObject* driver = vehicleInUseData.driver.get();
  if (driver) {
    // On top of the vehicle, facing its heading; placed before it shows again, so that the hero's
    // walk starts counting from there.
    eng::GameObject* bounds = boundsObject.get();
    eng::GameObject* model = vehicle.get();
    const eng::GameObject& measured = bounds ? *bounds : gameObject();
    // A model named "Turret" is measured by the first mesh below it rather than by its own.
    const eng::Bounds box = RendererBounds(measured, measured.name() == "Turret");
    // Only the heading is taken over, so the driver stands upright even on a tilted vehicle.
    const float yaw = (model ? model->transform() : transform()).eulerAngles().y;
    // The whole height of the box is added to the measured object's position: at height 5 with a
    // box 2 high, the driver appears at 7.1.
    driver->transform().SetPositionAndRotation(
        measured.transform().position() + eng::Vector3(0, box.Size().y + 0.1f, 0), eng::Quaternion::Euler({0, yaw, 0}));
    driver->SetActive(true);
    // Up there it falls to the ground.
    if (CharacterMotor* motor = driver->GetComponent<CharacterMotor>()) motor->grounded = false;
  }
  vehicleInUseData.driver = {};
  AddController(VehicleController::Empty);
  // An empty setting means that no camera was in force on entering, so there is none to go back
  // to.
  if (CameraManager::activeCamera.get() && !vehicleInUseData.previousCameraSetting.empty()) {
    CameraManager::UpdateSettings(vehicleInUseData.previousCameraSetting);
  }
  // Cleared so that a later ride that starts without a camera does not bring back this one's
  // setting.
  vehicleInUseData.previousCameraSetting.clear();
  ExitVehicleSpecific();
}

DamageResult Vehicle::Damage(const ProjectileData& shot, const HitData& hit) {
  DamageResult result;
  // Filled in before the check below, so a shot at a destroyed vehicle still learns which impact
  // to show.
  result.impact = vehicleData.impact;
  if (vehicleData.destroyed) return result;
  float damage = shot.damage;
  if (inUse()) damage *= kDrivenDamageFactor;
  vehicleData.health -= damage;
  if (vehicleData.health <= kSmokeHealth && !vehicleData.damageEffect) AddDamageEffect();
  if (vehicleData.health <= 0) {
    Kill(shot, hit);
    // Reported for one hit only, since later ones return early on the destroyed flag.
    result.killed = true;
  }
  return result;
}

void Vehicle::AddDamageEffect() {
  auto& effect = gameObject().AddComponent<VehicleDamageEffect>();
  vehicleData.vehicleDamageEffect = &effect;
  effect.Initialize(*this);
}

void Vehicle::Kill() { Kill(ProjectileData{}, HitData{}); }

void Vehicle::Kill(const ProjectileData& shot, const HitData& hit) {
  if (vehicleData.destroyed) return;
  // The driver gets out while the model is still whole, because ExitVehicle measures it to find
  // the place on top.
  if (inUse()) ExitVehicle();
  AddController(VehicleController::Empty);
  // Set before the explosion and the area damage below: should they reach this vehicle again,
  // Damage and Kill return at once instead of starting over.
  vehicleData.destroyed = true;
  ++VehicleManager::vehiclesDestroyed;

  eng::GameObject& root = gameObject();
  eng::Engine& e = engine();
  const eng::Vector3 position = root.transform().position();
  ObjectExtensions::SetAudioSourcesInChildren(root, false);
  if (VehicleDamageEffect* effect = vehicleData.vehicleDamageEffect.get()) effect->Destroy();

  const auto debrisMaterial = Loader::LoadMaterial(kDebrisMaterial);
  // Loaded here only to learn whether it exists; the colliders are given its path instead.
  const bool physicsMaterial = Loader::LoadPhysicMaterial(kPhysicsMaterial) != nullptr;
  const std::string physicsMaterialPath = std::string("PhysicMaterials/") + kPhysicsMaterial;
  eng::GameObject* model = vehicle.get();
  float reach = 1;
  if (model) {
    // Measured before the model is taken apart; it sets how far the pickups scatter. Without a
    // model or colliders it is 1.
    reach = ColliderReach(*model);
    if (model->name() != "Turret" && debrisMaterial) {
      if (auto* renderer = model->GetComponent<eng::Renderer>()) renderer->SetSharedMaterial(debrisMaterial);
    }
    const eng::Vector3 centre = model->transform().position();
    eng::GameObject* holder = DestructibleManager::debrisHolder();
    for (eng::GameObject* part : ObjectExtensions::UnparentChildren(*model, true)) {
      if (holder) part->transform().SetParent(&holder->transform(), true);
      if (debrisMaterial) {
        if (auto* renderer = part->GetComponent<eng::Renderer>()) renderer->SetSharedMaterial(debrisMaterial);
      }
      eng::Rigidbody* body = part->GetComponent<eng::Rigidbody>();
      if (!body) body = &part->AddComponent<eng::Rigidbody>();
      body->SetKinematic(false);
      // A part that brings its own collider keeps it along with its mass. Only a part given a box
      // here has its density set.
      if (!part->GetComponent<eng::Collider>()) {
        auto& box = part->AddComponent<eng::BoxCollider>();
        // The box of the part's mesh, in its own space.
        if (auto* renderer = part->GetComponent<eng::MeshRenderer>()) {
          // The renderer's bounds are in world units and the box size is in the part's own, hence
          // the division: 4 wide at scale 2 gives 2. The absolute value handles mirrored parts,
          // and a scale of zero falls back to 1 instead of dividing by it.
          const eng::Vector3 scale = part->transform().lossyScale();
          const eng::Vector3 size = renderer->bounds().Size();
          box.SetSize({scale.x != 0 ? size.x / std::fabs(scale.x) : 1, scale.y != 0 ? size.y / std::fabs(scale.y) : 1,
                       scale.z != 0 ? size.z / std::fabs(scale.z) : 1});
        }
        if (physicsMaterial) box.SetMaterial(physicsMaterialPath);
        body->SetDensity(kDebrisDensity);
      }
      body->SetDrag(kDebrisDrag);
      body->SetAngularDrag(kDebrisAngularDrag);
      // Each part is pushed away from the model's centre, as hard as the shot that destroyed the
      // vehicle.
      ImpactManager::ImpactForce(*body, (part->transform().position() - centre).Normalized(), shot.strength);
      // Parts vanish after 5 to 6 seconds, spread out so that they do not all go at once. The
      // model is left out because the wreck follows its own lifeTime below.
      if (part != model) e.Destroy(*part, kDebrisLifetime + eng::Random::Range(0.0f, 1.0f));
    }
  }

  ProjectileManager::addExplosion(vehicleData.explosion, position);
  ProjectileManager::addAreaDamage("Small", position, {});

  // The vehicle's own spawners go first; those its data lists for its destruction are then added
  // at the same spot.
  SpawnerManager::DestroySpawners(spawner.get(), true);
  if (!vehicleData.spawners.empty()) SpawnerManager::AddSpawners(position, vehicleData.spawners);
  if (!vehicleData.pickUps.empty()) PickUpManager::AddPickUps(position, vehicleData.pickUps, reach);

  if (model) {
    // The model is the burnt-out wreck, as heavy as the vehicle was.
    if (eng::Rigidbody* wreck = model->GetComponent<eng::Rigidbody>()) {
      // The wreck takes over the velocity as well, so it goes on moving as the vehicle did before
      // the push upwards is added.
      if (eng::Rigidbody* body = rigidBody.get()) {
        wreck->SetMass(body->mass());
        wreck->SetUseGravity(body->useGravity());
        wreck->SetVelocity(body->velocity());
      }
      if (physicsMaterial) {
        for (eng::Collider* collider : model->GetComponents<eng::Collider>())
          collider->SetMaterial(physicsMaterialPath);
      }
      ImpactManager::ImpactForce(*wreck, eng::Vector3::Up(), shot.strength);
    }
    // A lifeTime of zero or less sets no removal time for the wreck.
    if (vehicleData.lifeTime > 0) e.Destroy(*model, vehicleData.lifeTime);
  }

  // Comes after the wreck has copied what it needs from the root's body.
  VehicleManager::RemoveVehicle(root);
  processTarget(vehicleData.prefab, vehicleData.score);
  KillSpecific(shot, hit);
}

void Vehicle::OnCollisionEnter(const eng::Collision& collision) {
  if (vehicleData.destroyed || collision.contacts.empty()) return;
  eng::GameObject* other = collision.gameObject();
  if (!other) return;
  // Only the first contact point counts, however many the collision has.
  const eng::ContactPoint& contact = collision.contacts.front();
  const eng::Rigidbody* body = rigidBody.get();
  // Without a body, the mass from the vehicle's data stands in.
  const float mass = body ? body->mass() : static_cast<float>(vehicleData.mass);
  const CollisionDamage amount = CollisionDamageOf(contact.normal, collision.relativeVelocity, mass);

  HitData hit;
  hit.result = true;
  hit.gameObject = other;
  hit.position = contact.point;
  hit.direction = contact.normal;
  ProjectileData shot;
  shot.direction = -speed.Normalized();
  shot.position = contact.point;
  shot.damage = amount.damage;
  shot.strength = amount.strength;

  switch (CollisionRuleOf(other->layer())) {
    case CollisionRule::RunOver: {
      Character* figure = other->GetComponent<Enemy>();
      if (!figure) figure = other->GetComponent<Civilian>();
      // Something on the enemies' layer that is neither an Enemy nor a Civilian ends the handling
      // here, so the vehicle takes no damage from it either.
      if (!figure) return;
      // A fixed amount replaces the one worked out from the impact, and the vehicle's own share at
      // the end is taken from it too. The strength still comes from the impact.
      shot.damage = kRunOverDamage;
      figure->Damage(shot, hit);
      // Running someone over does not slow the vehicle down: it keeps its speed and drives on
      // through them.
      if (eng::Rigidbody* own = rigidBody.get()) own->SetVelocity(speed);
      PassThrough(collision);
      break;
    }
    case CollisionRule::Destructible:
      if (auto* destructible = other->GetComponent<Destructible>()) destructible->Damage(shot, hit);
      // Shown even when the object has no Destructible, as with a plain building.
      ProjectileManager::addImpact(kCollisionImpact, hit);
      break;
    case CollisionRule::Vehicle: {
      Vehicle* rammed = nullptr;
      // The object hit may be a part below the vehicle's root, so the search climbs the parents to
      // the nearest Vehicle.
      for (eng::Transform* t = &other->transform(); t && !rammed; t = t->parent()) {
        rammed = t->gameObject().GetComponent<Vehicle>();
      }
      if (rammed && rammed != this) rammed->Damage(shot, hit);
      ProjectileManager::addImpact(kCollisionImpact, hit);
      break;
    }
    case CollisionRule::Other: break;
  }
  // Damaging the other side can set off explosions that destroy this vehicle as well.
  if (destroyed()) return;
  ProjectileData own = shot;
  // The vehicle suffers a share of the damage worked out above. For CollisionRule::Other, where
  // nothing else is damaged, this is the only effect of the collision.
  own.damage = shot.damage * kOwnCollisionShare;
  Damage(own, hit);
}

}  // namespace tolvar
