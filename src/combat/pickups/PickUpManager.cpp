/*
 * Turns a kind's name into a live pick-up and a collected pick-up into a reward. AddPickUp reads
 * the kind's data, loads the model, measures it, and hands both data and bounds to a new PickUp
 * component, which later calls back into PickUpReward and Forget. All state is static and shared
 * by the whole level, so Initialize has to run at level start, before the first AddPickUp, to set
 * the layer and drop what the previous level left.
 */
#include "combat/pickups/PickUpManager.h"

#include <algorithm>
#include <exception>
#include <set>

#include "combat/hero/Tolvar.h"
#include "combat/pickups/PickUp.h"
#include "combat/powers/GadgetManager.h"
#include "combat/weapons/WeaponManager.h"
#include "core/loading/Loader.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace tolvar {

namespace {

// Initialize does not clear this set, so a kind reported in one level stays quiet in the next.
std::set<std::string, std::less<>>& ReportedKinds() {
  static std::set<std::string, std::less<>> reported;
  return reported;
}

void ReportOnce(std::string_view type, const std::string& message) {
  // The key is the kind and not the message: once a missing entry was logged, a later missing
  // model of the same kind is not.
  if (ReportedKinds().insert(std::string(type)).second) eng::Log::Error(message);
}

eng::GameObject* Holder() {
  if (eng::GameObject* holder = PickUpManager::pickupHolder.get()) return holder;
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return nullptr;
  eng::GameObject* holder = engine->Find("PickUps");
  // Objects are looked up by name first, so a holder the level already contains is reused.
  if (!holder) holder = &engine->CreateObject("PickUps");
  PickUpManager::pickupHolder = holder;
  return holder;
}

// The model's bounds as loaded, before it is placed.
eng::Bounds ModelBounds(const eng::GameObject& model) {
  // The first renderer's bounds replace the default ones. Encapsulating from the start would pull
  // the default box into the result.
  bool any = false;
  eng::Bounds bounds;
  for (const eng::MeshRenderer* renderer : model.GetComponentsInChildren<eng::MeshRenderer>()) {
    const eng::Bounds b = renderer->bounds();
    if (!any) {
      bounds = b;
      any = true;
    } else {
      bounds.Encapsulate(b);
    }
  }
  return bounds;
}

}  // namespace

void PickUpManager::Initialize() {
  // Dropping the handle makes Holder() search again instead of returning the cached object.
  pickupHolder.reset();
  Holder();
  pickupLayer = eng::Layers::NameToLayer("PickUps");
  pickUpMagnetActive = false;
  pickUps.clear();
  pickUpCounter = 0;
  collected.clear();
}

bool PickUpManager::ReadData(std::string_view type, PickUpData& data) {
  const DicEntry* section = Data::Shared.Find("PickUps");
  // A "PickUps" entry that is not a dictionary counts as missing, just like an absent kind.
  const DicEntry* entry = section && section->type() == EntryType::DICT ? section->d().Find(type) : nullptr;
  if (!entry || entry->type() != EntryType::DICT) {
    ReportOnce(type, "[PickUpManager] The shared data has no entry PickUps -> " + std::string(type) +
                         "; nothing of that kind is made or announced.");
    return false;
  }
  // A value that does not parse costs only this kind: the exception is logged and the caller sees
  // false, after which data must not be used.
  try {
    GenericFunctionsScript::ParseDictionaryToClass(entry->d(), data);
  } catch (const std::exception& e) {
    ReportOnce(type, "[PickUpManager] Shared \"PickUps\" -> " + std::string(type) + ": " + e.what());
    return false;
  }
  return true;
}

eng::GameObject* PickUpManager::AddPickUp(std::string_view type, eng::Vector3 position, bool fallingPickup) {
  // Counts requests, not pick-ups made: "None" and failed kinds raise it too.
  pickUpCounter += 1;
  if (type == "None") return nullptr;
  PickUpData data;
  if (!ReadData(type, data)) return nullptr;
  eng::Engine* engine = eng::Engine::Current();
  const std::string path = "PickUps/" + data.prefab + "_Prefab";
  if (!engine || !engine->resources().Exists("Prefabs/" + path, eng::ResourceKind::Template)) {
    ReportOnce(type, "[PickUpManager] AddPickUp(" + std::string(type) + "): no model \"Prefabs/" + path + "\"");
    return nullptr;
  }
  eng::GameObject* made = Loader::LoadTemplate(path);
  if (!made) return nullptr;
  // Has to happen before Initialize moves the object. The reach comes from the distance of Min()
  // to the origin, so bounds taken at the final place would make it depend on the position.
  const eng::Bounds bounds = ModelBounds(*made);
  PickUp& pickUp = made->AddComponent<PickUp>();
  pickUp.Initialize(data, position, fallingPickup, bounds);
  if (eng::GameObject* holder = Holder()) made->transform().SetParent(&holder->transform(), true);
  pickUps.emplace_back(made);
  return made;
}

