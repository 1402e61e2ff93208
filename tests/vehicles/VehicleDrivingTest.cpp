// The hero getting in and out of vehicles, being thrown clear when one blows up, a driven vehicle put
// back when it falls out of the world, and the distance the hero drives.
#include <gtest/gtest.h>

#include "combat/cameras/CameraData.h"
#include "combat/motor/CharacterMotor.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/VehicleFixture.h"

namespace tolvar::testing {
namespace {

class VehicleDriving : public VehicleFixture {
 protected:
  std::string CameraPreset() const { return CameraManager::activeCameraData()->settings; }
  static bool Near(eng::Vector3 a, eng::Vector3 b, float tolerance = 1e-3f) { return (a - b).Magnitude() <= tolerance; }
};

TEST_F(VehicleDriving, TheHeroGetsInHiddenWithTheVehiclesCameraAndOutOnTopFacingItsHeading) {
  TestVehicle& van = Van({10, 0, 10});
  van.gameObject().transform().SetRotation(eng::Quaternion::Euler(0, 90, 0));
  Tolvar& hero = Hero({10, 0, 6});
  CameraManager::UpdateSettings("Tolvar", &hero.gameObject());
  eng::GameObject& figure = hero.gameObject();

  ASSERT_TRUE(TolvarHooks::Get().enterVehicle(van.gameObject(), figure));
  EXPECT_FALSE(figure.activeSelf()) << "hidden while driving";
  EXPECT_TRUE(van.inUse());
  EXPECT_EQ(van.vehicleInUseData.driver.get(), &figure);
  EXPECT_EQ(van.vehicleInUseData.previousCameraSetting, "Tolvar");
  EXPECT_EQ(CameraPreset(), "TestVan");
  EXPECT_EQ(van.controller->type, "User");
  EXPECT_EQ(van.controller->className(), "TestVanUserController");
  EXPECT_EQ(van.entered, 1);
  EXPECT_EQ(TolvarHooks::Get().vehicleType(van.gameObject()), "TestVehicle");

  // Again with the same kind of driver: the driver stays.
  VehicleInputController* driver = van.controller.get();
  ASSERT_TRUE(van.EnterVehicle(VehicleController::User, figure));
  EXPECT_EQ(van.controller.get(), driver);

  van.ExitVehicle();
  EXPECT_TRUE(figure.activeSelf());
  EXPECT_FALSE(van.inUse());
  EXPECT_EQ(van.vehicleInUseData.driver.get(), nullptr);
  EXPECT_EQ(van.controller->type, "Empty");
  EXPECT_EQ(CameraPreset(), "Tolvar");
  EXPECT_EQ(van.vehicleInUseData.previousCameraSetting, "");
  EXPECT_EQ(van.exited, 1);
  // The model's centre is 0.75 up and the box 1.5 high.
  EXPECT_TRUE(Near(figure.transform().position(), {10, 0.75f + 1.5f + 0.1f, 10}));
  EXPECT_NEAR(figure.transform().eulerAngles().y, 90, 1e-2f);
  EXPECT_FALSE(figure.GetComponent<CharacterMotor>()->grounded) << "up there it falls";
  EXPECT_EQ(hero.vehicleData.isInVehicle, false);

  van.ExitVehicle();
  EXPECT_EQ(van.exited, 1) << "leaving an empty vehicle does nothing";
}

TEST_F(VehicleDriving, AVehicleWithABarrelIsNeverEntered) {
  TestVehicle& gun = Van();
  engine_->CreateObject("Barrel", &gun.transform());
  gun.Initialize(gun.vehicleData, VehicleController::Empty, SpawnAt({}));
  ASSERT_TRUE(gun.staticSpawner);
  Tolvar& hero = Hero({0, 0, -4});
  EXPECT_FALSE(gun.EnterVehicle(VehicleController::User, hero.gameObject()));
  EXPECT_TRUE(hero.gameObject().activeSelf());
  EXPECT_FALSE(gun.inUse());
}

TEST_F(VehicleDriving, AnExplodingVehicleThrowsItsDriverOutOnTopFirstAndGivesTheCameraBack) {
  TestVehicle& van = Van({0, 0, 20});
  Tolvar& hero = Hero({0, 0, 16});
  CameraManager::UpdateSettings("Tolvar", &hero.gameObject());
  ASSERT_TRUE(van.EnterVehicle(VehicleController::User, hero.gameObject()));
  eng::Vector3 top;
  bool shownWhenKilled = false;
  Vehicle::processTarget = [&](const std::string&, int) {
    top = hero.transform().position();
    shownWhenKilled = hero.gameObject().activeSelf();
  };
  van.Kill();
  EXPECT_TRUE(shownWhenKilled) << "out before the vehicle is gone";
  EXPECT_TRUE(Near(top, {0, 2.35f, 20}, 0.05f)) << top.x << ", " << top.y << ", " << top.z;
  EXPECT_EQ(CameraPreset(), "Tolvar");
  EXPECT_EQ(van.exited, 1);
  Frames(60);
  EXPECT_TRUE(hero.gameObject().activeSelf());
  EXPECT_EQ(hero.state, Tolvar::State::OnFoot);
  EXPECT_LT(hero.transform().position().y, 2.0f) << "he fell off the wreck";
}

TEST_F(VehicleDriving, ADrivenVehicleFallingOutOfTheWorldIsPutBackAtRestWithAFlash) {
  TestVehicle& driven = Van({0, 0, 0});
  TestVehicle& empty = Van({20, 0, 0});
  Tolvar& hero = Hero({0, 0, -4});
  ASSERT_TRUE(driven.EnterVehicle(VehicleController::User, hero.gameObject()));
  driven.SetVehicleActive(true);
  empty.SetVehicleActive(true);
  for (TestVehicle* v : {&driven, &empty})
    v->transform().SetPosition(v->transform().position() + eng::Vector3(0, -30, 0));
  Frames(1);
  EXPECT_TRUE(Near(driven.transform().position(), {0, 0, 0}));
  EXPECT_TRUE(Near(driven.rigidBody->velocity(), {}));
  EXPECT_EQ(fades, std::vector<std::string>{"FadeWhiteFlash"});
  EXPECT_LT(empty.transform().position().y, -25) << "an empty one is left where it is";
}

TEST_F(VehicleDriving, TheDistanceDrivenCountsOnlyWhileTheHeroDrivesAndNotTheJumpsBack) {
  TestVehicle& van = Van({0, 0, 0});
  Tolvar& hero = Hero({0, 0, -4});
  van.SetVehicleActive(true);
  auto move = [&](eng::Vector3 by) {
    van.rigidBody->SetVelocity({});
    van.transform().SetPosition(van.transform().position() + by);
    Frames(1);
  };
  move({0, 0, 5});
  EXPECT_DOUBLE_EQ(VehicleManager::distanceDriven, 0) << "nobody drives";
  ASSERT_TRUE(van.EnterVehicle(VehicleController::User, hero.gameObject()));
  Frames(1);
  move({0, 0, 3});
  move({4, 0, 0});
  EXPECT_NEAR(VehicleManager::distanceDriven, 7, 0.05);
  van.transform().SetPosition({0, -40, 0});
  Frames(2);  // put back at its spot: no distance
  EXPECT_NEAR(VehicleManager::distanceDriven, 7, 0.05);
  van.ExitVehicle();
  move({0, 0, 10});
  EXPECT_NEAR(VehicleManager::distanceDriven, 7, 0.05);
}

}  // namespace
}  // namespace tolvar::testing
