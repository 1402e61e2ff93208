/*
 * Runs one collectable from placement to removal. Initialize must come first: it derives the kind,
 * finds the ground by a ray and sets the reach, and until it has set pickUpActive, Update does
 * nothing. Each unpaused update then faces the camera, animates, falls, checks the player's
 * distance and counts down the lifetime, in that order. Collection and expiry both end in
 * DestroyPickup, which clears the flag again; only collection passes through
 * PickUpManager::PickUpReward first.
 */
#include "combat/pickups/PickUp.h"

#include <algorithm>
#include <cmath>

#include "combat/cameras/CameraManager.h"
#include "combat/hero/Tolvar.h"
#include "combat/pickups/PickUpManager.h"
#include "core/loading/Loader.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {

// Initialize cuts this prefix off with substr(6), so its length and that number must change
// together. "PickUpHealthBig" gives "HealthBig", the spelling PickUpReward compares with.
constexpr const char* kPrefix = "PickUp";
constexpr float kSpinDegreesPerSecond = 90;
constexpr float kBobHeight = 0.08f;
constexpr float kEffectSeconds = 1.2f;

// Where the player is: the vehicle he drives, or the hero himself; nothing once he is gone.
bool PlayerPosition(eng::Vector3& position) {
  const Tolvar* hero = Scripts::tolvar.get();
  if (!hero || hero->characterData.playerDead) return false;
  if (hero->vehicleData.isInVehicle) {
    const eng::GameObject* vehicle = hero->vehicleData.vehicle.get();
    // With the vehicle's object gone there is no position at all; the hero's own is not used in
    // its place.
    if (!vehicle) return false;
    position = vehicle->transform().position();
    return true;
  }
  position = hero->transform().position();
  return true;
}

}  // namespace

void PickUp::Initialize(const PickUpData& data, eng::Vector3 position, bool falling, const eng::Bounds& bounds) {
  // An own copy, because Update counts its lifeTime down.
  pickUpData = data;
  // A prefab not named "PickUp..." is its own kind.
  pickUp = data.prefab.rfind(kPrefix, 0) == 0 ? data.prefab.substr(6) : data.prefab;
  pickUpActive = true;
  fallingPickup = falling;
  gravity = 0;
  magnetProgression = 0;

  // Reach grows with the square of the model's size, as the kinds' tuning expects.
  radius = std::max(0.5f, bounds.Min().SqrMagnitude());
  if (PickUpManager::pickupLayer >= 0) gameObject().SetLayerRecursively(PickUpManager::pickupLayer);

  // The ray is 200 long. Starting 100 up, a falling pick-up finds ground from 100 above to 100
  // below its position; starting 0.5 up, a placed one searches 199.5 below.
  const eng::Vector3 start = position + eng::Vector3(0, falling ? 100.0f : 0.5f, 0);
  // Taken before radius is widened at the end, so the lift follows the model's size and not the
  // reach. A Min() of (-1, -1, -1) gives radius 3, a lift of about 1.75 and a final reach of 7.5;
  // a tiny model gets 0.5, about 0.73 and 1.25.
  const float lift = std::sqrt(radius) + 0.02f;
  std::optional<eng::RaycastHit> ground;
  if (auto* world = engine().GetSystem<eng::PhysicsWorld>()) {
    ground = world->Raycast(eng::RayQuery{start, eng::Vector3::Down(), kGroundRay, kGroundMask});
  }
  if (ground && falling) {
    transform().SetPosition(position);
    targetPosition = ground->point + eng::Vector3(0, lift, 0);
  } else if (ground) {
    transform().SetPosition(ground->point + eng::Vector3(0, lift, 0));
  } else {
    // Without ground, or without a physics world, there is no landing point, so the pick-up hovers
    // here and the fall is cancelled.
    transform().SetPosition(position + eng::Vector3(0, lift, 0));
    fallingPickup = false;
  }
  radius *= 2.5f;
}

