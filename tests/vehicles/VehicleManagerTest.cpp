// The vehicle manager: building vehicles from data and templates or in place, the drivers chosen by
// name, the nearest vehicle, and switching them all on or off.
#include <gtest/gtest.h>

#include "actors/spawners/SpawnerManager.h"
#include "platform/base/Log.h"
#include "vehicles/VehicleFixture.h"

namespace tolvar::testing {
namespace {

// These tests drive the vehicle manager through a headless engine and read the results from its
// shared static state: the list of vehicles, the counter and the holder object. Vehicles arrive by
// three routes, from a data entry and template, from objects already in the scene, or from a
// spawner, and one test initializes them by hand to vary the driver. The list and counter outlive
// a single vehicle, so the fixture resets them around each test. Checks that depend on updates or
// on finished destruction first run frames; the others look at the state straight after the call.
class VehicleManagerTest : public VehicleFixture {};

TEST_F(VehicleManagerTest, AVehicleIsBuiltFromItsEntryAndTemplateUnderTheHolderAtItsSpot) {
  const SpawnData spawn = SpawnAt({5, 0, 7}, 90);
  Vehicle* made = VehicleManager::AddVehicle("TestVehicle", VehicleController::Empty, spawn, false);
  ASSERT_NE(made, nullptr);
  auto* van = dynamic_cast<TestVehicle*>(made);
  ASSERT_NE(van, nullptr);
  eng::GameObject& root = van->gameObject();
  EXPECT_EQ(root.name(), "TestVan_Prefab");
  EXPECT_EQ(root.transform().parent(), &VehicleManager::vehicleHolder->transform());
  EXPECT_EQ(van->key, "TestVehicle");
  EXPECT_EQ(van->vehicleData.score, 40);
  // The counter goes up in InitializeSpecific, so 1 means the kind's own setup ran and did not run
  // twice.
  EXPECT_EQ(van->initialized, 1);
  EXPECT_EQ(van->vehicle.get(), engine_->Find("Vehicles/TestVan_Prefab/TestVan"));
  EXPECT_EQ(van->boundsObject.get(), van->vehicle.get());
  EXPECT_NE(van->rigidBody.get(), nullptr);
  EXPECT_FALSE(van->vehicleActive);
  EXPECT_FALSE(van->staticSpawner);
  // No frame has run yet, so physics has not moved the body and the spawn point can be compared
  // closely.
  EXPECT_LT((root.transform().position() - eng::Vector3(5, 0, 7)).Magnitude(), 1e-4f);
  EXPECT_NEAR(root.transform().eulerAngles().y, 90, 1e-3f);
  // The layer is checked on the root and on the door two levels below it, which shows that it is
  // passed down the whole tree.
  const int layer = eng::Layers::NameToLayer("Vehicles");
  EXPECT_EQ(root.layer(), layer);
  EXPECT_EQ(engine_->Find("Vehicles/TestVan_Prefab/TestVan/TestVanDoor")->layer(), layer);
  EXPECT_EQ(VehicleManager::vehicleCounter, 1);
  ASSERT_EQ(VehicleManager::vehicles.size(), 1u);
  EXPECT_EQ(VehicleManager::vehicles[0].get(), &root);
}

TEST_F(VehicleManagerTest, AVehicleThatCannotBeBuiltIsNoneAndLeavesNothingBehind) {
  // Each key fails for its own reason: no entry at all, no component class registered under the
  // key, a template file that does not exist, and a health value that is not a number. NoClass
  // uses the same working template as TestVehicle, so only its key can stop it.
  for (const char* key : {"NoSuchEntry", "NoClass", "NoTemplate", "Broken"}) {
    // The capture is made anew for each key, so a message logged for one cannot satisfy the check
    // for the next.
    eng::LogCapture log;
    EXPECT_EQ(VehicleManager::AddVehicle(key, VehicleController::AI, SpawnAt({}), false), nullptr) << key;
    EXPECT_FALSE(log.Messages().empty()) << key << " says why";
  }
  // A frame passes before the holder's children are counted, so that objects given up halfway have
  // time to go.
  Frames(1);
  EXPECT_TRUE(VehicleManager::vehicles.empty());
  EXPECT_EQ(VehicleManager::vehicleCounter, 0);
  EXPECT_EQ(VehicleManager::vehicleHolder->transform().childCount(), 0u);
}

TEST_F(VehicleManagerTest, TheDriverIsChosenByTheModelsNameAndTheKindFallingBackToTheEmptyOne) {
  struct Case {
    VehicleType type;
    VehicleController asked;
    const char* className;
    const char* kind;
  } const cases[] = {
      {VehicleType::Tank, VehicleController::User, "TestVanUserController", "User"},
      {VehicleType::Tank, VehicleController::AI, "EmptyVehicleController", "Empty"},  // no driver of that name
      {VehicleType::Tank, VehicleController::Empty, "EmptyVehicleController", "Empty"},
      {VehicleType::Car, VehicleController::AI, "EmptyVehicleController", "Empty"},  // no car drives itself
      {VehicleType::Car, VehicleController::Empty, "EmptyVehicleController", "Empty"},
  };
  // The vehicle is assembled without the manager, so type and driver can be combined freely
  // without a data entry for each. The driver's class name is the model's name plus the kind, as
  // in TestVan + UserController. TestVanAIController is registered too, but it does not derive
  // from VehicleInputController, so a matching name alone is not enough and the empty driver is
  // used.
  for (const Case& c : cases) {
    eng::GameObject& root = engine_->CreateObject("TestVan_Prefab");
    // The model child has to carry the name given in data.prefab, with the root named after it
    // plus _Prefab.
    engine_->CreateObject("TestVan", &root.transform());
    auto& vehicle = root.AddComponent<TestVehicle>();
    VehicleData data;
    data.type = c.type;
    data.prefab = "TestVan";
    vehicle.Initialize(data, c.asked, SpawnAt({}));
    VehicleInputController* driver = vehicle.controller.get();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->className(), c.className) << ControllerName(c.asked);
    EXPECT_EQ(driver->type, c.kind) << ControllerName(c.asked);
    EXPECT_TRUE(vehicle.allowInput);
    EXPECT_EQ(&driver->gameObject(), &root);
  }
}

TEST_F(VehicleManagerTest, AskingAgainForTheSameKindKeepsTheDriverAndAnotherKindReplacesIt) {
  TestVehicle& van = Van();
  van.AddController(VehicleController::User);
  VehicleInputController* user = van.controller.get();
  van.AddController(VehicleController::User);
  EXPECT_EQ(van.controller.get(), user);
  van.AddController(VehicleController::Empty);
  EXPECT_NE(van.controller.get(), user);
  // The replaced driver is read through its old pointer before any frame runs; do not use that
  // pointer after the frame below.
  EXPECT_TRUE(user->destroyed());
  Frames(1);
  EXPECT_EQ(van.gameObject().GetComponents<VehicleInputController>().size(), 1u);
}

TEST_F(VehicleManagerTest, PlacedVehiclesComeAliveInPlaceFromTheLastChildToTheFirst) {
  // Builds a fresh parent for each case with four children at x = 10, 20, 30 and 40. Only the
  // first and last names give a vehicle entry once _Prefab is taken off: Lamp has no entry, and
  // Short has no such ending.
  auto group = [&] {
    eng::GameObject& parent = engine_->CreateObject("Units");
    const char* names[] = {"TestVehicle_Prefab", "Lamp_Prefab", "Short", "TestCrate_Prefab"};
    float x = 0;
    for (const char* name : names) {
      eng::GameObject& child = engine_->CreateObject(name, &parent.transform());
      child.transform().SetPosition({x += 10, 0, 3});
      // The inner object must be named after the entry's prefab, which is TestCrate for the crate
      // and TestVan for the TestVehicle entry.
      engine_->CreateObject(std::string(name) == "TestCrate_Prefab" ? "TestCrate" : "TestVan", &child.transform());
    }
    return &parent;
  };
  struct Case {
    bool createVehicles, aiController;
    std::vector<std::string> made;
    const char* kind;
  } const cases[] = {
      {true, true, {"TestCrate_Prefab", "TestVehicle_Prefab"}, "User"},
      {true, false, {"TestCrate_Prefab", "TestVehicle_Prefab"}, "Empty"},
      {false, true, {}, ""},
  };
  for (const Case& c : cases) {
    // Starts the list and counter again, as the expected count covers this case alone and not the
    // vehicles of the one before.
    VehicleManager::Initialize();
    GameData::createVehicles = c.createVehicles;
    GameData::AIController = c.aiController;
    eng::GameObject* parent = group();
    VehicleManager::AddVehiclesFromChildren(*parent, VehicleController::User, false);
    std::vector<std::string> made;
    for (const auto& held : VehicleManager::vehicles) made.push_back(held->name());
    EXPECT_EQ(made, c.made) << "createVehicles " << c.createVehicles << ", AIController " << c.aiController;
    EXPECT_EQ(VehicleManager::vehicleCounter, static_cast<int>(c.made.size()));
    for (const auto& held : VehicleManager::vehicles) {
      const Vehicle* vehicle = held->GetComponent<Vehicle>();
      // A vehicle made in place records the group's parent as its spawn object and the spot where
      // it already stood as its spawn position.
      EXPECT_EQ(vehicle->spawnData.gameObject.get(), parent);
      EXPECT_LT((vehicle->spawnData.position - held->transform().position()).Magnitude(), 1e-4f);
      // The crate is left out because no driver class is registered for its model. For the van,
      // turning AIController off gives the empty driver even though the player's was asked for.
      if (vehicle->vehicleData.prefab == "TestVan") {
        EXPECT_EQ(vehicle->controller->type, c.kind);
      }
    }
    EXPECT_EQ(parent->transform().GetChild(1)->gameObject().GetComponent<Vehicle>(), nullptr);
    engine_->Destroy(*parent);
    Frames(1);
  }
}

TEST_F(VehicleManagerTest, TheClosestVehicleIsTheNearestAndOnEqualDistancesTheOneInViewOrElseTheLater) {
  eng::GameObject* camera = CameraManager::activeCamera.get();
  // The vans stand at z = 10 and z = -30, so z = -10 is 20 m from both. From z = 8 the distances
  // are 2 and 38, from z = -25 they are 35 and 5, and there the view plays no part.
  TestVehicle& ahead = Van({0, 0, 10});
  TestVehicle& behind = Van({0, 0, -30});
  struct Case {
    float cameraYaw;  // the camera stands at (0, 1.5, -10)
    float fromZ;
    const Vehicle* expected;
  } const cases[] = {
      {0, 8, &ahead},      {0, -25, &behind},
      {0, -10, &ahead},     // 20 m from both: the one the camera sees, though listed first
      {180, -10, &behind},  // the camera sees the later one
      {90, -10, &behind},   // the camera sees neither: the later one
  };
  for (const Case& c : cases) {
    // The camera is placed by hand and no frame follows, so nothing moves it before the query.
    camera->transform().SetPositionAndRotation({0, 1.5f, -10}, eng::Quaternion::Euler(0, c.cameraYaw, 0));
    EXPECT_EQ(VehicleManager::GetClosestVehicle({0, 0, c.fromZ}), &c.expected->gameObject())
        << "camera yaw " << c.cameraYaw << ", from z " << c.fromZ;
  }
  // The query uses the destroyed van's own position, where it would win at distance 0 if it still
  // counted, and no frame has run to clear it away.
  engine_->Destroy(ahead.gameObject());
  EXPECT_EQ(VehicleManager::GetClosestVehicle({0, 0, 10}), &behind.gameObject()) << "a destroyed one is not offered";
  VehicleManager::Reset();
  EXPECT_EQ(VehicleManager::GetClosestVehicle({0, 0, 0}), nullptr);
}

TEST_F(VehicleManagerTest, APositionIsInBoundsWithinTheRenderersXAndZExtentsFromTheObject) {
  // The half extents are 1 in x and 2 in z, so the inside runs from x = 9 to 11 and from z = 8 to
  // 12. The points lie 0.1 to either side of those edges.
  TestVehicle& van = Van({10, 0, 10});  // 2 wide, 4 long
  const eng::GameObject& model = *van.vehicle.get();
  struct Case {
    eng::Vector3 at;
    bool inside;
  } const cases[] = {
      {{10, 0, 10}, true},     {{10.9f, 5, 11.9f}, true},  // height does not matter
      {{11.1f, 0, 10}, false}, {{10, 0, 12.1f}, false},   {{9.1f, 0, 8.1f}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VehicleManager::IsInBounds(model, c.at), c.inside) << c.at.x << ", " << c.at.z;
  }
  EXPECT_FALSE(VehicleManager::IsInBounds(van.gameObject(), {10, 0, 10})) << "the root draws nothing";
}

TEST_F(VehicleManagerTest, SwitchingVehiclesOnRunsIdleOnesAndGivesADrivenOneThePlayersDriver) {
  TestVehicle& idle = Van({-10, 0, 0});
  TestVehicle& driven = Van({10, 0, 0});
  Tolvar& hero = Hero({10, 0, -4});
  ASSERT_TRUE(driven.EnterVehicle(VehicleController::User, hero.gameObject()));
  // Switched off by hand, so that the call below would show if it turned a driven vehicle on.
  driven.vehicleActive = false;

  VehicleManager::SetVehiclesActive(true);
  EXPECT_TRUE(idle.vehicleActive);
  EXPECT_FALSE(driven.vehicleActive) << "a driven vehicle keeps its state";
  EXPECT_EQ(driven.controller->type, "User");
  Frames(2);
  EXPECT_EQ(idle.updates, 2);
  EXPECT_EQ(driven.updates, 0);

  VehicleManager::SetVehiclesActive(false);
  EXPECT_FALSE(idle.vehicleActive);
  // Switching off takes the controls away by swapping the driver, yet the hero stays in the
  // vehicle, as the next check shows.
  EXPECT_EQ(driven.controller->type, "Empty");
  EXPECT_TRUE(driven.inUse());
  Frames(2);
  // Still 2 after two more frames: updates stop while the vehicle is off.
  EXPECT_EQ(idle.updates, 2);
  EXPECT_GE(idle.fixedUpdates, 1) << "the physics step runs also while switched off";
}

TEST_F(VehicleManagerTest, AVehicleSpawnerReleasesARunningComputerDrivenVehicleAndCountsOnlyWhatWasMade) {
  eng::GameObject& spot = engine_->CreateObject("Spot");
  // The entry is the name under which spawns are counted, while subType is the key of the vehicle
  // to build.
  SpawnerData data;
  data.entry = "Vans";
  data.type = SpawnerType::Vehicle;
  data.subType = "TestVehicle";
  EXPECT_TRUE(SpawnerManager::Spawn(spot, data));
  ASSERT_EQ(VehicleManager::vehicles.size(), 1u);
  const Vehicle* van = VehicleManager::vehicles[0]->GetComponent<Vehicle>();
  // The spawner leaves its vehicle running, unlike a plain AddVehicle call, which leaves it
  // switched off.
  EXPECT_TRUE(van->vehicleActive);
  EXPECT_EQ(van->controller->type, "Empty") << "the test van has no computer driver";
  EXPECT_EQ(SpawnerManager::spawns["Vans"], 1);

  data.subType = "NoSuchVehicle";
  // Capturing starts only now, so the exact count of 2 covers the failed spawn alone; adding or
  // dropping a message that names the key breaks this test.
  eng::LogCapture log;
  EXPECT_FALSE(SpawnerManager::Spawn(spot, data));
  EXPECT_EQ(SpawnerManager::spawns["Vans"], 1);
  EXPECT_EQ(log.Count("NoSuchVehicle"), 2) << ::testing::PrintToString(log.Messages());
}

}  // namespace
}  // namespace tolvar::testing
