#pragma once
// The hero's headless world (content, physics, a floor, a camera) with the vehicles and cars
// registered, and small car models built the way the car templates are: the root "<model>_Prefab"
// without a body, the model child with its box collider and renderer, and wheels below the model named
// "<model>WheelLF", "<model>WheelRF", "<model>WheelLB1" ... , each a cylinder turned on its side.
#include <string>
#include <vector>

#include "combat/hero/HeroFixture.h"
#include "platform/input/Input.h"
#include "vehicles/VehicleManager.h"
#include "vehicles/VehicleTypes.h"
#include "vehicles/cars/Car.h"
#include "vehicles/cars/CarTypes.h"

namespace tolvar::testing {

inline constexpr float kWheelRadius = 0.35f;

class CarFixture : public HeroFixture {
 protected:
  CarFixture() {
    RegisterVehicleTypes(eng::TypeRegistry::Get());
    RegisterCarTypes(eng::TypeRegistry::Get());
    VehicleManager::Initialize();
  }

  ~CarFixture() override {
    for (const char* axis : {"Horizontal", "Vertical"}) eng::Input::SetAxis(axis, 0);
    VehicleManager::Reset();
    Data::platform = "PC";
  }

  // A model with the wheels named ("LF", "RF", "LB1", "RB1" ...): the front pair 1.4 m ahead of the
  // middle, the first rear pair 1.4 m behind it and each further pair 1.2 m ahead of the one before.
  // The body's underside is `clearance` above the root.
  eng::GameObject& Model(const std::string& name, const std::vector<std::string>& wheels, float clearance = 0.3f) {
    eng::GameObject& root = engine_->CreateObject(name + "_Prefab");
    eng::GameObject& model = engine_->CreateObject(name, &root.transform());
    model.AddComponent<eng::BoxCollider>().SetSize({1.8f, 1.0f, 4.2f});
    model.GetComponent<eng::BoxCollider>()->SetCenter({0, clearance + 0.5f, 0});
    model.AddComponent<eng::MeshRenderer>();
    for (const std::string& wheelName : wheels) {
      const bool left = wheelName[0] == 'L';
      const std::string place = wheelName.substr(1);
      const float z = place == "F" ? 1.4f : -1.4f + 1.2f * static_cast<float>(place[1] - '1');
      eng::GameObject& wheel = engine_->CreateObject(name + "Wheel" + wheelName, &model.transform());
      wheel.transform().SetLocalPosition({left ? -0.8f : 0.8f, kWheelRadius, z});
      wheel.AddComponent<eng::MeshRenderer>().SetMesh(eng::Mesh::Primitive(eng::PrimitiveType::Cylinder));
      wheel.transform().SetLocalScale({2 * kWheelRadius, 0.12f, 2 * kWheelRadius});
      wheel.transform().SetLocalRotation(eng::Quaternion::Euler(0, 0, 90));
    }
    return root;
  }

  // A car of that model with the tuning of the "CarSettings" entry, standing at `at`.
  Car& AddCar(const std::string& name, const std::vector<std::string>& wheels, eng::Vector3 at = {0, 0, 0},
              const std::string& tuning = "SportsCar", eng::Quaternion rotation = {}, float clearance = 0.3f) {
    eng::GameObject& root = Model(name, wheels, clearance);
    VehicleData data;
    data.type = VehicleType::Car;
    data.prefab = name;
    data.typeSetting = tuning;
    data.health = 100;
    data.mass = 1200;
    data.dynamic = true;
    SpawnData spawn;
    spawn.position = at;
    spawn.rotation = rotation;
    Car& car = root.AddComponent<Car>();
    car.Initialize(data, VehicleController::Empty, spawn);
    car.SetVehicleActive(true);
    return car;
  }

  Car& FourWheeler(eng::Vector3 at = {}, eng::Quaternion rotation = {}) {
    return AddCar("TestCar", {"LF", "RF", "LB1", "RB1"}, at, "SportsCar", rotation);
  }

  // Lets the car run as if someone sat in it, without a driver's input.
  static void Unpark(Car& car) {
    car.vehicleInUseData.inUse = true;
    car.EnterVehicleSpecific();
  }

  static float Forward(const Car& car) {
    return eng::Vector3::Dot(car.rigidBody->velocity(), car.transform().forward());
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine_->RunFrame(0.02);
  }
};

}  // namespace tolvar::testing
