/*
 * Builds vehicles from shared data and keeps the level's static bookkeeping about them. Each way
 * of building takes the same steps: read the entry, settle the component class, attach it by name,
 * set the vehicle up, then record a handle, count it and, if asked, request a map icon. A failed
 * step gives up that one vehicle, not the rest. A handle in the list can outlive its object, so
 * readers test each one. The shared data must be loaded before Initialize, which also restarts the
 * totals.
 */
#include "vehicles/VehicleManager.h"

#include <algorithm>
#include <limits>

#include "actors/spawners/SpawnerManager.h"
#include "core/data/Dictionary.h"
#include "core/loading/Loader.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "core/utilities/ObjectExtensions.h"
#include "platform/base/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "vehicles/Vehicle.h"

namespace tolvar {

namespace {

// Cut from the end of a placed child's name: "Tank_Prefab" has 11 characters, so the first 4,
// "Tank", name the entry.
constexpr std::size_t kTemplateSuffix = 7;  // "_Prefab"

// Looks the entry up without logging, so that placed children which are no vehicles can be passed
// over quietly. Null when the section or the entry is missing or is not a dictionary; otherwise
// the pointer refers into the shared data.
const Dictionary* VehicleEntry(const std::string& type) {
  const DicEntry* section = Data::Shared.Find("Vehicles");
  if (!section || section->type() != EntryType::DICT) return nullptr;
  const DicEntry* entry = section->d().Find(type);
  return entry && entry->type() == EntryType::DICT ? &entry->d() : nullptr;
}

// The vehicle's data from its entry; false (logged) when the entry is missing or broken.
bool ReadVehicleData(const std::string& type, VehicleData& data) {
  const Dictionary* entry = VehicleEntry(type);
  if (!entry) {
    eng::Log::WarningOnce("[VehicleManager] Shared \"Vehicles\" has no entry \"" + type + "\"; no vehicle is built");
    return false;
  }
  try {
    GenericFunctionsScript::ParseDictionaryToClass(*entry, data);
  } catch (const std::exception& e) {
    eng::Log::Error("[VehicleManager] Shared \"Vehicles\" -> \"" + type + "\": " + e.what() +
                    "; the vehicle is not built");
    return false;
  }
  return true;
}

// The component class of the vehicle: "Car" for cars, else the entry's own name; empty (logged) when
// no vehicle class of that name is registered.
std::string VehicleClassOf(const std::string& type, const VehicleData& data) {
  const std::string name = data.type == VehicleType::Car ? "Car" : type;
  // The class must derive from Vehicle, since the callers attach it by name and cast the result.
  const eng::ClassInfo* info = GenericFunctionsScript::GetType(name);
  const eng::ClassInfo* base = eng::TypeRegistry::Get().Find<Vehicle>();
  if (!info || !base || !info->IsA(*base)) {
    eng::Log::WarningOnce("[VehicleManager] \"" + type + "\": no vehicle class " + name +
                          " is built; the vehicle is not built");
    return {};
  }
  return name;
}

// The cached handle is tried first, then an object of that name in the scene, and only then is a
// new one made. Null when there is no current engine.
eng::GameObject* Holder() {
  if (eng::GameObject* holder = VehicleManager::vehicleHolder.get()) return holder;
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) return nullptr;
  eng::GameObject* holder = engine->Find("Vehicles");
  if (!holder) holder = &engine->CreateObject("Vehicles");
  VehicleManager::vehicleHolder = holder;
  return holder;
}

Vehicle* VehicleOf(const eng::Handle<eng::GameObject>& handle) {
  eng::GameObject* object = handle.get();
  return object ? object->GetComponent<Vehicle>() : nullptr;
}

}  // namespace

