// Cars on real physics: finding the wheels, standing on the springs, driving with half the wheels in
// the air, lying on the roof, parking when left alone and waking when entered, skid marks while
// drifting, and the errors of a car that cannot drive.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vehicles/cars/CarFixture.h"
#include "vehicles/cars/CarSound.h"
#include "vehicles/cars/CarUserController.h"
#include "vehicles/cars/Skidmarks.h"

namespace tolvar::testing {
namespace {

using eng::Vector3;

class CarTest : public CarFixture {};

TEST_F(CarTest, WheelsAreFoundInPairsUpToTheFirstIncompletePair) {
  struct Case {
    std::vector<std::string> wheels;
    std::vector<std::string> found;
  } cases[] = {
      {{"LF", "RF", "LB1", "RB1"}, {"LF", "RF", "LB1", "RB1"}},
      {{"LF", "RF", "LB1", "RB1", "LB2", "RB2"}, {"LF", "RF", "LB1", "RB1", "LB2", "RB2"}},
      {{"LF", "RF"}, {"LF", "RF"}},
      {{"LF", "RF", "LB1", "RB1", "LB2", "LB3", "RB3"}, {"LF", "RF", "LB1", "RB1"}},  // RB2 missing
      {{"LF", "RF", "RB1", "LB2", "RB2"}, {"LF", "RF"}},                              // LB1 missing
      {{"RF", "LB1", "RB1"}, {}},                                                     // no left front
      {{"LF", "LB1", "RB1"}, {}},                                                     // no right front
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "Wheels" + std::to_string(n++);
    eng::GameObject& root = Model(name, c.wheels);
    eng::GameObject* model = root.transform().GetChild(0) ? &root.transform().GetChild(0)->gameObject() : nullptr;
    ASSERT_NE(model, nullptr);
    std::vector<std::string> found;
    for (eng::GameObject* wheel : Car::FindWheels(*model, name)) found.push_back(wheel->name().substr(name.size() + 5));
    EXPECT_EQ(found, c.found) << name;
  }
}

TEST_F(CarTest, ACarWithoutFrontWheelsOrWithoutTuningStaysParkedAndSaysWhy) {
  Car& noWheels = AddCar("Wheelless", {"LB1", "RB1"}, {0, 0, 0});
  EXPECT_FALSE(noWheels.drivable());
  EXPECT_TRUE(noWheels.wheelList.empty());
  Car& noTuning = AddCar("Untuned", {"LF", "RF", "LB1", "RB1"}, {10, 0, 0}, "NoSuchCar");
  EXPECT_FALSE(noTuning.drivable());
  for (Car* car : {&noWheels, &noTuning}) {
    Unpark(*car);
    Steps(10);
    EXPECT_TRUE(car->frozen) << car->name();
    EXPECT_TRUE(car->rigidBody->isKinematic()) << car->name();
  }
}

TEST_F(CarTest, TheSpringsHoldTheCarAtItsRestHeightWithTheWheelsOnTheRoad) {
  Car& car = FourWheeler({0, 0.2f, 0});
  EXPECT_TRUE(car.frozen) << "made parked";
  EXPECT_NEAR(car.wheelRadiusList[0], kWheelRadius, 1e-4f);
  EXPECT_NEAR(car.carData.hoverOffset, 0.12f + kWheelRadius, 1e-4f);
  Unpark(car);
  Steps(200);
  // Four springs of 80 per unit of mass carry the car's weight: each is pressed in by g / 320.
  const float compression = 9.81f / (4 * 80);
  EXPECT_NEAR(car.transform().position().y, 0.12f - compression, 0.01f);
  EXPECT_LT(car.rigidBody->velocity().Magnitude(), 0.02f);
  EXPECT_GT(Vector3::Dot(car.transform().up(), Vector3::Up()), 0.999f);
  EXPECT_EQ(car.groundFraction(), 1);
  for (size_t i = 0; i < car.wheelList.size(); ++i) {
    EXPECT_TRUE(car.wheelOnGroundArray[i]);
    const float bottom = car.wheelList[i]->transform().position().y - car.wheelRadiusList[i];
    EXPECT_NEAR(bottom, 0, 0.01f) << "wheel " << i << " is drawn on the road";
  }
}

TEST_F(CarTest, WithTwoOfFourWheelsOffTheGroundTheDriveIsHalved) {
  // Two cars one step after being let go, both at their rest height with full throttle: one on the
  // floor, one with its rear wheels over the edge of a raised deck.
  eng::GameObject& deck = engine_->CreateObject("Deck");
  deck.transform().SetPosition({20, 0.5f, 5});
  deck.AddComponent<eng::BoxCollider>().SetSize({6, 1, 10});  // from z = 0 to 10, top at 1
  Car& full = FourWheeler({0, 0.09f, 0});
  Car& half = FourWheeler({20, 1.09f, 0.5f});  // rear wheels at z = -0.9, front wheels at 1.9
  for (Car* car : {&full, &half}) {
    Unpark(*car);
    car->controller->verAxis = 1;
  }
  Steps(1);
  EXPECT_EQ(full.groundFraction(), 1);
  EXPECT_EQ(half.groundFraction(), 0.5f);
  const float gained = Forward(full);
  EXPECT_NEAR(gained, 30 * 0.3f * 0.02f, 0.01f) << "min(38, 30) * accelerationGain per second";
  EXPECT_NEAR(Forward(half), gained / 2, 0.01f);
}

TEST_F(CarTest, SixWheelsShareTheGroundInSixths) {
  Car& bus = AddCar("TestBus", {"LF", "RF", "LB1", "RB1", "LB2", "RB2"}, {0, 0.09f, 0}, "TrafficSchoolBus");
  ASSERT_EQ(bus.wheelList.size(), 6u);
  Unpark(bus);
  Steps(1);
  EXPECT_NEAR(bus.groundFraction(), 1, 1e-5f);
  // Over a gap under the middle pair (z = -0.2) only the other four springs find ground.
  Car& gapped = AddCar("GapBus", {"LF", "RF", "LB1", "RB1", "LB2", "RB2"}, {40, 1.09f, 0}, "TrafficSchoolBus");
  for (float z : {-3.0f, 3.0f}) {
    eng::GameObject& deck = engine_->CreateObject("Deck");
    deck.transform().SetPosition({40, 0.5f, z});
    deck.AddComponent<eng::BoxCollider>().SetSize({6, 1, 5});  // a gap from -0.5 to 0.5
  }
  Unpark(gapped);
  Steps(1);
  EXPECT_NEAR(gapped.groundFraction(), 4.0f / 6, 1e-5f);
}

TEST_F(CarTest, ACarDrivenOverAKerbStaysOnItsWheels) {
  // Pavements 0.15 m high beyond x = 4, met head on, at a slant and scraping along, at town speeds.
  eng::GameObject& pavement = engine_->CreateObject("Pavement");
  pavement.transform().SetPosition({24, 0.075f, 0});
  pavement.AddComponent<eng::BoxCollider>().SetSize({40, 0.15f, 400});
  struct Case {
    float heading;  // degrees from north toward the kerb (east)
    float speed;
  } cases[] = {{90, 8}, {90, 15}, {45, 12}, {20, 20}, {60, 25}};
  for (const Case& c : cases) {
    Tolvar& hero = Hero({-20, 0, 0});
    const float a = c.heading * eng::kDeg2Rad;
    const Vector3 start = Vector3(4, 0.09f, 0) - Vector3(std::sin(a), 0, std::cos(a)) * 8.0f;
    Car& car = FourWheeler(start, eng::Quaternion::Euler(0, c.heading, 0));
    ASSERT_TRUE(car.EnterVehicle(VehicleController::User, hero.gameObject()));
    car.rigidBody->SetVelocity(car.transform().forward() * c.speed);
    float lowest = 1, flattest = 1;
    for (int i = 0; i < 120; ++i) {
      eng::Input::SetAxis("Vertical", 0.6f);
      Frames(1);
      lowest = std::min(lowest, car.transform().position().y);
      flattest = std::min(flattest, Vector3::Dot(car.transform().up(), Vector3::Up()));
    }
    eng::Input::SetAxis("Vertical", 0);
    EXPECT_GT(flattest, 0.85f) << "heading " << c.heading << " at " << c.speed << ": tilted too far";
    EXPECT_GT(car.transform().position().x, 4.5f) << "heading " << c.heading << " at " << c.speed << ": got onto it";
    EXPECT_GT(car.transform().position().y, 0.15f) << "heading " << c.heading << ": standing on the pavement";
    EXPECT_GT(lowest, 0.0f) << "heading " << c.heading << ": never below the road";
    car.ExitVehicle();
    engine_->Destroy(car.gameObject());
    engine_->Destroy(hero.gameObject());
    Frames(1);
  }
}

TEST_F(CarTest, TheCitysCarsStandOnTheirWheelsAndTakeTheKerbUpright) {
  // Each kind from its own template and tuning: at rest its body clears the road and every wheel is
  // drawn on it; driven at a 0.15 m pavement head on and at a slant, it climbs it without tipping.
  eng::GameObject& pavement = engine_->CreateObject("Pavement");
  pavement.transform().SetPosition({70, 0.075f, 0});
  pavement.AddComponent<eng::BoxCollider>().SetSize({100, 0.15f, 400});  // from x = 20 on
  struct Case {
    const char* key;
    float heading, speed;
  } cases[] = {{"SportsCar", 90, 12},
               {"SportsCar", 30, 20},
               {"TrafficSportsCar", 60, 15},
               {"TrafficSchoolBus", 90, 8},
               {"TrafficSchoolBus", 35, 12},
               {"TrafficTruckGasTrailer", 90, 8},
               {"TrafficTruckGasTrailer", 35, 12}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " heading " + std::to_string(c.heading));
    const float a = c.heading * eng::kDeg2Rad;
    const Vector3 direction(std::sin(a), 0, std::cos(a));
    SpawnData spawn;
    spawn.position = Vector3(20, 0, -120.0f + 40.0f * static_cast<float>(n++)) - direction * 14.0f;
    spawn.rotation = eng::Quaternion::Euler(0, c.heading, 0);
    auto* car = dynamic_cast<Car*>(VehicleManager::AddVehicle(c.key, VehicleController::Empty, spawn, false));
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->drivable());
    car->SetVehicleActive(true);
    Unpark(*car);
    Steps(100);
    const float rest = car->transform().position().y;
    EXPECT_GT(rest, 0.05f) << "riding on its springs";
    EXPECT_LT(rest, 0.15f);
    auto* body = car->vehicle->GetComponent<eng::BoxCollider>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->bounds().Min().y, 0.2f) << "the body clears the road, and a kerb";
    for (size_t i = 0; i < car->wheelList.size(); ++i) {
      EXPECT_NEAR(car->wheelList[i]->transform().position().y - car->wheelRadiusList[i], 0, 0.02f) << "wheel " << i;
    }