void PickUpManager::AddPickUps(eng::Vector3 position, const std::vector<std::string>& pickups, float radius) {
  if (pickups.empty()) return;
  // "Random" is a marker, not a kind. {"Random", "Weapon", "Gadget"} drops one of the two, each
  // equally likely, while a list holding nothing but "Random" drops nothing. Naming a kind twice
  // doubles its chance.
  if (std::find(pickups.begin(), pickups.end(), "Random") != pickups.end()) {
    std::vector<std::string> kinds;
    for (const std::string& kind : pickups) {
      if (kind != "Random") kinds.push_back(kind);
    }
    if (kinds.empty()) return;
    AddPickUp(kinds[eng::Random::Range(0, static_cast<int>(kinds.size()))], position);
    return;
  }
  if (pickups.size() == 1) {
    AddPickUp(pickups.front(), position);
    return;
  }
  for (const std::string& kind : pickups) {
    // The circle lies flat: its y becomes the world's z, and each pick-up then finds its own
    // ground height.
    const eng::Vector2 offset = eng::Random::InsideUnitCircle() * radius;
    AddPickUp(kind, position + eng::Vector3(offset.x, 0, offset.y));
  }
}

void PickUpManager::PickUpReward(const std::string& type, const PickUpData& pickUpData) {
  // Starts as the kind and is replaced when a weapon or gadget is chosen, so the HUD names the
  // actual item. Kinds without a branch below change nothing on the hero but are still counted and
  // announced.
  std::string name = type;
  if (Tolvar* hero = Scripts::tolvar.get()) {
    CharacterData& data = hero->characterData;
    if (type == "HealthSmall") {
      // Capped at the maximum: 95 of 100 becomes 100, not 105.
      data.health = std::min(data.maxHealth, data.health + kSmallHealth);
    } else if (type == "HealthBig") {
      data.health = data.maxHealth;
    } else if (type == "Weapon") {
      // Never the pistol in slot 0.
      const std::vector<std::string>& kinds = WeaponManager::availableWeapons;
      if (kinds.size() > 1) {
        name = kinds[eng::Random::Range(1, static_cast<int>(kinds.size()))];
        hero->AddWeapon(name);
      }
    } else if (type == "Gadget") {
      std::vector<std::string_view> candidates;
      for (std::string_view kind : GadgetManager::kGadgetNames) {
        // Empty slots in the hero's list are skipped before their type is read.
        const bool owned = std::any_of(hero->gadgets.begin(), hero->gadgets.end(),
                                       [&](const auto& gadget) { return gadget && gadget->type == kind; });
        if (!owned) candidates.push_back(kind);
      }
      // With every gadget owned, nothing is added and the HUD gets "GadgetBonus" with the data's
      // value.
      if (candidates.empty()) {
        name = "GadgetBonus";
      } else {
        name = std::string(candidates[eng::Random::Range(0, static_cast<int>(candidates.size()))]);
        hero->AddGadget(name);
      }
    } else if (std::find(GadgetManager::kGadgetNames.begin(), GadgetManager::kGadgetNames.end(), type) !=
               GadgetManager::kGadgetNames.end()) {
      // A gadget laid out by name gives that one.
      hero->AddGadget(type);
    } else if (type == "SkinTommy" || type == "SkinSonny" || type == "SkinArnold" || type == "SkinBruce") {
      hero->ChangeSkin(type);
    }
    // Refreshed here because health was written directly; a maximum of 0 would divide by zero.
    if (data.maxHealth != 0) data.healthAsPercentage = data.health / data.maxHealth;
  }
  // Outside the hero check, so a collection counts and is announced even when the hero is gone.
  collected[type] += 1;
  gamePanelPickUp(name, pickUpData.value);
}

void PickUpManager::Forget(const eng::GameObject& pickUp) {
  // Handles whose object has already vanished are swept out in the same pass, which keeps the list
  // from filling up with dead ones.
  std::erase_if(pickUps, [&](const eng::Handle<eng::GameObject>& held) {
    const eng::GameObject* live = held.get();
    return !live || live == &pickUp;
  });
}

}  // namespace tolvar
