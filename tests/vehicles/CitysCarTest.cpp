// The city's own sports car through the vehicle core, as the game has it: built from its entry and
// template, entered by the hero, driven with the keys, left with the use button, and shot to pieces.
#include <gtest/gtest.h>

#include "combat/destructibles/DestructibleManager.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/VehicleDamageEffect.h"
#include "vehicles/VehicleFixture.h"

namespace tolvar::testing {
namespace {

// Takes one car through its whole life in a single test, and each stage starts from the state the
// one before it left, so the order can't change. The car is built and settles, is entered through
// TolvarHooks, is driven and left by simulated input, and is then hurt through Damage until it
// leaves VehicleManager's list. The checks read the car and the hero directly, and the shared
// static state of VehicleManager and CameraManager.
class CitysCar : public VehicleFixture {};

TEST_F(CitysCar, TheSportsCarIsEnteredDrivenLeftAndBlownUpIntoDebrisAndAWreck) {
  Vehicle* made = VehicleManager::AddVehicle("SportsCar", VehicleController::Empty, SpawnAt({0, 0.5f, 0}), false);
  ASSERT_NE(made, nullptr);
  Vehicle& car = *made;
  EXPECT_EQ(car.className(), "Car");
  ASSERT_NE(car.vehicle.get(), nullptr) << "the model child named by the prefab";
  EXPECT_EQ(car.vehicle->name(), "SportsCar");
  ASSERT_NE(car.rigidBody.get(), nullptr);
  car.SetVehicleActive(true);
  Frames(60);  // settles on its springs

  Tolvar& hero = Hero({3, 0, 0});
  // The hero's preset has to be active before he gets in, because the camera is expected to return
  // to it when he leaves.
  CameraManager::UpdateSettings("Tolvar", &hero.gameObject());
  ASSERT_TRUE(TolvarHooks::Get().enterVehicle(car.gameObject(), hero.gameObject()));
  EXPECT_EQ(car.controller->className(), "CarUserController");
  EXPECT_EQ(CameraManager::activeCameraData()->settings, "SportsCar");

  input_->SetAxisPositive("Vertical");
  Frames(120);
  input_->SetAxisZero("Vertical");
  EXPECT_GT(VehicleManager::distanceDriven, 5) << "two seconds of throttle";
  EXPECT_GT(car.transform().position().z, 5);

  input_->SetButtonDown("Use");
  // The button is held over one frame so that the frame's input step sees it pressed, and a second
  // frame runs with it released.
  Frames(1);
  input_->SetButtonUp("Use");
  Frames(1);
  EXPECT_FALSE(car.inUse());
  EXPECT_TRUE(hero.gameObject().activeSelf());
  EXPECT_EQ(CameraManager::activeCameraData()->settings, "Tolvar");
  EXPECT_GT(hero.transform().position().y, car.transform().position().y) << "on top of it";

  ProjectileData shot;
  // The car is empty by now, so it takes this shot in full. A driven one would lose only a tenth.
  shot.damage = car.vehicleData.health - 5;  // down to 5, whatever the car's health
  car.Damage(shot, HitData{});
  ASSERT_NE(car.vehicleData.vehicleDamageEffect.get(), nullptr) << "smoking at 5";
  EXPECT_EQ(car.vehicleData.vehicleDamageEffect->referenceObject->name(), "SportsCarSmoke");
  // The smoke effect exists as soon as Damage returns, but fire is lit by the effect's own update,
  // so frames have to pass first.
  Frames(2);
  EXPECT_TRUE(car.vehicleData.vehicleDamageEffect->onFire);
  shot.damage = 10;
  car.Damage(shot, HitData{});
  EXPECT_EQ(VehicleManager::vehiclesDestroyed, 1);
  EXPECT_EQ(targets, std::vector<std::string>{"SportsCar 500"});
  Frames(1);
  EXPECT_TRUE(VehicleManager::vehicles.empty());
  eng::GameObject* debris = DestructibleManager::debrisHolder();
  ASSERT_NE(debris, nullptr);
  int parts = 0;
  for (const eng::Transform* part : debris->transform().children()) {
    if (part->gameObject().GetComponent<eng::Rigidbody>()) ++parts;
  }
  EXPECT_GE(parts, 5) << "the model and its body parts and wheels fly apart";
}

}  // namespace
}  // namespace tolvar::testing
