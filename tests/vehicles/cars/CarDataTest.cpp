// Reading a car kind's tuning: the derived reverse speed, and the errors that name the entry.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/CoreTestSupport.h"
#include "core/data/TextLoader.h"
#include "core/startup/Data.h"
#include "vehicles/VehicleTypes.h"
#include "vehicles/cars/CarData.h"

namespace tolvar {
namespace {

// Loads car tunings by name from a small CarSettings section and checks either the values returned
// or the error thrown. The section lives in the global Data::Shared, so the constructor replaces
// that dictionary before each test and the destructor empties it again.
class CarDataTest : public ::testing::Test {
 protected:
  CarDataTest() {
    testing::FreshCoreState();
    RegisterVehicleTypes(eng::TypeRegistry::Get());
    Data::Shared = Dictionary();
    TextLoader::LoadText(
        "CarSettings_Begin\n"
        "  Good [#maxSpeed: 30.0, #grip: 4.0, #soundSet: SportsCar]\n"
        "  NoTopSpeed [#grip: 4.0]\n"
        "  Backwards [#maxSpeed: -5.0]\n"
        "  WrongKind [#maxSpeed: 30]\n"
        "CarSettings_End\n",
        Data::Shared);
  }
  ~CarDataTest() override { Data::Shared = Dictionary(); }
};

TEST_F(CarDataTest, AGoodEntryGivesItsTuningAndHalfTheTopSpeedInReverse) {
  const CarData data = CarData::Load("Good");
  EXPECT_EQ(data.maxSpeed, 30);
  // Reverse speed is derived and negative: 30 / 2 with the sign turned gives -15.
  EXPECT_EQ(data.maxSpeedInverse, -15);
  EXPECT_EQ(data.grip, 4);
  EXPECT_EQ(data.soundSet, "SportsCar");
  EXPECT_EQ(data.strength, 80) << "defaults stay where the entry says nothing";
  EXPECT_FLOAT_EQ(data.hoverOffset, 0.08f);
}

TEST_F(CarDataTest, ABadEntryIsRefusedWithAnErrorNamingItAndTheFault) {
  // The fault is only a part of the expected message. A missing top speed and one of -5 end in the
  // same error, while 30 without a decimal point is refused because a float is wanted.
  struct Case {
    const char* entry;
    const char* fault;
  } cases[] = {
      {"NoTopSpeed", "maxSpeed must be above 0"},
      {"Backwards", "maxSpeed must be above 0"},
      {"WrongKind", "float"},
      {"Missing", "no such entry"},
  };
  for (const Case& c : cases) {
    try {
      CarData::Load(c.entry);
      // Reached only when Load returns instead of throwing.
      ADD_FAILURE() << c.entry << " was accepted";
    } catch (const std::runtime_error& e) {
      // The message must hold the section, the entry and the fault together, so that a bad line
      // can be found from the error alone.
      const std::string what = e.what();
      EXPECT_NE(what.find("CarSettings"), std::string::npos) << what;
      EXPECT_NE(what.find(c.entry), std::string::npos) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace tolvar
