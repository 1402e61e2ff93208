#pragma once
// A car: a rigid body held above the road by one spring per wheel (a ray cast down from each wheel
// point) and driven by the forces its driver's commands ask for (see CarForces). A car stands frozen
// (kinematic) until someone gets in; left alone it rolls on and freezes again once it stands still on
// its wheels. While the player drives it leaves skid marks and drift smoke when drifting, and plays
// its engine sound (through its driver).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "vehicles/Vehicle.h"
#include "vehicles/cars/CarData.h"
#include "vehicles/cars/Skidmarks.h"

namespace tolvar {

class Car : public Vehicle {
 public:
  CarData carData;
  bool frozen = false;    // kinematic, doing nothing
  bool hovering = false;  // a wheel's spring touched ground in the last physics step
  // Per wheel, in the order LF, RF, LB1, RB1, LB2, RB2 ...
  std::vector<eng::Handle<eng::GameObject>> wheelList;
  std::vector<float> wheelRadiusList;
  std::vector<eng::Vector3> wheelLocalList;  // the wheel point: local x and z, the radius as height
  std::vector<float> wheelOffsetList;        // last ray hit distance, 0 when none
  std::vector<bool> wheelOnGroundArray;
  std::vector<eng::Handle<eng::GameObject>> pSkidMarkObject;
  std::vector<eng::Handle<Skidmarks>> pSkidMarkScript;
  std::vector<int> pSkidMarkLastIndex;
  bool skidMarksActive = false;
  std::vector<eng::Handle<eng::GameObject>> pDriftSmokeObject;
  bool driftSmokeActive = false;
  eng::Handle<eng::GameObject> car;  // the root
  eng::Vector3 bodyUpVector, bodyDownVector;
  eng::Vector3 centerCom, com;
  bool vehicleSlip = false;
  float vehicleAdjGrip = 0;    // the side grip in use
  float vehicleWheelTurn = 0;  // -1..1
  float vehicleWheelSpin = 0;  // degrees
  float upsideDownTimer = 0;   // seconds
  uint32_t layerMask = 0;      // what the wheel rays stand on: layers 0, 13 and 14
  float deltaTime = 0;

  // The wheels under the model: "<prefab>WheelLF" and "<prefab>WheelRF" (both needed), then the pairs
  // "<prefab>WheelLB<k>" and "<prefab>WheelRB<k>" for k = 1..4 up to the first pair that lacks a side.
  // Empty when a front wheel is missing.
  static std::vector<eng::GameObject*> FindWheels(eng::GameObject& model, const std::string& prefab);

  // Stops the car dead (it is not turned back over).
  void ResetCar();
  void CreateSkidMarks();
  void DestroySkidMarks();
  void UpdateSkidMarks();
  void CreateDriftSmoke();
  void DestroyDriftSmoke();
  void UpdateDriftSmoke();

  // The share of the wheels whose spring touched ground in the last physics step.
  float groundFraction() const { return groundFraction_; }
  // False when the car's tuning could not be read: it then stays parked for good.
  bool drivable() const { return drivable_; }

  void InitializeSpecific() override;
  void FixedUpdateSpecific() override;
  void UpdateSpecific() override;
  void EnterVehicleSpecific() override;
  void ExitVehicleSpecific() override;

 protected:
  void OnDestroy() override;

 private:
  void Freeze();
  void SetWheelHeight(size_t wheel, float drop);
  bool drifting() const;

  std::vector<eng::Quaternion> wheelRestRotation_;  // as the model has it: spin and steering turn on top
  float groundFraction_ = 0;
  bool drivable_ = true;
};

}  // namespace tolvar