    car->rigidBody->SetVelocity(direction * c.speed);
    float flattest = 1, lowest = rest;
    for (int i = 0; i < 150; ++i) {
      car->controller->verAxis = 0.5f;
      Steps(1);
      flattest = std::min(flattest, Vector3::Dot(car->transform().up(), Vector3::Up()));
      lowest = std::min(lowest, car->transform().position().y);
    }
    EXPECT_GT(flattest, 0.95f) << "tipped on the kerb";
    EXPECT_GT(lowest, -0.05f) << "pressed into the road";
    EXPECT_GT(car->transform().position().x, 24) << "up on the pavement";
    EXPECT_GT(car->transform().position().y, 0.15f);
  }
}

TEST_F(CarTest, TheSportsCarGripsThroughACityCornerAndDriftsWhenAsked) {
  // Full lock at town speed for a second and a half, once gripping and once with the drift held: the
  // slide (the angle between its heading and its path) stays small in the first and opens wide in the
  // second, and the car comes out of both upright and in hand.
  struct Case {
    bool drift;
    float leastSlide, mostSlide;  // degrees
  } cases[] = {{false, 0, 12}, {true, 20, 90}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drift ? "drifting" : "gripping");
    SpawnData spawn;
    spawn.position = {-100.0f + 100.0f * static_cast<float>(n++), 0, -100};
    auto* car = dynamic_cast<Car*>(VehicleManager::AddVehicle("SportsCar", VehicleController::Empty, spawn, false));
    ASSERT_NE(car, nullptr);
    car->SetVehicleActive(true);
    Unpark(*car);
    Steps(20);
    car->rigidBody->SetVelocity({0, 0, 13});
    float slide = 0, turned = 0;
    const Vector3 heading = car->transform().forward();
    for (int i = 0; i < 75; ++i) {
      car->controller->verAxis = 0.6f;
      car->controller->horAxis = 1;
      car->controller->drift = c.drift;
      Steps(1);
      const Vector3 v = car->rigidBody->velocity();
      const float side = Vector3::Dot(v, car->transform().right()), along = Vector3::Dot(v, car->transform().forward());
      slide = std::max(slide, std::atan2(std::fabs(side), std::fabs(along)) * eng::kRad2Deg);
    }
    turned = Vector3::Angle(heading, car->transform().forward());
    EXPECT_GE(slide, c.leastSlide);
    EXPECT_LE(slide, c.mostSlide);
    EXPECT_GT(turned, 45) << "it went round the corner";
    // Let go: grip comes back and the slide closes within two seconds.
    for (int i = 0; i < 100; ++i) {
      car->controller->horAxis = 0;
      car->controller->drift = false;
      Steps(1);
    }
    const Vector3 v = car->rigidBody->velocity();
    EXPECT_LT(std::fabs(Vector3::Dot(v, car->transform().right())), 0.5f) << "rolling straight again";
    EXPECT_GT(Vector3::Dot(car->transform().up(), Vector3::Up()), 0.99f);
    EXPECT_EQ(car->vehicleAdjGrip, car->carData.grip);
  }
}

