#pragma once
// Creates the level's vehicles from their entries of the shared "Vehicles" section, either from their
// templates or from vehicles placed in the scene, keeps the live ones in creation order under the
// holder object "Vehicles", finds the one the player is nearest to, and switches them all on or off.
#include <string>
#include <vector>

#include "combat/characters/SpawnData.h"
#include "core/utilities/Seam.h"
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "vehicles/VehicleData.h"

namespace tolvar {

class Vehicle;

class VehicleManager {
 public:
  VehicleManager() = delete;

  using TYPES = VehicleType;
  using CONTROLLER = VehicleController;

  inline static int vehicleCounter = 0;                              // created since Initialize; never decremented
  inline static std::vector<eng::Handle<eng::GameObject>> vehicles;  // live ones, in creation order
  inline static eng::Handle<eng::GameObject> vehicleHolder;          // "Vehicles"
  inline static int vehicleLayer = 15;                               // the layer "Vehicles"
  inline static std::vector<std::string> availableVehicles;          // the entries of "Vehicles"
  inline static std::vector<std::string> generatorVehicles;          // what the player can build, by index
  // For the play-state report, since Initialize: vehicles destroyed, and metres the player drove.
  inline static int vehiclesDestroyed = 0;
  inline static double distanceDriven = 0;

  // Where a vehicle created from data or a template is given a map icon: Map.CreateMapIcon.
  inline static Seam<void(eng::GameObject& vehicle, const std::string& type)> createMapIcon{"Map.CreateMapIcon"};

  // Once per level: the list empties, the holder is found or made, the entries are read.
  static void Initialize();
  // A vehicle of that entry from its template, under the holder, with a map icon. nullptr (logged)
  // when the entry, its template or its component class is missing.
  static Vehicle* AddVehicle(const std::string& type, VehicleController driver, const SpawnData& spawn);
  static Vehicle* AddVehicle(const std::string& type, VehicleController driver, const SpawnData& spawn,
                             bool createMapIcon);
  // Every child of the parent named "<entry>_Prefab" becomes a live vehicle in place, from the last
  // child to the first; others are skipped.
  static void AddVehiclesFromChildren(eng::GameObject& parent, VehicleController driver);
  static void AddVehiclesFromChildren(eng::GameObject& parent, VehicleController driver, bool createMapIcon);
  // Every child of the group is a marker named for a vehicle entry (as the city places its parked cars
  // and a mission's vehicles): each gets a vehicle of that entry from its template where it stands; a
  // name that is no entry is logged. Returns how many were built.
  static int AddVehiclesAtMarkers(eng::GameObject& group, VehicleController driver, bool createMapIcon);
  // The nearest live vehicle (the later one, or one in view, on equal distances); nullptr when none.
  static eng::GameObject* GetClosestVehicle(eng::Vector3 position);
  // The position lies within the object's renderer bounds' x and z extents, measured from the object's
  // own position; false without a renderer.
  static bool IsInBounds(const eng::GameObject& object, eng::Vector3 position);
  // Out of the list, and the object is destroyed.
  static void RemoveVehicle(eng::GameObject& object);
  // Idle vehicles are switched on or off; a driven one gets the player's driver, or the empty one.
  static void SetVehiclesActive(bool active);
  static void Reset();
  static void Destroy() {}

  // The distance the driven vehicle moved since it was last counted joins distanceDriven. A jump (the
  // vehicle was entered or put back) starts counting afresh.
  static void CountDrivenDistance(const Vehicle& driven);
  static void ForgetDrivenPosition() { hasDrivenPosition_ = false; }

 private:
  inline static eng::Vector3 drivenPosition_;
  inline static bool hasDrivenPosition_ = false;
};

}  // namespace tolvar