void VehicleManager::Initialize() {
  vehicleCounter = 0;
  vehicles.clear();
  // Forgotten first, so that the holder is looked up again rather than taken from the cache.
  vehicleHolder = {};
  Holder();
  // When the layer name is unknown, the number held before is kept.
  if (const int layer = eng::Layers::NameToLayer("Vehicles"); layer >= 0) vehicleLayer = layer;
  availableVehicles.clear();
  if (const DicEntry* section = Data::Shared.Find("Vehicles"); section && section->type() == EntryType::DICT) {
    const Dictionary& entries = section->d();
    for (std::size_t i = 0; i < entries.Size(); ++i) availableVehicles.push_back(entries.KeyAt(i));
  }
  generatorVehicles = {"F22",
                       "TrafficSportsCar",
                       "TrafficSchoolBus",
                       "TrafficTruckGasTrailer",
                       "Turret",
                       "MissileTurret",
                       "Tank",
                       "MammothTank",
                       "Helicopter",
                       "Apache"};
  vehiclesDestroyed = 0;
  distanceDriven = 0;
  hasDrivenPosition_ = false;
}

Vehicle* VehicleManager::AddVehicle(const std::string& type, VehicleController driver, const SpawnData& spawn) {
  return AddVehicle(type, driver, spawn, true);
}

// The data and the class are settled before the template is loaded, so a bad entry leaves no
// object in the scene. On null, nothing has joined the list or the counter.
Vehicle* VehicleManager::AddVehicle(const std::string& type, VehicleController driver, const SpawnData& spawn,
                                    bool createMapIcon) {
  VehicleData data;
  if (!ReadVehicleData(type, data)) return nullptr;
  const std::string className = VehicleClassOf(type, data);
  if (className.empty()) return nullptr;
  const std::string path = "Vehicles/" + data.prefab + "_Prefab";
  eng::GameObject* object = Loader::LoadTemplate(path);
  if (!object) {
    eng::Log::Error("[VehicleManager] \"" + type + "\": no template \"" + path + "\"; the vehicle is not built");
    return nullptr;
  }
  if (eng::GameObject* holder = Holder()) object->transform().SetParent(&holder->transform());
  auto* vehicle = dynamic_cast<Vehicle*>(&object->AddComponent(className));
  if (!vehicle) {
    if (eng::Engine* engine = eng::Engine::Current()) engine->Destroy(*object);
    return nullptr;
  }
  vehicle->key = type;
  vehicle->Initialize(data, driver, spawn);
  vehicles.emplace_back(object);
  ++vehicleCounter;
  // The qualified name is needed because the parameter hides the hook of the same name.
  if (createMapIcon) VehicleManager::createMapIcon(*object, type);
  return vehicle;
}

void VehicleManager::AddVehiclesFromChildren(eng::GameObject& parent, VehicleController driver) {
  AddVehiclesFromChildren(parent, driver, true);
}

void VehicleManager::AddVehiclesFromChildren(eng::GameObject& parent, VehicleController driver, bool createMapIcon) {
  if (!GameData::createVehicles) return;
  // With this flag off the requested driver is replaced whatever its kind, User included.
  if (!GameData::AIController) driver = VehicleController::Empty;
  // Children first: making them live does not change the parent's list, but a vehicle standing on
  // another may be parented to it.
  std::vector<eng::GameObject*> children;
  for (int i = 0; i < parent.transform().childCount(); ++i) {
    children.push_back(&parent.transform().GetChild(i)->gameObject());
  }
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    eng::GameObject& child = **it;
    const std::string& name = child.name();
    if (name.size() <= kTemplateSuffix) continue;
    const std::string type = name.substr(0, name.size() - kTemplateSuffix);
    if (!VehicleEntry(type)) continue;
    VehicleData data;
    if (!ReadVehicleData(type, data)) continue;
    const std::string className = VehicleClassOf(type, data);
    if (className.empty()) continue;
    auto* vehicle = dynamic_cast<Vehicle*>(&child.AddComponent(className));
    if (!vehicle) continue;
    vehicle->key = type;
    vehicle->Initialize(data, driver, SpawnerManager::GetExistingSpawnData(&parent, child));
    vehicles.emplace_back(&child);
    ++vehicleCounter;
    if (createMapIcon) VehicleManager::createMapIcon(child, type);
  }
}