TEST_F(CarTest, ACarOnItsRoofForMoreThanTwoSecondsIsStopped) {
  Car& car = FourWheeler({0, 1.8f, 0}, eng::Quaternion::Euler(0, 0, 180));
  Unpark(car);
  Steps(50);  // fallen onto its roof
  ASSERT_LT(Vector3::Dot(car.transform().up(), Vector3::Up()), -0.9f);
  float before = car.upsideDownTimer;
  EXPECT_GT(before, 0.5f);
  // Kept sliding along the road, as if pushed, until the timer runs out: then the motion stops.
  bool stopped = false;
  for (int i = 0; i < 150 && !stopped; ++i) {
    if (car.upsideDownTimer < before) {
      stopped = true;
      break;
    }
    before = car.upsideDownTimer;
    car.rigidBody->SetVelocity({1, 0, 0});
    Steps(1);
    if (car.upsideDownTimer < before) {
      EXPECT_NEAR(before, 2, 0.03f) << "after 2 s on the roof";
      const Vector3 v = car.rigidBody->velocity();
      EXPECT_LT(std::hypot(v.x, v.z), 0.05f) << "the slide was stopped";
      stopped = true;
    }
  }
  EXPECT_TRUE(stopped);

  // Upright in the air (no wheel on the ground) or fast, no such timer runs.
  Car& falling = FourWheeler({10, 30, 0});
  Unpark(falling);
  Steps(20);
  EXPECT_EQ(falling.upsideDownTimer, 0);
}

