// The open world's parked vehicles, built at the city's markers, and what the play-state report says
// of the vehicle the hero drives.
#include <gtest/gtest.h>

#include "app/PlayReport.h"
#include "missions/OpenWorld.h"
#include "platform/base/Log.h"
#include "vehicles/VehicleFixture.h"

namespace tolvar::testing {
namespace {

// Builds vehicles from a group of named markers and then reads back what the play-state report
// says about a driven one. The first test hands OpenWorld the group and checks the vehicles it
// adds to VehicleManager's shared list; the second changes a van directly and compares
// ReadPlayState before, during and after the drive.
class ParkedCars : public VehicleFixture {
 protected:
  // The city's group of markers, each named by the vehicle it stands for.
  eng::GameObject& Markers() {
    // Three of the four markers name a vehicle, and TestVehicle appears twice, so a repeated name
    // has to give two separate vehicles. The different x values tell them apart.
    eng::GameObject& group = engine_->CreateObject("ParkedCars");
    const std::pair<const char*, eng::Vector3> markers[] = {
        {"TestVehicle", {10, 0, 0}}, {"Lamppost", {20, 0, 0}}, {"TestCrate", {30, 0, 0}}, {"TestVehicle", {40, 0, 0}}};
    for (const auto& [name, at] : markers) {
      eng::GameObject& marker = engine_->CreateObject(name, &group.transform());
      // The quarter turn differs from the default rotation, so the heading check fails if the
      // marker's rotation is not carried over.
      marker.transform().SetPositionAndRotation(at, eng::Quaternion::Euler(0, 90, 0));
    }
    return group;
  }
};

TEST_F(ParkedCars, EveryMarkerNamingAVehicleBecomesAnIdleOneWithNobodyAtTheWheelWhereItStands) {
  eng::GameObject& group = Markers();
  // The capture has to be in place before the build, or the message about the unknown marker would
  // not be counted.
  eng::LogCapture log;
  EXPECT_EQ(OpenWorld::BuildParkedCars(&group), 3);
  EXPECT_EQ(log.Count("Lamppost"), 1) << "a marker naming no vehicle is said";
  ASSERT_EQ(VehicleManager::vehicles.size(), 3u);
  // The 20 of the Lamppost is left out. The list is expected in marker order, so index 1 is the
  // crate at 30.
  const float xs[] = {10, 30, 40};
  for (std::size_t i = 0; i < 3; ++i) {
    const Vehicle* vehicle = VehicleManager::vehicles[i]->GetComponent<Vehicle>();
    EXPECT_LT((vehicle->transform().position() - eng::Vector3(xs[i], 0, 0)).Magnitude(), 1e-4f);
    EXPECT_NEAR(vehicle->transform().eulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(vehicle->spawnData.gameObject.get(), &group);
    EXPECT_EQ(vehicle->controller->type, "Empty");
    EXPECT_FALSE(vehicle->vehicleActive);
  }
  EXPECT_EQ(group.transform().childCount(), 4u) << "the markers stay";

  // The three vehicles of the first build have to be out of the list here, or the check for an
  // empty one would still find them.
  VehicleManager::Initialize();
  GameData::createVehicles = false;
  EXPECT_EQ(OpenWorld::BuildParkedCars(&group), 0);
  EXPECT_TRUE(VehicleManager::vehicles.empty()) << "vehicles switched off: nothing is built";
  EXPECT_EQ(OpenWorld::BuildParkedCars(nullptr), 0);
}

TEST_F(ParkedCars, TheReportNamesTheVehicleTheHeroDrivesAndHowFarHeDrove) {
  TestVehicle& van = Van({0, 0, 0});
  Tolvar& hero = Hero({0, 0, -4});
  Scripts::tolvar = &hero;
  van.SetVehicleActive(true);
  EXPECT_FALSE(ReadPlayState(*engine_, 0).vehicle) << "on foot";

  ASSERT_TRUE(TolvarHooks::Get().enterVehicle(van.gameObject(), hero.gameObject()));
  van.vehicleData.health = 80;
  // At 60 frames a second, 12.5 m/s covers about 0.2 m a frame, so nearly all of the distance
  // checked below comes from the jump to z = 20. The velocity is there for the reported speed, and
  // the tolerance of 0.3 leaves room for slowing on the floor.
  van.rigidBody->SetVelocity({0, 0, 12.5f});
  Frames(1);
  van.transform().SetPosition({0, 0, 20});
  Frames(1);
  const PlayState driving = ReadPlayState(*engine_, 0);
  ASSERT_TRUE(driving.vehicle);
  EXPECT_EQ(driving.vehicle->key, "TestVehicle");
  EXPECT_NEAR(driving.vehicle->speed, 12.5f, 0.3f);
  EXPECT_NEAR(driving.vehicle->health, 80, 0.1f);
  EXPECT_GT(driving.distanceDriven, 20);

  // Leaving comes first, so the hero is already on foot when the van is destroyed. The report then
  // has no vehicle but still counts the destruction.
  van.ExitVehicle();
  van.Kill();
  const PlayState after = ReadPlayState(*engine_, 0);
  EXPECT_FALSE(after.vehicle) << "out of it";
  EXPECT_EQ(after.vehiclesDestroyed, 1);
  EXPECT_EQ(after.hero->state, "onFoot");
}

}  // namespace
}  // namespace tolvar::testing