void PickUp::Update() {
  // A pause also freezes the fall, the magnet, the animation and the lifetime, since all of them
  // advance by this method.
  if (Data::pause || !pickUpActive) return;
  deltaTime = engine().time().deltaTime();
  age_ += deltaTime;

  if (const eng::GameObject* camera = CameraManager::activeCamera.get()) {
    const eng::Vector3 at = camera->transform().position();
    // Within 0.001 units of the camera there is no usable direction to look in, so the old
    // rotation stays.
    if ((at - transform().position()).SqrMagnitude() > 1e-6f) transform().LookAt(at, eng::Vector3::Up());
  }
  Animate();

  // The speed grows once per update: 1, 2.1, 3.31 and so on, reaching the cap of 20 at the
  // twelfth. Landing snaps to targetPosition, so a long frame cannot carry it through the ground.
  if (fallingPickup) {
    // Straight down: its own forward axis faces the camera.
    gravity = std::min(kMaxFallSpeed, gravity * 1.1f + 1);
    eng::Vector3 p = transform().position();
    p.y -= gravity * deltaTime;
    if (p.y <= targetPosition.y) {
      p = targetPosition;
      fallingPickup = false;
    }
    transform().SetPosition(p);
  }

  eng::Vector3 player;
  if (PlayerPosition(player)) {
    targetDistance = eng::Vector3::Distance(player, transform().position());
    bool collect = radius >= targetDistance;
    if (!collect && PickUpManager::pickUpMagnetActive && targetDistance < kMagnetRange) {
      // The squared progress eases the pull in: after half a second each update covers a quarter
      // of the remaining distance, and at one second the factor is 1, which puts the pick-up on
      // the player and collects it.
      magnetProgression += deltaTime;
      transform().SetPosition(
          eng::Vector3::Lerp(transform().position(), player, magnetProgression * magnetProgression));
      collect = magnetProgression >= 1;
    }
    if (collect) {
      // Collected: no expiry can follow in the same frame.
      PickUpManager::PickUpReward(pickUp, pickUpData);
      DestroyPickup(true);
      return;
    }
  }

  // A lifetime of 0 or less never enters this block, which keeps permanent pick-ups from expiring
  // at once.
  if (pickUpData.lifeTime > 0) {
    pickUpData.lifeTime -= deltaTime;
    if (pickUpData.lifeTime <= 0) DestroyPickup(false);
  }
}

void PickUp::Animate() {
  // The model below the root turns slowly and bobs, so a pick-up reads as one from afar.
  eng::Transform& root = transform();
  for (int i = 0; i < root.childCount(); ++i) {
    eng::Transform* child = root.GetChild(i);
    if (!child || child->gameObject().name() != "Model") continue;
    // Both values are computed from age_ and set on the child, so they do not build up errors and
    // leave the root free to face the camera. One bob takes about 2.5 seconds, one turn 4.
    child->SetLocalPosition({0, kBobHeight * std::sin(age_ * 2.5f), 0});
    child->SetLocalRotation(eng::Quaternion::Euler(0, age_ * kSpinDegreesPerSecond, 0));
  }
}

void PickUp::DestroyPickup(bool effect) {
  if (!pickUpActive) return;
  // Cleared before anything else runs, so a call coming back from the steps below ends at the
  // check above.
  pickUpActive = false;
  if (effect && !pickUpData.effect.empty() && pickUpData.effect != "None") {
    const std::string path = "Effects/" + pickUpData.effect + "_PS";
    // Exists wants the "Prefabs/" prefix, while LoadTemplate is given the path without it.
    if (engine().resources().Exists("Prefabs/" + path, eng::ResourceKind::Template)) {
      if (eng::GameObject* shown = Loader::LoadTemplate(path)) {
        shown->transform().SetPosition(transform().position());
        engine().Destroy(*shown, kEffectSeconds);
      }
    }
  }
  // A ruby counts even when it expired uncollected: a treasure hunt never becomes impossible.
  if (gameObject().name().find("Ruby") != std::string::npos) PickUpManager::treasureCollected();
  PickUpManager::Forget(gameObject());
  engine().Destroy(gameObject());
}

}  // namespace tolvar