TEST_F(CarTest, ALeftCarParksOnlyWhenItStandsStillOnItsWheels) {
  // Left falling, sliding sideways or reversing: the forward speed is about 0 or below, but the car is
  // moving, so it must go on until it comes to rest on the road.
  struct Case {
    const char* how;
    Vector3 at;
    Vector3 velocity;
  } cases[] = {
      {"falling", {0, 3, 0}, {0, 0, 0}},
      {"sliding sideways", {10, 0.09f, 0}, {3, 0, 0}},
      {"reversing", {20, 0.09f, 0}, {0, 0, -3}},
  };
  for (const Case& c : cases) {
    Car& car = FourWheeler(c.at);
    Unpark(car);
    car.rigidBody->SetVelocity(c.velocity);
    car.vehicleInUseData.inUse = false;  // the driver got out
    Steps(10);
    EXPECT_FALSE(car.frozen) << c.how << ": still moving";
    EXPECT_GT((car.transform().position() - c.at).Magnitude(), 0.1f) << c.how;
    Steps(1500);  // rolling resistance alone takes a while
    EXPECT_TRUE(car.frozen) << c.how << ": at rest at last";
    EXPECT_TRUE(car.rigidBody->isKinematic()) << c.how;
    EXPECT_NEAR(car.transform().position().y, 0.09f, 0.02f) << c.how << ": parked on its wheels";
  }
}

