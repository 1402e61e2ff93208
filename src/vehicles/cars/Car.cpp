/*
 * Runs a car from set-up to removal. InitializeSpecific loads the tuning, collects the wheels and
 * leaves the body kinematic; EnterVehicleSpecific releases it. From then on FixedUpdateSpecific
 * casts one ray per wheel, applies the springs and then the drive forces, while UpdateSpecific
 * turns the drawn wheels and feeds the skid marks and smoke from the state the physics step left.
 * The per-wheel lists share one index, so they must be filled and cleared together. The frozen
 * flag stops both updates, and drivable_ decides whether entering may clear it.
 */
#include "vehicles/cars/Car.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/loading/Loader.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"
#include "vehicles/cars/CarForces.h"

namespace tolvar {

using eng::GameObject;
using eng::Vector3;

namespace {
// One bit per layer: 1 + 8192 + 16384 = 24577. Another ground layer needs its own shifted bit
// here.
constexpr uint32_t kGroundLayers = (1u << 0) | (1u << 13) | (1u << 14);
constexpr int kIgnoreRaysLayer = 1;
constexpr float kParkingSpeed = 0.1f;
// As the cosine of the tilt, 0.3 is reached at about 72.5 degrees from upright.
constexpr float kUprightLeast = 0.3f;  // up · world up below it counts as lying on the side or roof
constexpr float kUpsideDownTime = 2;
constexpr char kBodyMaterial[] = "CarBody";
constexpr char kSkidmarksMaterial[] = "Effects/Skidmarks_Material";
constexpr char kDriftSmoke[] = "Effects/CarDriftSmoke_Prefab";

float WheelRadius(GameObject& wheel) {
  if (auto* renderer = wheel.GetComponent<eng::MeshRenderer>()) return renderer->bounds().extents.y;
  if (auto* renderer = wheel.GetComponentInChildren<eng::MeshRenderer>()) return renderer->bounds().extents.y;
  return 0;
}
}  // namespace

// The order of the result matters: UpdateSpecific steers indices 0 and 1 as the front wheels, and
// the other per-wheel lists follow the same order.
std::vector<GameObject*> Car::FindWheels(GameObject& model, const std::string& prefab) {
  std::vector<GameObject*> wheels;
  GameObject* lf = GenericFunctionsScript::FindChild(&model, prefab + "WheelLF");
  GameObject* rf = GenericFunctionsScript::FindChild(&model, prefab + "WheelRF");
  if (!lf || !rf) return wheels;
  wheels = {lf, rf};
  for (int k = 1; k <= 4; ++k) {
    GameObject* left = GenericFunctionsScript::FindChild(&model, prefab + "WheelLB" + std::to_string(k));
    GameObject* right = GenericFunctionsScript::FindChild(&model, prefab + "WheelRB" + std::to_string(k));
    // Stops at the first incomplete pair instead of skipping it: with LB1, RB1 and LB2 but no RB2
    // the car has four wheels, even if a third pair exists.
    if (!left || !right) break;
    wheels.push_back(left);
    wheels.push_back(right);
  }
  return wheels;
}

// A failed step does not end the set-up: it logs, clears drivable_ and goes on, so the body and
// the lists are still in a defined state for a car that stays parked.
void Car::InitializeSpecific() {
  car = &gameObject();
  const std::string& prefab = vehicleData.prefab;
  try {
    // If Load throws, the assignment does not happen and carData keeps the values it had.
    carData = CarData::Load(vehicleData.typeSetting);
  } catch (const std::exception& e) {
    eng::Log::Error("[Car] " + prefab + ": " + e.what() + "; the car stays parked");
    drivable_ = false;
  }
  // Must follow Load, which replaces the whole of carData, mass included.
  carData.mass = static_cast<float>(vehicleData.mass);

  auto* body = gameObject().GetComponent<eng::Rigidbody>();
  if (!body) body = &gameObject().AddComponent<eng::Rigidbody>();
  body->SetMass(carData.mass > 0 ? carData.mass : 1.0f);
  body->SetKinematic(true);
  frozen = true;

  GameObject* model = vehicle.get();
  if (model) {
    // Physics engines commonly refuse concave meshes on non-kinematic bodies, and this body
    // becomes one when someone gets in.
    for (auto* mesh : model->GetComponentsInChildren<eng::MeshCollider>(true)) mesh->SetConvex(true);
  }

  // Cleared first so that a repeated initialization does not append a second set of wheels.
  wheelList.clear();
  wheelRadiusList.clear();
  wheelLocalList.clear();
  wheelRestRotation_.clear();
  centerCom = {};
  std::vector<GameObject*> wheels;
  if (model) wheels = FindWheels(*model, prefab);
  // Also reached when there is no model at all.
  if (wheels.empty()) {
    eng::Log::Error("[Car] " + prefab + ": the model has no wheels \"" + prefab + "WheelLF\" and \"" + prefab +
                    "WheelRF\"; the car stays parked");
    drivable_ = false;
  }
  for (GameObject* wheel : wheels) {
    const float radius = WheelRadius(*wheel);
    const Vector3 local = wheel->transform().localPosition();
    // The wheel's own height is replaced by its radius: a wheel at (0.8, 0.3, 1.4) with radius
    // 0.35 gives the point (0.8, 0.35, 1.4).
    const Vector3 point{local.x, radius, local.z};
    wheelList.emplace_back(wheel);
    wheelRadiusList.push_back(radius);
    wheelLocalList.push_back(point);
    wheelRestRotation_.push_back(wheel->transform().localRotation());
    centerCom += point;
  }
  const size_t n = wheelList.size();
  if (n > 0) centerCom /= static_cast<float>(n);
  wheelOnGroundArray.assign(n, false);
  wheelOffsetList.assign(n, 0.0f);
  const float firstRadius = n > 0 ? wheelRadiusList[0] : 0.0f;

  body->SetUseGravity(true);
  body->SetAngularDrag(carData.angularDrag);
  body->SetDrag(0);
  body->SetInterpolation(eng::RigidbodyInterpolation::Interpolate);
  // Centred sideways, at the height of the first wheel's radius, and lengthwise at the mean of the
  // wheels: front wheels at z 1.4 and one rear pair at -1.2 give 0.1.
  com = {0, firstRadius, centerCom.z};
  body->SetCenterOfMass(com);

  eng::PhysicsMaterial material;
  material.dynamicFriction = 0.5f;
  material.staticFriction = 0.1f;
  material.bounciness = 0.05f;
  // The collider below refers to the material by name, so it is added first.
  eng::Physics::World().AddMaterial(kBodyMaterial, material);
  if (model) {
    if (auto* collider = model->GetComponent<eng::Collider>()) collider->SetMaterial(kBodyMaterial);
  }

  // The ray starts a radius up, so the spring is lengthened by that much: 0.08 + 0.35 = 0.43.
  carData.hoverOffset += firstRadius;
  vehicleAdjGrip = carData.grip;
  vehicleSlip = false;
  layerMask = kGroundLayers;
}

void Car::Freeze() {
  if (auto* body = rigidBody.get()) body->SetKinematic(true);
  frozen = true;
}

// The drop is measured from the fixed wheel point, so repeated calls do not add up. A negative
// drop raises the wheel. The index must be in range.
void Car::SetWheelHeight(size_t wheel, float drop) {
  if (GameObject* object = wheelList[wheel].get()) {
    object->transform().SetLocalPosition(wheelLocalList[wheel] + Vector3::Down() * drop);
  }
}

void Car::FixedUpdateSpecific() {
  eng::Rigidbody* body = rigidBody.get();
  if (frozen || !body) return;
  const eng::Transform& root = transform();
  const Vector3 velocity = body->velocity();
  const Vector3 forward = root.forward();
  const float vf = Vector3::Dot(velocity, forward);
  // Parks only standing on its wheels and at rest, so that a car left sliding, reversing or falling
  // does not stop dead or hang in the air.
  if (!inUse() && hovering && velocity.Magnitude() < kParkingSpeed) Freeze();

  bodyUpVector = root.up();
  bodyDownVector = -bodyUpVector;
  hovering = false;
  float g = 0;
  const size_t n = wheelList.size();
  const float share = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;
  auto& world = eng::Physics::World();
  for (size_t i = 0; i < n; ++i) {
    GameObject* wheel = wheelList[i].get();
    // Wheel points are in the space of the wheel's parent; the root stands in when the wheel is
    // gone or has no parent.
    const eng::Transform* frame = wheel && wheel->transform().parent() ? wheel->transform().parent() : &root;
    const Vector3 p = frame->TransformPoint(wheelLocalList[i]);
    eng::RayQuery ray;
    ray.origin = p;
    ray.direction = bodyDownVector;
    // The ray is as long as the spring, so a hit means a compression of zero or more.
    ray.maxDistance = carData.hoverOffset;
    ray.layerMask = layerMask;
    const auto hit = world.Raycast(ray);
    if (hit) {
      const float d = hit->distance;
      wheelOffsetList[i] = d;
      // Positive while the wheel point sinks, which makes the damping add to the push; while it
      // rises, the damping takes away from it.
      const float down = Vector3::Dot(body->GetPointVelocity(p), bodyDownVector);
      if (!frozen) body->AddForceAtPosition(bodyUpVector * SpringForce(carData, d, down), p);
      hovering = true;
      g += share;
      const GameObject* ground = hit->gameObject();
      // Ground that has a rigid body, such as another vehicle, still carries the spring and counts
      // towards g, but gets no skid marks and does not set the drawn wheel's height.
      const bool standsOnScenery = !hit->rigidbody.get() && ground && ground->layer() != kIgnoreRaysLayer;
      wheelOnGroundArray[i] = standsOnScenery;
      // Puts the wheel's centre one radius above the hit: at distance 0.40 with radius 0.35 it
      // drops 0.05.
      if (standsOnScenery) SetWheelHeight(i, d - wheelRadiusList[i]);
    } else {
      wheelOffsetList[i] = 0;
      wheelOnGroundArray[i] = false;
      // With nothing below, the wheel hangs at full spring length: 0.43 - 0.35 = 0.08.
      SetWheelHeight(i, carData.hoverOffset - wheelRadiusList[i]);
    }
  }
  groundFraction_ = g;
  if (frozen) return;  // parked this step: the wheels are placed, the body takes no more forces

  const float step = engine().time().fixedDeltaTime();
  if (!hovering) {
    // At a forward speed of 2 or more the timer is left as it is, neither advanced nor cleared.
    if (vf >= 2) return;
    if (Vector3::Dot(bodyUpVector, Vector3::Up()) < kUprightLeast) {
      upsideDownTimer += step;
      if (upsideDownTimer > kUpsideDownTime) {
        ResetCar();
        upsideDownTimer = 0;
      }
    } else {
      upsideDownTimer = 0;
    }
    return;
  }

  // Without a controller the commands stay zero, so side grip and rolling resistance still act on
  // a car left rolling.
  const VehicleInputController* driver = controller.get();
  CarCommands commands;
  bool drift = false;
  if (driver) {
    commands.ver = driver->verAxis;
    commands.hor = driver->horAxis;
    drift = driver->drift;
  }
  const Vector3 w = body->angularVelocity();
  CarMotion motion;
  motion.forwardSpeed = vf;
  motion.sideSpeed = Vector3::Dot(root.right(), velocity);
  motion.yawRate = Vector3::Dot(w, bodyUpVector);
  motion.spinning = w.SqrMagnitude() > 0;
  motion.groundFraction = g;
  // Runs before the forces are computed, so a change of grip counts in the same step.
  StepGrip(carData, drift, vehicleSlip, vehicleAdjGrip);
  const CarForces forces =
      ComputeCarForces(carData, motion, commands, vehicleAdjGrip, SteeringAllowed(Data::platform, vf, commands.ver));
  body->AddRelativeForce(forces.force);
  body->AddRelativeTorque({0, forces.yawTorque, 0});
  if (forces.angularVelocityScale != 1) body->SetAngularVelocity(w * forces.angularVelocityScale);
  upsideDownTimer = 0;
}

void Car::ResetCar() {
  if (auto* body = rigidBody.get()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
}

bool Car::drifting() const {
  const VehicleInputController* driver = controller.get();
  return driver && driver->drift;
}

void Car::UpdateSpecific() {
  if (Data::pause || frozen) return;
  deltaTime = engine().time().deltaTime();
  // Uses the currentSpeed of the previous frame, since it is refreshed just below.
  if (skidMarksActive) UpdateSkidMarks();
  if (driftSmokeActive) UpdateDriftSmoke();

  if (const auto* body = rigidBody.get()) carData.currentSpeed = Vector3::Dot(body->velocity(), transform().forward());
  // Load only accepts a maxSpeed above 0, and a car whose Load failed stays frozen and has already
  // returned.
  carData.currentSpeedPerc = carData.currentSpeed / carData.maxSpeed;

  const VehicleInputController* driver = controller.get();
  const float hor = driver ? driver->horAxis : 0.0f;
  // Full lock takes half a second from straight ahead, at 2 per second.
  if (hor > 0.1f) vehicleWheelTurn = std::min(1.0f, vehicleWheelTurn + 2 * deltaTime);
  if (hor < -0.1f) vehicleWheelTurn = std::max(-1.0f, vehicleWheelTurn - 2 * deltaTime);
  // With no steering held, 90 % is kept per frame: 1 falls to about 0.35 in ten frames.
  if (!driver || !driver->horAxisAsBool) vehicleWheelTurn *= 0.9f;

  // Turns 60 degrees per metre whatever the radius: 10 m/s over 0.02 s adds 12 degrees.
  vehicleWheelSpin += carData.currentSpeed * 60 * deltaTime;
  if (vehicleWheelSpin > 360) vehicleWheelSpin -= 360;
  if (vehicleWheelSpin < -360) vehicleWheelSpin += 360;

  for (size_t i = 0; i < wheelList.size(); ++i) {
    GameObject* wheel = wheelList[i].get();
    if (!wheel) continue;
    const float turn = i < 2 ? vehicleWheelTurn * carData.maxWheelTurn : 0.0f;
    // Rebuilt from the rest rotation, so rounding errors do not pile up from frame to frame.
    wheel->transform().SetLocalRotation(eng::Quaternion::Euler(vehicleWheelSpin, turn, 0) * wheelRestRotation_[i]);
  }
}

void Car::EnterVehicleSpecific() {
  CreateSkidMarks();
  CreateDriftSmoke();
  // A car that is not drivable keeps its kinematic body and its frozen flag.
  if (!drivable_) return;
  if (auto* body = rigidBody.get()) {
    body->SetKinematic(false);
    body->WakeUp();
  }
  frozen = false;
  upsideDownTimer = 0;
}

// Leaves the body moving; FixedUpdateSpecific freezes it once it comes to rest.
void Car::ExitVehicleSpecific() {
  DestroySkidMarks();
  DestroyDriftSmoke();
}

// The skid mark objects are not parented to the car here, so they are destroyed explicitly.
void Car::OnDestroy() {
  DestroySkidMarks();
  DestroyDriftSmoke();
  Vehicle::OnDestroy();
}

void Car::CreateSkidMarks() {
  // Removes an earlier set first, so entering twice does not leave objects behind.
  DestroySkidMarks();
  auto material = Loader::LoadMaterial(kSkidmarksMaterial);
  for (size_t i = 0; i < wheelList.size(); ++i) {
    GameObject& object = engine().CreateObject("Skidmark");
    auto& renderer = object.AddComponent<eng::MeshRenderer>();
    if (material) renderer.SetSharedMaterial(material);
    renderer.SetInterpolate(false);
    auto& marks = object.AddComponent<Skidmarks>();
    pSkidMarkObject.emplace_back(&object);
    pSkidMarkScript.emplace_back(&marks);
    pSkidMarkLastIndex.push_back(-1);
  }
  skidMarksActive = true;
}

void Car::DestroySkidMarks() {
  for (auto& object : pSkidMarkObject) {
    if (GameObject* o = object.get()) engine().Destroy(*o);
  }
  pSkidMarkObject.clear();
  pSkidMarkScript.clear();
  pSkidMarkLastIndex.clear();
  skidMarksActive = false;
}

void Car::UpdateSkidMarks() {
  // Grows by 0.01 per m/s up to 0.7: 30 m/s gives 0.3.
  const float intensity = std::min(0.7f, std::fabs(carData.currentSpeed) * 0.01f);
  const bool marking = drifting() && hovering;
  for (size_t i = 0; i < pSkidMarkScript.size() && i < wheelList.size(); ++i) {
    Skidmarks* marks = pSkidMarkScript[i].get();
    GameObject* wheel = wheelList[i].get();
    if (!marking || !marks || !wheel || !wheelOnGroundArray[i]) {
      // Back to the starting value, so marks made after a gap do not carry on from an index before
      // it.
      pSkidMarkLastIndex[i] = -1;
      continue;
    }
    const Vector3 at = wheel->transform().position() + Vector3::Down() * wheelRadiusList[i];
    pSkidMarkLastIndex[i] = marks->AddSkidMark(at, Vector3::Up(), intensity, pSkidMarkLastIndex[i]);
  }
}

void Car::CreateDriftSmoke() {
  DestroyDriftSmoke();
  for (size_t i = 0; i < wheelList.size(); ++i) {
    GameObject* wheel = wheelList[i].get();
    GameObject* smoke = Loader::LoadTemplate(kDriftSmoke);
    // If the template cannot be had, the list stays short or empty, and UpdateDriftSmoke simply
    // loops over what is there.
    if (!smoke) break;
    smoke->transform().SetParent(&transform());
    if (wheel) smoke->transform().SetPosition(wheel->transform().position() + Vector3::Down() * wheelRadiusList[i]);
    smoke->SetActive(false);
    pDriftSmokeObject.emplace_back(smoke);
  }
  driftSmokeActive = true;
}

void Car::DestroyDriftSmoke() {
  for (auto& object : pDriftSmokeObject) {
    if (GameObject* o = object.get()) engine().Destroy(*o);
  }
  pDriftSmokeObject.clear();
  driftSmokeActive = false;
}

void Car::UpdateDriftSmoke() {
  const bool on = hovering && drifting();
  for (auto& object : pDriftSmokeObject) {
    // Switches only on a change, so running smoke is not activated again in each frame.
    if (GameObject* o = object.get(); o && o->activeSelf() != on) o->SetActive(on);
  }
}

}  // namespace tolvar
