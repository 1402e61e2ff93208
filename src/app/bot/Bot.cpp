#include "app/bot/Bot.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include "combat/cameras/CameraManager.h"
#include "combat/cameras/CameraScript.h"
#include "combat/hero/Tolvar.h"
#include "core/flow/LevelNavigation.h"
#include "core/progress/GameData.h"
#include "core/startup/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/base/Log.h"
#include "platform/navigation/NavQueryFilter.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"
#include "vehicles/cars/Car.h"

namespace tolvar {

namespace {

using eng::KeyCode;
using eng::Vector3;

constexpr float kSightRange = 45;        // enemies this near and in plain sight are fought
constexpr float kCloseRange = 14;        // enemies this near are fought, seen or not
constexpr float kShotRange = 24;         // the hero walks this near to what he shoots at
constexpr float kTooClose = 3.5f;        // nearer than this an enemy is hard to aim at over the shoulder
constexpr float kBlastClearance = 9.5f;  // kept from an explosive target: its blast reaches 8 m
constexpr float kTurnGain = 9;           // share of the aim error turned each second
constexpr float kMaxTurnSpeed = 420;     // degrees a second, a quick flick of the wrist
constexpr float kMaxPitchSpeed = 160;
constexpr float kOnTarget = 4;      // degrees: close enough to fire
constexpr double kReaction = 0.25;  // seconds before the first shot at a newly chosen foe
constexpr double kGrenadeEvery = 3.0;
constexpr double kBlockedAfter = 1.5;  // seconds aimed at a thing without the aim reaching it
constexpr float kLevelPitch = -4;      // degrees: the view while walking, a little down the street

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

float FlatDistance(Vector3 a, Vector3 b) { return Flat(a - b).Magnitude(); }

// Degrees per pixel of the named mouse axis in the player's bindings.
float MouseSensitivity(const eng::InputSystem& input, const char* axis) {
  for (const eng::AxisBinding& binding : input.bindings().axes) {
    if (binding.name == axis && binding.kind == eng::AxisBinding::Kind::Mouse) return binding.sensitivity;
  }
  return 0.1f;
}

eng::GameObject* ViewOf(const Tolvar& hero) {
  if (eng::GameObject* camera = hero.cameraObject.get()) return camera;
  return CameraManager::activeCamera.get();
}

// Whether the hero sees the thing. On his own level that is a straight walk over the mesh; a thing
// well above him (on a roof) is off the mesh, and is in sight when nothing of the street or its
// buildings stands between his eyes and its chest.
bool InSight(const eng::NavMesh* mesh, Vector3 hero, const BotThing& thing, float hole = 0) {
  constexpr float kAbove = 2.5f;  // metres: a floor higher than a step or a car's roof
  constexpr float kEyes = 1.6f;
  if (thing.position.y - hero.y < kAbove) return BotRoute::ClearLine(mesh, hero, thing.position, hole);
  eng::PhysicsWorld* world = eng::Engine::Current() ? eng::Engine::Current()->GetSystem<eng::PhysicsWorld>() : nullptr;
  if (!world) return true;
  const Vector3 eyes = hero + Vector3(0, kEyes, 0);
  const Vector3 along = thing.aimPoint - eyes;
  const float length = along.Magnitude();
  if (length < 1e-3f) return true;
  const uint32_t walls = eng::Layers::GetMask({"Default", "Buildings"});
  return !world->Raycast(eng::RayQuery{eyes, along / length, length, walls});
}

// The program's resident memory in kilobytes, from the kernel's account of it; 0 where there is none.
long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool MissionOver() {
  using Status = MissionManager::Status;
  return MissionManager::status == Status::Completed || MissionManager::status == Status::Failed ||
         MissionManager::status == Status::Aborted;
}

}  // namespace

void Bot::EndFrame(eng::Engine& engine) {
  const float dt = engine.time().unscaledDeltaTime();
  clock_ += dt;
  if (MissionOver()) {
    hands_.ReleaseAll();
    if (endedAt_ < 0) endedAt_ = clock_;
    if (tour_) {
      playing_ = false;
      Tour(engine);
    } else if (clock_ - endedAt_ >= kQuitDelay) {
      engine.Quit();
    }
    return;
  }
  if (tour_ && !playing_ && MissionManager::missionInProgress && MissionManager::missionData) {
    // The next mission (or the same one again) has started: every third is played to lose.
    playing_ = true;
    endedAt_ = -1;
    enterPressed_ = false;
    drove_ = false;
    lose_ = ++toured_ % 3 == 0;
    stallTold_ = false;
    startedAt_ = clock_;
    eng::Log::Info("[Bot] mission " + std::to_string(MissionManager::missionData->mission) + " starts" +
                   (lose_ ? " (to lose)" : "") + "; resident memory " + std::to_string(ResidentKilobytes()) + " kB");
  }
  // On the program's own clock, and before the test of a running mission: a mission whose clock
  // stopped, or that stopped running without an end, stalls the tour too.
  if (tour_ && playing_ && !stallTold_ && MissionManager::missionData &&
      clock_ - startedAt_ > kStallTimes * MissionManager::missionData->targetTime / 1000.0) {
    // A tour that stops moving on is a fault worth a line: the soak looks for it.
    stallTold_ = true;
    eng::Log::Warning("[Bot] mission " + std::to_string(MissionManager::missionData->mission) + " has run " +
                      std::to_string(static_cast<int>(clock_ - startedAt_)) + " s without an end (its clock at " +
                      std::to_string(MissionManager::missionData->time / 1000) + " s)");
  }
  if (!MissionManager::missionInProgress || !MissionManager::missionData) {
    hands_.ReleaseAll();
    return;
  }
  sight_.Look(engine, MissionManager::missionData->target);
  if (Tolvar::state == Tolvar::State::InVehicle && !lose_) {
    Drive(engine);
    return;
  }
  if (!sight_.hero || Tolvar::state != Tolvar::State::OnFoot) {
    hands_.ReleaseAll();
    return;
  }
  if (lose_) {
    PlayToLose(engine, dt);
  } else {
    Play(engine, dt);
  }
}

void Bot::Play(eng::Engine& engine, float dt) {
  const auto* navigation = engine.GetSystem<eng::NavigationSystem>();
  const eng::NavMesh* mesh = navigation ? navigation->mesh() : nullptr;
  const BotThing* foe = ChooseFoe(mesh);
  int foesNear = 0;
  for (const BotThing& enemy : sight_.enemies) {
    if (FlatDistance(enemy.position, sight_.heroPosition) < kSightRange) ++foesNear;
  }
  BulletTime(foesNear);

  const BotThing* pickUp = ChoosePickUp(foe && FlatDistance(foe->position, sight_.heroPosition) < kCloseRange);
  if (pickUp && (!foe || pickUp->type.rfind("Health", 0) == 0)) {
    ThrowGrenade(false);
    Fire(false);
    GoTo(mesh, pickUp->position, 0.5f, dt);
    return;
  }
  if (foe) {
    Attack(mesh, *foe, dt);
    return;
  }
  const BotThing* target = ChooseTarget();
  const BotThing* spawner = target ? nullptr : ChooseSpawner();
  const BotThing* far = target ? target : spawner;
  if (far) {
    // A long way to go: by car, when one stands near.
    const float distance = FlatDistance(far->position, sight_.heroPosition);
    if (const eng::GameObject* car = CarFor(distance)) {
      ThrowGrenade(false);
      Fire(false);
      driveGoal_ = far->position;
      const eng::GameObject* inReach =
          sight_.hero->vehicleData.canEnterVehicle ? sight_.hero->vehicleData.vehicle.get() : nullptr;
      if (inReach == car) {
        StandStill();
        // One press of the use key gets him in.
        hands_.Key(KeyCode::E, !hands_.held(KeyCode::E));
        if (hands_.held(KeyCode::E)) drove_ = true;
      } else {
        hands_.Key(KeyCode::E, false);
        GoTo(mesh, car->transform().position(), 0.5f, dt);
      }
      return;
    }
  }
  hands_.Key(KeyCode::E, false);
  if (target) {
    if (target->kind == BotThing::Kind::PickUp) {
      ThrowGrenade(false);
      Fire(false);
      GoTo(mesh, target->position, 0.3f, dt);
    } else {
      Attack(mesh, *target, dt);
    }
    return;
  }
  ThrowGrenade(false);
  Fire(false);
  if (spawner) {
    // Near enough for it to release, not on top of where its figures appear.
    if (GoTo(mesh, spawner->position, std::max(4.0f, spawner->range * 0.6f), dt)) StandStill();
    return;
  }
  StandStill();
}

void Bot::Tour(eng::Engine& engine) {
  (void)engine;
  if (enterPressed_ || clock_ - endedAt_ < kQuitDelay) return;
  // Enter on the end screen: Continue after a win, Retry after a loss; let go in the next frame.
  hands_.Key(eng::KeyCode::Return, true);
  enterPressed_ = true;
}

void Bot::PlayToLose(eng::Engine& engine, float dt) {
  const auto* navigation = engine.GetSystem<eng::NavigationSystem>();
  const eng::NavMesh* mesh = navigation ? navigation->mesh() : nullptr;
  ThrowGrenade(false);
  const BotThing* nearest = nullptr;
  for (const BotThing& enemy : sight_.enemies) {
    if (!nearest ||
        FlatDistance(enemy.position, sight_.heroPosition) < FlatDistance(nearest->position, sight_.heroPosition)) {
      nearest = &enemy;
    }
  }
  if (nearest) {
    Fire(false);
    GoTo(mesh, nearest->position, 1.5f, dt);
    return;
  }
  for (const BotThing& target : sight_.targets) {
    if (!target.explosive) continue;
    if (GoTo(mesh, target.position, 2.5f, dt)) {
      StandStill();
      const float off = AimAt(target.aimPoint, dt);
      Fire(off < kOnTarget || AimOn(target.object));
    } else {
      Fire(false);
    }
    return;
  }
  // Where the enemies come from, whatever the mission counts.
  const BotThing* post = nullptr;
  for (const BotThing& spawner : sight_.spawners) {
    if (!BotSight::CountsFor("Enemy", BotThing::Kind::Enemy, spawner.type)) continue;
    if (!post ||
        FlatDistance(spawner.position, sight_.heroPosition) < FlatDistance(post->position, sight_.heroPosition)) {
      post = &spawner;
    }
  }
  if (!post) post = ChooseSpawner();
  if (post) {
    Fire(false);
    GoTo(mesh, post->position, 2, dt);
    return;
  }
  Fire(false);
  StandStill();
}

const eng::GameObject* Bot::CarFor(float distance) const {
  constexpr float kWorthDriving = 90;  // metres: nearer than this he walks
  constexpr float kCarNear = 30;       // a car further than this from him is not worth the walk
  if (drove_ || distance < kWorthDriving) return nullptr;
  const std::string& target = MissionManager::missionData->target;
  const eng::GameObject* best = nullptr;
  for (const auto& held : VehicleManager::vehicles) {
    const eng::GameObject* object = held.get();
    const Vehicle* vehicle = object ? object->GetComponent<Vehicle>() : nullptr;
    if (!vehicle || !object->activeInHierarchy() || vehicle->vehicleData.health <= 0 || vehicle->inUse()) continue;
    if (BotSight::CountsFor(target, BotThing::Kind::Vehicle, vehicle->key)) continue;
    if (!dynamic_cast<const Car*>(vehicle)) continue;
    if (FlatDistance(object->transform().position(), sight_.heroPosition) > kCarNear) continue;
    if (!best || FlatDistance(object->transform().position(), sight_.heroPosition) <
                     FlatDistance(best->transform().position(), sight_.heroPosition)) {
      best = object;
    }
  }
  return best;
}

void Bot::Drive(eng::Engine& engine) {
  const Tolvar* hero = Scripts::tolvar.get();
  const Vehicle* car = nullptr;
  for (const auto& held : VehicleManager::vehicles) {
    const eng::GameObject* object = held.get();
    const Vehicle* vehicle = object ? object->GetComponent<Vehicle>() : nullptr;
    if (vehicle && hero && vehicle->inUse() && vehicle->vehicleInUseData.driver.get() == &hero->gameObject()) {
      car = vehicle;
    }
  }
  hands_.MouseButton(0, false);
  hands_.MouseButton(1, false);
  if (!car) {
    hands_.ReleaseAll();
    return;
  }
  const auto* navigation = engine.GetSystem<eng::NavigationSystem>();
  const eng::NavMesh* mesh = navigation ? navigation->mesh() : nullptr;
  const Vector3 at = car->transform().position();
  const Vector3 heading = Flat(car->transform().forward()).Normalized();
  const float speed = car->rigidBody ? Flat(car->rigidBody->velocity()).Magnitude() : 0.0f;
  // He gets out short of the goal, on foot from there, out of harm's way of what waits there.
  constexpr float kStopShort = 40;
  // The way for a car keeps to the streets: a metre off them costs as much as twenty on them.
  eng::NavQueryFilter roads;
  roads.SetAreaCost(0, 20).SetAreaCost(LevelNavigation::kKerbsideArea, 20);
  route_.Plan(mesh, at, driveGoal_, clock_, &roads);
  // Steered at a point some way on along the path, further the faster he goes.
  const Vector3 way = Flat(route_.PointAhead(at, std::max(8.0f, speed * 0.9f)) - at).Normalized();
  const float left = route_.Remaining(at);
  // Braking from speed v takes about v^2 / 2a metres; a car brakes at some 8 m/s^2.
  const float brakingDistance = speed * speed / 16 + 2;
  const bool arrived = left < kStopShort || way == Vector3::Zero();
  if (arrived || left - kStopShort < brakingDistance) {
    hands_.Key(KeyCode::W, false);
    hands_.Key(KeyCode::A, false);
    hands_.Key(KeyCode::D, false);
    hands_.Key(KeyCode::S, speed > 1.0f);
    // Stopped: one press of the use key gets him out.
    const bool out = speed <= 1.0f && !hands_.held(KeyCode::E);
    hands_.Key(KeyCode::E, out);
    return;
  }
  hands_.Key(KeyCode::E, false);
  if (clock_ < reverseUntil_) {
    // Backing out of a jam, wheels turned the other way.
    hands_.Key(KeyCode::W, false);
    hands_.Key(KeyCode::S, true);
    return;
  }
  const float turn = Vector3::SignedAngle(heading, way, Vector3::Up());
  // Steering held while the way is off to a side, let go near straight ahead, and let go early while
  // the car is already swinging round towards it (as a driver eases off before the wheel overshoots).
  const float swing = car->rigidBody ? car->rigidBody->angularVelocity().y * 57.29578f : 0.0f;
  const float ahead = turn - swing * 0.35f;
  hands_.Key(KeyCode::D, ahead > 4);
  hands_.Key(KeyCode::A, ahead < -4);
  const bool sharp = std::fabs(turn) > 35 && speed > 12;
  hands_.Key(KeyCode::W, !sharp);
  hands_.Key(KeyCode::S, sharp);
  if (speed < 2 && !sharp) {
    if (slowSince_ < 0) slowSince_ = clock_;
    if (clock_ - slowSince_ > 2.0) {
      reverseUntil_ = clock_ + 1.0;
      slowSince_ = -1;
    }
  } else {
    slowSince_ = -1;
  }
}

const BotThing* Bot::ChooseFoe(const eng::NavMesh* mesh) {
  const BotThing* best = nullptr;
  float bestDistance = 0;
  const BotThing* kept = nullptr;
  for (const BotThing& enemy : sight_.enemies) {
    const float distance = FlatDistance(enemy.position, sight_.heroPosition);
    const bool inReach =
        distance < kCloseRange || (distance < kSightRange && InSight(mesh, sight_.heroPosition, enemy));
    if (!inReach) continue;
    if (enemy.object == foe_) kept = &enemy;
    if (!best || distance < bestDistance) {
      best = &enemy;
      bestDistance = distance;
    }
  }
  // The foe being fought is kept unless another is much nearer: no flicking between two.
  if (kept && best != kept && bestDistance > 0.6f * FlatDistance(kept->position, sight_.heroPosition)) {
    best = kept;
  }
  if (best && best->object != foe_) foeSince_ = clock_;
  foe_ = best ? best->object : nullptr;
  return best;
}

const BotThing* Bot::ChooseTarget() const {
  const BotThing* best = nullptr;
  for (const BotThing& target : sight_.targets) {
    if (!best ||
        FlatDistance(target.position, sight_.heroPosition) < FlatDistance(best->position, sight_.heroPosition)) {
      best = &target;
    }
  }
  return best;
}

const BotThing* Bot::ChoosePickUp(bool foeNear) const {
  const Tolvar& hero = *sight_.hero;
  const float health = hero.characterData.health / std::max(1.0f, hero.characterData.maxHealth);
  const BotThing* best = nullptr;
  float bestDistance = 0;
  for (const BotThing& pickUp : sight_.pickUps) {
    if (pickUp.target) continue;
    const float distance = FlatDistance(pickUp.position, sight_.heroPosition);
    const bool healing = pickUp.type.rfind("Health", 0) == 0;
    const bool arming = pickUp.type == "Weapon" || pickUp.type == "Explosive";
    const bool wanted = (healing && health < 0.6f && distance < 40) || (arming && !foeNear && distance < 25);
    if (wanted && (!best || distance < bestDistance)) {
      best = &pickUp;
      bestDistance = distance;
    }
  }
  return best;
}

const BotThing* Bot::ChooseSpawner() const {
  const std::string& target = MissionManager::missionData->target;
  const BotThing* best = nullptr;
  for (const BotThing& spawner : sight_.spawners) {
    const bool wanted = BotSight::CountsFor(target, BotThing::Kind::Enemy, spawner.type) ||
                        BotSight::CountsFor(target, BotThing::Kind::Vehicle, spawner.type) ||
                        BotSight::CountsFor(target, BotThing::Kind::PickUp, spawner.type);
    if (!wanted) continue;
    if (!best ||
        FlatDistance(spawner.position, sight_.heroPosition) < FlatDistance(best->position, sight_.heroPosition)) {
      best = &spawner;
    }
  }
  return best;
}

void Bot::Attack(const eng::NavMesh* mesh, const BotThing& thing, float dt) {
  const Vector3 hero = sight_.heroPosition;
  const float distance = FlatDistance(thing.position, hero);
  // A prop or a parked car stands in a hole of the mesh of its own; a figure walks on the mesh.
  const float hole = thing.kind == BotThing::Kind::Enemy ? 0.0f : 2.5f;
  if (thing.object != aimedAt_ || AimOn(thing.object)) {
    aimedAt_ = thing.object;
    seenAt_ = clock_;
  }
  // In sight when the aim is on it; when the mesh says so, until a while of shots that never reach it
  // shows something in the way (a fence, a tree, a car), and he walks up to it instead.
  const bool blocked = clock_ - seenAt_ > kBlockedAfter;
  const bool inSight = AimOn(thing.object) || (!blocked && InSight(mesh, hero, thing, hole));
  if (const auto clear = ClearOfBlasts(mesh)) {
    // Too near an explosive to set it off: back away from them all, the eye kept on the target.
    Fire(false);
    ThrowGrenade(false);
    route_.Plan(mesh, hero, *clear, clock_);
    AimAt(thing.aimPoint, dt);
    Walk(route_.Direction(hero));
    return;
  }
  const Vector3 toward = Flat(thing.position - hero).Normalized();
  if (blocked && distance < kTooClose * 2) {
    // Something low stands between them at close quarters (a fence, a bench): a step aside for
    // another line, the eye kept on it.
    const Vector3 aside = Vector3::Cross(Vector3::Up(), toward) * (std::fmod(clock_, 4.0) < 2.0 ? 1.0f : -1.0f);
    AimAt(thing.aimPoint, dt);
    Walk(aside);
    Fire(false);
    return;
  }
  if (!inSight || distance > kShotRange) {
    // On the way the aim stays on it once it is in sight, as a player keeps his eye on a foe.
    route_.Plan(mesh, hero, thing.position, clock_);
    const Vector3 way = route_.Direction(hero);
    if (inSight && distance < kSightRange) {
      const float off = AimAt(thing.aimPoint, dt);
      Walk(way);
      Fire(clock_ - foeSince_ > kReaction && (AimOn(thing.object) || off < kOnTarget * 0.5f));
    } else {
      Fire(false);
      LookAlong(way, dt);
      Walk(way);
    }
    if (route_.Stuck(hero, clock_)) hands_.Key(KeyCode::Space, true);
    return;
  }
  route_.Rest(hero, clock_);
  hands_.Key(KeyCode::Space, false);
  // Too near to aim over the shoulder: a step back.
  Walk(thing.kind == BotThing::Kind::Enemy && distance < kTooClose ? -toward : Vector3::Zero());
  const float off = AimAt(thing.aimPoint, dt);
  const bool ready = thing.kind != BotThing::Kind::Enemy || clock_ - foeSince_ > kReaction;
  Fire(ready && (AimOn(thing.object) || off < kOnTarget));
  // A grenade for a group of enemies, or for a vehicle, thrown from outside its blast.
  int group = 0;
  for (const BotThing& enemy : sight_.enemies) {
    if (FlatDistance(enemy.position, thing.position) < 5) ++group;
  }
  // Worth a grenade: two or more together, one that takes many shots, or a vehicle; never one up on
  // a roof, where it would roll back down.
  constexpr float kTough = 60;
  const bool high = thing.position.y - hero.y > 2.5f;
  const bool worthIt = !high && ((thing.kind == BotThing::Kind::Enemy && (group >= 2 || thing.health > kTough)) ||
                                 thing.kind == BotThing::Kind::Vehicle);
  ThrowGrenade(worthIt && distance > 9 && distance < 22 && off < kOnTarget);
}

std::optional<Vector3> Bot::ClearOfBlasts(const eng::NavMesh* mesh) {
  const Vector3 hero = sight_.heroPosition;
  // Once backing away, he goes a little further than he must: no stepping to and fro at the edge.
  const float clearance = backingAway_ ? kBlastClearance + 1.5f : kBlastClearance;
  Vector3 away;
  bool near = false;
  for (const BotThing& target : sight_.targets) {
    if (!target.explosive) continue;
    const Vector3 from = Flat(hero - target.position);
    const float distance = from.Magnitude();
    if (distance >= clearance) continue;
    near = true;
    away += (distance > 0.01f ? from / distance : Vector3::Back()) * (clearance - distance + 1);
  }
  backingAway_ = near;
  if (!near) return std::nullopt;
  if (away.Magnitude() < 0.01f) away = Flat(-sight_.hero->transform().forward());
  // The first of a fan of ways round the straight one that stays on the ground.
  const Vector3 ahead = away.Normalized() * 4;
  for (float turn : {0.0f, 45.0f, -45.0f, 90.0f, -90.0f}) {
    const Vector3 goal = hero + eng::Quaternion::AngleAxis(turn, Vector3::Up()) * ahead;
    if (!mesh || BotRoute::ClearLine(mesh, hero, goal)) return goal;
  }
  return hero + ahead;
}

bool Bot::GoTo(const eng::NavMesh* mesh, Vector3 goal, float near, float dt) {
  const Vector3 hero = sight_.heroPosition;
  if (FlatDistance(goal, hero) <= near) {
    StandStill();
    return true;
  }
  route_.Plan(mesh, hero, goal, clock_);
  const Vector3 way = route_.Direction(hero);
  if (way == Vector3::Zero()) {
    StandStill();
    return true;
  }
  LookAlong(way, dt);
  Walk(way);
  hands_.Key(KeyCode::Space, route_.Stuck(hero, clock_));
  return false;
}

void Bot::StandStill() {
  Walk({});
  hands_.Key(KeyCode::Space, false);
  if (sight_.hero) route_.Rest(sight_.heroPosition, clock_);
}

float Bot::AimAt(Vector3 point, float dt) {
  const Tolvar& hero = *sight_.hero;
  const eng::GameObject* view = ViewOf(hero);
  if (!view) return 180;
  const Vector3 origin = view->transform().position();
  const Vector3 forward = view->transform().forward();
  const Vector3 wanted = (point - origin).Normalized();
  const float yawError = Vector3::SignedAngle(Flat(forward), Flat(wanted), Vector3::Up());
  const float pitchError =
      (std::asin(std::clamp(wanted.y, -1.0f, 1.0f)) - std::asin(std::clamp(forward.y, -1.0f, 1.0f))) * 57.29578f;
  const float share = std::min(1.0f, kTurnGain * dt);
  const float yawStep = std::clamp(yawError * share, -kMaxTurnSpeed * dt, kMaxTurnSpeed * dt);
  const float pitchStep = std::clamp(pitchError * share, -kMaxPitchSpeed * dt, kMaxPitchSpeed * dt);
  // The hero turns mobileSensitivity x 10 degrees per unit of "Mouse X"; the view tilts by the look
  // preset's multiplier per unit of "Mouse Y" (up positive, pixels down positive).
  const float yawPerPixel = MouseSensitivity(input_, "Mouse X") * GameData::mobileSensitivity * 10;
  float pitchPerPixel = MouseSensitivity(input_, "Mouse Y") * GameData::mobileSensitivity;
  if (const CameraScript* camera = CameraManager::activeCameraScript.get()) {
    pitchPerPixel *= camera->mouseSettings.mouseSensitivity.y;
    if (camera->mouseSettings.invertMouse) pitchPerPixel = -pitchPerPixel;
  }
  const float dx = yawPerPixel != 0 ? yawStep / yawPerPixel : 0;
  const float dy = pitchPerPixel != 0 ? -pitchStep / pitchPerPixel : 0;
  hands_.MoveMouse(dx, dy);
  return std::sqrt(yawError * yawError + pitchError * pitchError);
}

void Bot::LookAlong(Vector3 direction, float dt) {
  if (direction == Vector3::Zero()) return;
  const eng::GameObject* view = ViewOf(*sight_.hero);
  if (!view) return;
  const Vector3 origin = view->transform().position();
  const float rise = std::tan(kLevelPitch / 57.29578f) * 10;
  AimAt(origin + direction * 10 + Vector3(0, rise, 0), dt);
}

void Bot::Walk(Vector3 direction) {
  const Tolvar& hero = *sight_.hero;
  const Vector3 forward = Flat(hero.transform().forward()).Normalized();
  const Vector3 right = Flat(hero.transform().right()).Normalized();
  const float ahead = Vector3::Dot(direction, forward), aside = Vector3::Dot(direction, right);
  // Eight ways, as four keys give them; a direction well off the hero's facing is walked sideways.
  constexpr float kPress = 0.38f;
  hands_.Key(KeyCode::W, ahead > kPress);
  hands_.Key(KeyCode::S, ahead < -kPress);
  hands_.Key(KeyCode::D, aside > kPress);
  hands_.Key(KeyCode::A, aside < -kPress);
}

void Bot::Fire(bool wanted) { hands_.MouseButton(0, wanted); }

void Bot::ThrowGrenade(bool wanted) {
  // One press, one throw: let go the frame after, and wait before the next.
  if (grenadeHeld_) {
    hands_.MouseButton(1, false);
    grenadeHeld_ = false;
    return;
  }
  const Tolvar& hero = *sight_.hero;
  const bool armed =
      hero.explosive && (hero.explosive->explosiveData.ammo > 0 || hero.explosive->explosiveData.unlimitedAmmo);
  if (!wanted || !armed || clock_ - grenadeAt_ < kGrenadeEvery) return;
  hands_.MouseButton(1, true);
  grenadeHeld_ = true;
  grenadeAt_ = clock_;
}

void Bot::BulletTime(int foesNear) {
  const Tolvar& hero = *sight_.hero;
  const bool on = hands_.held(KeyCode::LeftShift);
  const float meter = hero.characterData.bulletTimeAsPercentage;
  // Outnumbered: three or more close by, or two when he is hurt. Held until the odds are even again
  // or the meter is spent.
  const bool hurt = hero.characterData.health < 0.6f * hero.characterData.maxHealth;
  const bool wanted = on ? foesNear >= 2 && meter > 0.02f : (foesNear >= 3 || (foesNear >= 2 && hurt)) && meter > 0.3f;
  hands_.Key(KeyCode::LeftShift, wanted);
}

bool Bot::AimOn(const eng::GameObject* object) const {
  const eng::GameObject* hit = sight_.hero->aimHit().gameObject.get();
  return object && hit && hit->transform().IsChildOf(object->transform());
}

}  // namespace tolvar