TEST_F(CarTest, EnteringWakesTheCarAndLeavingLetsItRollOnAndParkAgain) {
  Tolvar& hero = Hero({3, 0, 0});
  Car& car = FourWheeler({0, 0, 0});
  Frames(5);
  EXPECT_TRUE(car.frozen);
  car.rigidBody->AddForce({0, 0, 1e6f}, eng::ForceMode::Impulse);
  Frames(5);
  EXPECT_NEAR(car.transform().position().z, 0, 1e-4f) << "a parked car ignores pushes";

  ASSERT_TRUE(car.EnterVehicle(VehicleController::User, hero.gameObject()));
  EXPECT_FALSE(car.frozen);
  EXPECT_FALSE(car.rigidBody->isKinematic());
  ASSERT_NE(dynamic_cast<CarUserController*>(car.controller.get()), nullptr);
  EXPECT_EQ(car.pSkidMarkObject.size(), 4u);
  eng::Input::SetAxis("Vertical", 1);
  Frames(120);
  eng::Input::SetAxis("Vertical", 0);
  EXPECT_GT(Forward(car), 10) << "two seconds of throttle";
  EXPECT_GT(car.carData.currentSpeedPerc, 0.25f);

  car.ExitVehicle();
  Frames(2);
  EXPECT_FALSE(car.inUse());
  EXPECT_FALSE(car.frozen) << "rolls on after the driver got out";
  EXPECT_TRUE(car.pSkidMarkObject.empty());
  const float rolling = car.transform().position().z;
  Frames(30);
  EXPECT_GT(car.transform().position().z, rolling + 1);
  Frames(2400);
  EXPECT_TRUE(car.frozen) << "the rolling resistance brought it to rest";
  EXPECT_TRUE(car.rigidBody->isKinematic());
}

