/*
 * Takes a fresh snapshot of the game for the bot to decide from. Look finds the hero, then empties
 * and refills the four lists from the character holder, the vehicle, pick-up and spawner managers,
 * and a search for destructibles. CountsFor matches each candidate but the spawners against the
 * mission's target. Enemies and pick-ups are listed whether they count or not, while vehicles and
 * props are listed only when they do. The entries hold plain object pointers, so Look has to run
 * again before a later frame uses them.
 */
#include "app/bot/BotSight.h"

#include <algorithm>

#include "actors/CharacterManager.h"
#include "actors/Enemy.h"
#include "actors/spawners/Spawner.h"
#include "actors/spawners/SpawnerManager.h"
#include "combat/destructibles/Destructible.h"
#include "combat/hero/Tolvar.h"
#include "combat/pickups/PickUp.h"
#include "combat/pickups/PickUpManager.h"
#include "core/startup/Scripts.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"

namespace tolvar {

namespace {

constexpr float kChestHeight = 1.2f;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The middle of what is drawn of the object, or its place when nothing is.
eng::Vector3 Middle(const eng::GameObject& object) {
  // Aiming at the middle of the first mesh found keeps shots off the ground, where an object's own
  // position may lie.
  if (const auto* renderer = object.GetComponentInChildren<eng::MeshRenderer>()) return renderer->bounds().center;
  return object.transform().position();
}

}  // namespace

// A target matches a type by its exact name or as a group. Groups work within one kind, so "Enemy"
// takes in no vehicle whatever its key.
bool BotSight::CountsFor(const std::string& missionTarget, BotThing::Kind kind, const std::string& type) {
  switch (kind) {
    case BotThing::Kind::Enemy: return missionTarget == type || (missionTarget == "Enemy" && StartsWith(type, "Enemy"));
    // "Unit" leaves out SportsCar and every key starting with Traffic, yet a mission whose target
    // is "SportsCar" itself still counts one by the exact match.
    case BotThing::Kind::Vehicle:
      return missionTarget == type || (missionTarget == "Traffic" && StartsWith(type, "Traffic")) ||
             (missionTarget == "Unit" && !StartsWith(type, "Traffic") && type != "SportsCar");
    case BotThing::Kind::Prop: return missionTarget == type;
    // For "Treasures" the type must be Ruby; the exact comparison is not tried in that case.
    case BotThing::Kind::PickUp: return missionTarget == "Treasures" ? type == "Ruby" : missionTarget == type;
    // A spawner is a source of targets and not one itself, so it never enters the targets list.
    case BotThing::Kind::Spawner: return false;
  }
  return false;
}

void BotSight::Look(const eng::Engine& engine, const std::string& missionTarget) {
  hero = Scripts::tolvar.get();
  // A dead hero is treated as none, and heroPosition then keeps its last value, so callers must
  // test hero first.
  if (hero && hero->IsDead()) hero = nullptr;
  if (hero) heroPosition = hero->transform().position();
  enemies.clear();
  targets.clear();
  pickUps.clear();
  spawners.clear();

  if (const eng::GameObject* holder = CharacterManager::characterHolder.get()) {
    for (const eng::Transform* child : holder->transform().children()) {
      eng::GameObject& object = child->gameObject();
      const Enemy* enemy = object.GetComponent<Enemy>();
      if (!enemy || enemy->IsDead() || !object.activeInHierarchy()) continue;
      BotThing thing{BotThing::Kind::Enemy, &object, enemy->type, object.transform().position(), {}, false, false, 0};
      thing.aimPoint = thing.position + eng::Vector3(0, kChestHeight, 0);
      thing.health = enemy->characterData.health;
      // Set before the pushes because both lists store copies; a later change to thing would reach
      // neither.
      thing.target = CountsFor(missionTarget, thing.kind, thing.type);
      enemies.push_back(thing);
      if (thing.target) targets.push_back(thing);
    }
  }
  for (const auto& held : VehicleManager::vehicles) {
    eng::GameObject* object = held.get();
    const Vehicle* vehicle = object ? object->GetComponent<Vehicle>() : nullptr;
    // A wreck may still be in the manager's list, so zero health drops it here.
    if (!vehicle || !object->activeInHierarchy() || vehicle->vehicleData.health <= 0) continue;
    if (!CountsFor(missionTarget, BotThing::Kind::Vehicle, vehicle->key)) continue;
    BotThing thing{BotThing::Kind::Vehicle, object, vehicle->key, object->transform().position(),
                   Middle(*object),         true,   false,        0};
    targets.push_back(thing);
  }
  for (Destructible* prop : engine.FindObjectsOfType<Destructible>()) {
    if (prop->destructibleData.destroyed || !CountsFor(missionTarget, BotThing::Kind::Prop, prop->destructible)) {
      continue;
    }
    eng::GameObject& object = prop->gameObject();
    // Any areaDamage other than "None" marks the prop explosive, which tells the bot to keep its
    // distance.
    BotThing thing{BotThing::Kind::Prop,
                   &object,
                   prop->destructible,
                   object.transform().position(),
                   Middle(object),
                   true,
                   prop->destructibleData.areaDamage != "None",
                   0};
    targets.push_back(thing);
  }
  for (const auto& held : PickUpManager::pickUps) {
    eng::GameObject* object = held.get();
    const PickUp* pickUp = object ? object->GetComponent<PickUp>() : nullptr;
    if (!pickUp || !object->activeInHierarchy()) continue;
    BotThing thing{BotThing::Kind::PickUp,         object, pickUp->pickUp, object->transform().position(),
                   object->transform().position(), false,  false,          pickUp->radius};
    // A pick-up the mission counts goes into both lists, so the same object can be chosen as a
    // target or as a detour.
    thing.target = CountsFor(missionTarget, thing.kind, thing.type);
    pickUps.push_back(thing);
    if (thing.target) targets.push_back(thing);
  }
  for (const auto& held : SpawnerManager::spawners) {
    eng::GameObject* object = held.get();
    const Spawner* spawner = object ? object->GetComponent<Spawner>() : nullptr;
    // The spawner's data is used only once dataRead is set; until then its amount and range are
    // not relied on.
    if (!spawner || !spawner->spawnerActive || !spawner->dataRead) continue;
    const SpawnerData& data = spawner->spawnerData;
    // An amount of 0 means used up, unless the spawner is unlimited, when the amount does not
    // matter.
    if (data.amount <= 0 && !data.unlimitedAmount) continue;
    if (data.type == SpawnerType::Civilian || spawner->spawner == "HiddenPackage") continue;
    // The type is what the spawner releases, not its own name, so it can be compared with the
    // mission's target.
    BotThing thing{BotThing::Kind::Spawner,        object, data.subType, object->transform().position(),
                   object->transform().position(), false,  false,        data.range};
    spawners.push_back(thing);
  }
}

}  // namespace tolvar
