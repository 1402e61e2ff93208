// The hero getting in and out of vehicles, being thrown clear when one blows up, a driven vehicle put
// back when it falls out of the world, and the distance the hero drives.
#include <gtest/gtest.h>

#include "combat/cameras/CameraData.h"
#include "combat/motor/CharacterMotor.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/VehicleFixture.h"

namespace tolvar::testing {
namespace {

// Follows the hero into and out of vehicles and checks what changes hands: the driver's
// visibility, the camera preset and the vehicle's controller. EnterVehicle hides the hero, swaps
// in a User controller and remembers the old preset; ExitVehicle undoes all three and sets him on
// top. Kill takes the same way out before the vehicle goes. Other tests let frames run, so that
// falling out of the world, counting distance and acting on the use button happen in the vehicle's
// or the hero's own update, which needs SetVehicleActive where the vehicle itself must step.
class VehicleDriving : public VehicleFixture {
 protected:
  std::string CameraPreset() const { return CameraManager::activeCameraData()->settings; }
  // Compares the straight distance between the points, not each axis, and a distance equal to the
  // tolerance still passes.
  static bool Near(eng::Vector3 a, eng::Vector3 b, float tolerance = 1e-3f) { return (a - b).Magnitude() <= tolerance; }
};

TEST_F(VehicleDriving, TheHeroGetsInHiddenWithTheVehiclesCameraAndOutOnTopFacingItsHeading) {
  TestVehicle& van = Van({10, 0, 10});
  van.gameObject().transform().SetRotation(eng::Quaternion::Euler(0, 90, 0));
  Tolvar& hero = Hero({10, 0, 6});
  // This preset is what entering stores in previousCameraSetting and what leaving restores, so it
  // has to be set before the hero gets in.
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
  // Entering again succeeds without building a new controller, which the unchanged pointer shows.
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

  // With no driver the call returns early, so the exit count stays at 1.
  van.ExitVehicle();
  EXPECT_EQ(van.exited, 1) << "leaving an empty vehicle does nothing";
}

TEST_F(VehicleDriving, AVehicleWithABarrelIsNeverEntered) {
  TestVehicle& gun = Van();
  engine_->CreateObject("Barrel", &gun.transform());
  // Van has already initialized the vehicle without a barrel. Initialize has to run again after
  // the child is added, because that is when staticSpawner is worked out.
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
  // The callback runs inside Kill, which is the one moment to see that the hero is already out and
  // on top. Frames run later would let him fall first.
  Vehicle::processTarget = [&](const std::string&, int) {
    top = hero.transform().position();
    shownWhenKilled = hero.gameObject().activeSelf();
  };
  van.Kill();
  EXPECT_TRUE(shownWhenKilled) << "out before the vehicle is gone";
  // The height is the model's centre at 0.75, plus the box height of 1.5, plus a gap of 0.1. The
  // wider tolerance allows for small movement.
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
  // Both vehicles are active and both are dropped by 30, so the driver is the only difference
  // between the one put back and the one left falling.
  driven.SetVehicleActive(true);
  empty.SetVehicleActive(true);
  for (TestVehicle* v : {&driven, &empty})
    v->transform().SetPosition(v->transform().position() + eng::Vector3(0, -30, 0));
  Frames(1);
  // The vehicle returns to its spawn spot, and its velocity is cleared so that it doesn't carry
  // the fall on from there.
  EXPECT_TRUE(Near(driven.transform().position(), {0, 0, 0}));
  EXPECT_TRUE(Near(driven.rigidBody->velocity(), {}));
  EXPECT_EQ(fades, std::vector<std::string>{"FadeWhiteFlash"});
  EXPECT_LT(empty.transform().position().y, -25) << "an empty one is left where it is";
}

TEST_F(VehicleDriving, TheDistanceDrivenCountsOnlyWhileTheHeroDrivesAndNotTheJumpsBack) {
  TestVehicle& van = Van({0, 0, 0});
  Tolvar& hero = Hero({0, 0, -4});
  van.SetVehicleActive(true);
  // Clearing the velocity leaves the jump as almost the only movement, and the single frame lets
  // the distance count take in each jump separately.
  auto move = [&](eng::Vector3 by) {
    van.rigidBody->SetVelocity({});
    van.transform().SetPosition(van.transform().position() + by);
    Frames(1);
  };
  move({0, 0, 5});
  EXPECT_DOUBLE_EQ(VehicleManager::distanceDriven, 0) << "nobody drives";
  ASSERT_TRUE(van.EnterVehicle(VehicleController::User, hero.gameObject()));
  // This frame gives the count a starting position after the hero gets in, before the first move
  // that should be counted.
  Frames(1);
  move({0, 0, 3});
  // The sideways move shows that the path is added up: 3 + 4 = 7, where the straight line from the
  // start would be 5.
  move({4, 0, 0});
  EXPECT_NEAR(VehicleManager::distanceDriven, 7, 0.05);
  // Neither the drop to -40 nor the return to the spawn spot may be added, or the total would grow
  // by tens of metres.
  van.transform().SetPosition({0, -40, 0});
  Frames(2);  // put back at its spot: no distance
  EXPECT_NEAR(VehicleManager::distanceDriven, 7, 0.05);
  van.ExitVehicle();
  move({0, 0, 10});
  EXPECT_NEAR(VehicleManager::distanceDriven, 7, 0.05);
}

TEST_F(VehicleDriving, TheHeroGetsInWithTheUseButtonBesideAVehicleAndIsInItUntilHeLeaves) {
  TestVehicle& van = Van({0, 0, 6});
  Tolvar& hero = Hero({0, 0, 3});  // 1 m from its tail
  // The hero looks for a vehicle nearby in his own update, so the offer appears only after some
  // frames.
  Frames(3);
  EXPECT_TRUE(hero.vehicleData.canEnterVehicle) << "offered";
  EXPECT_EQ(hero.vehicleData.type, "TestVehicle");
  input_->SetButtonDown("Use");
  Frames(2);
  input_->SetButtonUp("Use");
  Frames(1);
  EXPECT_TRUE(van.inUse());
  EXPECT_EQ(Tolvar::state, Tolvar::State::InVehicle);
  EXPECT_FALSE(hero.gameObject().activeSelf());
  van.ExitVehicle();
  Frames(1);
  EXPECT_EQ(Tolvar::state, Tolvar::State::OnFoot);
  EXPECT_FALSE(hero.vehicleData.isInVehicle);
}

// A kind whose own step destroys the vehicle, or whose driver gets the player out from its own frame.
class SelfDestroyingVehicle : public TestVehicle {
 public:
  // The base step runs first and raises the update count, then the vehicle is destroyed while its
  // own frame is still under way. What follows in that frame has to notice this and stop.
  void UpdateSpecific() override {
    TestVehicle::UpdateSpecific();
    Kill();
  }
};
class LeavingDriver : public VehicleInputController {
 protected:
  // The driver is a component on the vehicle's own object, so GetComponent finds the vehicle.
  // ExitVehicle replaces the controller, which means this driver is swapped out while its own
  // Update is still running.
  void Update() override {
    if (Vehicle* vehicle = GetComponent<Vehicle>()) vehicle->ExitVehicle();
  }
};

TEST_F(VehicleDriving, AVehicleDestroyedOrLeftFromItsOwnFrameFinishesThatFrameSafely) {
  auto& registry = eng::TypeRegistry::Get();
  // Both registrations come before any use. The second puts LeavingDriver under the name that
  // entering a TestCrate asks for, so the crate gets it without any change to its data.
  registry.RegisterComponent<SelfDestroyingVehicle>(
      "SelfDestroyingVehicle", [](eng::ClassBuilder<SelfDestroyingVehicle>& b) { b.Base<TestVehicle>(); });
  registry.RegisterComponent<LeavingDriver>(
      "TestCrateUserController", [](eng::ClassBuilder<LeavingDriver>& b) { b.Base<VehicleInputController>(); });
  Tolvar& hero = Hero({0, 0, -10});

  eng::GameObject& root = engine_->CreateObject("TestVan_Prefab");
  // The child has to exist before Initialize, which finds the model by the prefab name given in
  // the data.
  engine_->CreateObject("TestVan", &root.transform());
  auto& doomed = root.AddComponent<SelfDestroyingVehicle>();
  VehicleData data;
  data.prefab = "TestVan";
  data.health = 50;
  doomed.Initialize(data, VehicleController::Empty, SpawnAt({-20, 0, 0}));
  // This vehicle is put together by hand instead of by the manager, so the test adds it to the
  // manager's list itself.
  VehicleManager::vehicles.emplace_back(&root);
  ASSERT_TRUE(doomed.EnterVehicle(VehicleController::User, hero.gameObject()));
  doomed.SetVehicleActive(true);
  // Three frames run but only one update is expected, because the vehicle destroys itself in the
  // first.
  Frames(3);
  EXPECT_EQ(doomed.killed, 1);
  EXPECT_EQ(doomed.updates, 1) << "nothing of a destroyed vehicle runs after its step";
  EXPECT_EQ(VehicleManager::distanceDriven, 0) << "not even the count of its distance";
  EXPECT_TRUE(hero.gameObject().activeSelf()) << "its driver was put out";

  TestVehicle& crate = Van({20, 0, 0}, "TestCrate");
  ASSERT_TRUE(crate.EnterVehicle(VehicleController::User, hero.gameObject()));
  EXPECT_EQ(crate.controller->className(), "TestCrateUserController");
  crate.SetVehicleActive(true);
  // Leaving puts an Empty controller in place of the driver, so the second frame passes without
  // another exit.
  Frames(2);
  EXPECT_FALSE(crate.inUse()) << "the driver got the player out from its own frame";
  EXPECT_EQ(crate.controller->type, "Empty");
  EXPECT_TRUE(hero.gameObject().activeSelf());
}

TEST_F(VehicleDriving, AVehicleWithoutARendererOrACameraTargetStillTakesAndLetsGoOfItsDriver) {
  eng::GameObject& root = engine_->CreateObject("Bare_Prefab");
  eng::GameObject& model = engine_->CreateObject("TestVan", &root.transform());
  // The model is raised by 1 to give an exit height that can be recognised. With no renderer there
  // is no box height to add, so the hero lands at 0 + 1 + 0.1 = 1.1.
  model.transform().SetLocalPosition({0, 1, 0});
  auto& bare = root.AddComponent<TestVehicle>();
  VehicleData data;
  data.prefab = "TestVan";  // its camera preset follows "TestVan", which it has; "Lost" names nobody
  data.cameraSetting = "TestVan";
  data.health = 10;
  bare.Initialize(data, VehicleController::Empty, SpawnAt({5, 0, 5}));
  Tolvar& hero = Hero({0, 0, 0});
  ASSERT_TRUE(bare.EnterVehicle(VehicleController::User, hero.gameObject()));
  bare.ExitVehicle();
  EXPECT_TRUE(Near(hero.transform().position(), {5, 1.1f, 5})) << "on the model's spot, nothing to stand on";
  // No impact was set in this vehicle's data, so the result carries an empty name.
  EXPECT_TRUE(bare.Damage(ProjectileData{}, HitData{}).impact.empty());
}

}  // namespace
}  // namespace tolvar::testing