TEST_F(CarTest, ThePlayersDriverReadsTheKeysTheStickAndThePadsTriggers) {
  Tolvar& hero = Hero({3, 0, 0});
  Car& car = FourWheeler({0, 0, 0});
  ASSERT_TRUE(car.EnterVehicle(VehicleController::User, hero.gameObject()));
  auto* driver = dynamic_cast<CarUserController*>(car.controller.get());
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(driver->type, "User");
  EXPECT_NE(car.carData.sound.get(), nullptr) << "the engine sound came with the driver";
  struct Case {
    float vertical, horizontal, throttle, reverse;  // the axes and the pad's right and left triggers
    float ver, hor;
  } cases[] = {
      {1, 0, 0, 0, 1, 0},        {-1, 0.5f, 0, 0, -1, 0.5f},  {0, 0, 1, 0, 1, 0},
      {0, 0, 0, 0.5f, -0.5f, 0}, {0.3f, 0, 0.8f, 0, 0.8f, 0}, {0.9f, -1, 0.2f, 0, 0.9f, -1},
  };
  for (const Case& c : cases) {
    eng::Input::SetAxis("Vertical", c.vertical);
    eng::Input::SetAxis("Horizontal", c.horizontal);
    eng::Input::SetAxis("Fire1 Joystick Trigger", c.throttle);
    eng::Input::SetAxis("Fire2 Joystick Trigger", c.reverse);
    Frames(1);
    EXPECT_NEAR(driver->verAxis, c.ver, 1e-5f) << c.vertical << " " << c.throttle << " " << c.reverse;
    EXPECT_NEAR(driver->horAxis, c.hor, 1e-5f) << c.horizontal;
  }
  for (const char* axis : {"Vertical", "Horizontal", "Fire1 Joystick Trigger", "Fire2 Joystick Trigger"}) {
    eng::Input::SetAxis(axis, 0);
  }
  eng::Input::SetButtonDown("Jump");
  Frames(1);
  EXPECT_TRUE(driver->drift) << "drifts while Jump is held";
  eng::Input::SetButtonUp("Jump");
  Frames(1);
  EXPECT_FALSE(driver->drift);

  eng::Input::SetButtonDown("Use");
  Frames(1);
  eng::Input::SetButtonUp("Use");
  Frames(1);
  EXPECT_FALSE(car.inUse()) << "Use gets out";
  EXPECT_TRUE(hero.gameObject().activeSelf());
  EXPECT_EQ(dynamic_cast<CarUserController*>(car.controller.get()), nullptr);
  EXPECT_EQ(car.carData.sound.get(), nullptr) << "the engine sound went with the driver";
}

TEST_F(CarTest, DriftingLeavesSkidMarksWhoseStripsEndWhenTheDriftIsLetGo) {
  Tolvar& hero = Hero({3, 0, 0});
  Car& car = FourWheeler({0, 0, 0});
  ASSERT_TRUE(car.EnterVehicle(VehicleController::User, hero.gameObject()));
  eng::Input::SetAxis("Vertical", 1);
  Frames(90);
  ASSERT_FALSE(car.pSkidMarkScript.empty());
  for (const auto& marks : car.pSkidMarkScript) EXPECT_EQ(marks->numMarks, 0) << "no marks without a drift";

  car.controller->drift = true;  // as held this frame: the car reads it before the driver's next update
  car.UpdateSkidMarks();
  // A metre on: a wheel that has not moved since the last section adds none.
  car.transform().SetPosition(car.transform().position() + car.transform().forward());
  car.controller->drift = true;
  car.UpdateSkidMarks();
  for (size_t i = 0; i < car.pSkidMarkScript.size(); ++i) {
    Skidmarks& marks = *car.pSkidMarkScript[i];
    EXPECT_EQ(marks.numMarks, 2) << "wheel " << i;
    EXPECT_EQ(car.pSkidMarkLastIndex[i], 1) << "the strip goes on";
    EXPECT_NEAR(marks.Section(1).intensity, std::min(0.7f, std::fabs(car.carData.currentSpeed) * 0.01f), 1e-5f);
    EXPECT_NEAR(marks.Section(1).pos.y, 0.02f, 0.02f) << "under the wheel, on the road";
  }
  car.controller->drift = false;
  car.UpdateSkidMarks();
  for (int last : car.pSkidMarkLastIndex) EXPECT_EQ(last, -1) << "released: the strip ends";

  // However fast, the marks are no darker than 0.7.
  car.carData.currentSpeed = 150;
  car.controller->drift = true;
  car.UpdateSkidMarks();
  EXPECT_NEAR(car.pSkidMarkScript[0]->Section(car.pSkidMarkScript[0]->numMarks - 1).intensity, 0.7f, 1e-6f);
}

}  // namespace
}  // namespace tolvar::testing