int VehicleManager::AddVehiclesAtMarkers(eng::GameObject& group, VehicleController driver, bool createMapIcon) {
  if (!GameData::createVehicles) return 0;
  // Building a vehicle does not change the group's children, but keep to the list as it was.
  std::vector<eng::GameObject*> markers;
  for (eng::Transform* marker : group.transform().children()) markers.push_back(&marker->gameObject());
  int built = 0;
  for (eng::GameObject* marker : markers) {
    if (marker->GetComponent<Vehicle>()) continue;  // a vehicle placed whole, already live
    const SpawnData spot = SpawnerManager::GetExistingSpawnData(&group, *marker);
    if (AddVehicle(marker->name(), driver, spot, createMapIcon)) ++built;
  }
  return built;
}

// Compares squared distances, which order the same way without a square root. The first pass finds
// the nearest; the second can change the choice only on an exact tie, because the bound is by then
// the minimum. With A and B, in that order, both at squared distance 9, the first pass picks B; if
// only A is in view, the second returns A.
eng::GameObject* VehicleManager::GetClosestVehicle(eng::Vector3 position) {
  eng::GameObject* closest = nullptr;
  float bound = std::numeric_limits<float>::infinity();
  for (const auto& handle : vehicles) {
    eng::GameObject* object = handle.get();
    if (!object) continue;
    const float distance = (object->transform().position() - position).SqrMagnitude();
    if (distance <= bound) {
      bound = distance;
      closest = object;
    }
  }
  if (!closest) return nullptr;
  const eng::Transform& t = closest->transform();
  // Being within the first child's bounds settles the choice before the camera is asked.
  if (t.childCount() > 0 && IsInBounds(t.GetChild(0)->gameObject(), position)) return closest;
  // Between vehicles at the same distance, one the camera sees wins.
  for (const auto& handle : vehicles) {
    eng::GameObject* object = handle.get();
    if (!object) continue;
    const float distance = (object->transform().position() - position).SqrMagnitude();
    if (distance <= bound && ObjectExtensions::IsInView(*object)) closest = object;
  }
  return closest;
}

// Extents are half sizes: with extents.x 2 and the object at x 10, x must lie strictly between 8
// and 12. Height is ignored, so a position above or below also counts.
bool VehicleManager::IsInBounds(const eng::GameObject& object, eng::Vector3 position) {
  const eng::MeshRenderer* renderer = object.GetComponent<eng::MeshRenderer>();
  if (!renderer) return false;
  const eng::Vector3 extents = renderer->bounds().extents;
  const eng::Vector3 at = object.transform().position();
  return std::fabs(position.x - at.x) < extents.x && std::fabs(position.z - at.z) < extents.z;
}

// The handle leaves the list before the object is destroyed, so no stale entry remains; the
// created count is not lowered. Without an engine only the list changes.
void VehicleManager::RemoveVehicle(eng::GameObject& object) {
  const eng::Handle<eng::GameObject> handle(&object);
  vehicles.erase(std::remove(vehicles.begin(), vehicles.end(), handle), vehicles.end());
  if (eng::Engine* engine = eng::Engine::Current()) engine->Destroy(object);
}

void VehicleManager::SetVehiclesActive(bool active) {
  // Switching may make a kind build or drop things; work on a copy of the list.
  const std::vector<eng::Handle<eng::GameObject>> live = vehicles;
  for (const auto& handle : live) {
    // Each handle is resolved at its turn, so a vehicle destroyed by an earlier switch is skipped.
    Vehicle* vehicle = VehicleOf(handle);
    if (!vehicle) continue;
    if (!vehicle->inUse()) {
      vehicle->SetVehicleActive(active);
    } else {
      // A driven vehicle keeps its active flag and changes driver instead: with the empty one its
      // commands stay at rest while the player remains inside.
      vehicle->AddController(active ? VehicleController::User : VehicleController::Empty);
    }
  }
}

// Drops the handles without destroying the objects; the counters and the driven distance keep
// their values.
void VehicleManager::Reset() {
  vehicles.clear();
  hasDrivenPosition_ = false;
}

void VehicleManager::CountDrivenDistance(const Vehicle& driven) {
  const eng::Vector3 at = driven.transform().position();
  // The first call after a forget only records the place. Called at x 0, 3 and 7, it adds nothing,
  // then 3, then 4, which makes 7.
  if (hasDrivenPosition_) distanceDriven += (at - drivenPosition_).Magnitude();
  drivenPosition_ = at;
  hasDrivenPosition_ = true;
}

}  // namespace tolvar
