// Nested records, lists of records, lists of handles, curves and string dictionaries through every
// path a field takes: scene files, templates and their copies, copies of live objects, get and set by
// path; and the registration mistakes that must stop start-up.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "TestComponents.h"
#include "platform/scene/ObjectFile.h"

using namespace eng;
using namespace enginetest;

namespace {

// Sits in three places in a vehicle: as a single record inside the gearbox, in a list and in a
// dictionary. Its handle has to be resolved, and redirected in copies, in all three.
struct Gear {
  float ratio = 1;
  Handle<GameObject> shaft;  // a reference inside a record
};

struct Gearbox {
  int reverseGears = 1;
  Vector3 mount;
  Gear neutral;  // a record inside a record
};

// The defaults differ from the values in kVehicleFile, such as reverseGears 1 against 2, neutral
// ratio 1 against 0 and mood Calm against Angry, so a field that was skipped on the way shows up.
class Vehicle : public Component {
 public:
  Gearbox gearbox;
  std::vector<Gear> gears;
  std::vector<Handle<Recorder>> seats;
  KeyframeCurve torque = KeyframeCurve::Linear();
  std::map<std::string, float> grip;
  std::map<std::string, Gear> spares;
  Mood mood = Mood::Calm;
};

// Registers the innermost record first, then the record that holds it, then the component that
// uses both. SetUp runs this for each test of the fixture, and the registry takes the repeat
// because it comes from the same code.
void RegisterVehicle() {
  RegisterTestTypes();
  auto& reg = TypeRegistry::Get();
  reg.RegisterRecord<Gear>("TestGear",
                           [](ClassBuilder<Gear>& b) { b.Field("ratio", &Gear::ratio).Field("shaft", &Gear::shaft); });
  reg.RegisterRecord<Gearbox>("TestGearbox", [](ClassBuilder<Gearbox>& b) {
    b.Field("reverseGears", &Gearbox::reverseGears).Field("mount", &Gearbox::mount).Field("neutral", &Gearbox::neutral);
  });
  reg.RegisterComponent<Vehicle>("TestVehicle", [](ClassBuilder<Vehicle>& b) {
    b.Field("gearbox", &Vehicle::gearbox)
        .Field("gears", &Vehicle::gears)
        .Field("seats", &Vehicle::seats)
        .Field("torque", &Vehicle::torque)
        .Field("grip", &Vehicle::grip)
        .Field("spares", &Vehicle::spares)
        .Field("mood", &Vehicle::mood);
  });
}

// A vehicle with two seats (recorders on children) and references into its own tree.
constexpr const char* kVehicleFile = R"({"objects": [{"name": "Car", "children": [
    {"name": "Front", "components": [{"type": "Recorder", "label": "front"}]},
    {"name": "Back", "components": [{"type": "Recorder", "label": "back"}]}],
  "components": [{"type": "TestVehicle",
    "gearbox": {"reverseGears": 2, "mount": [0, 1, 2], "neutral": {"ratio": 0, "shaft": "Car/Back"}},
    "gears": [{"ratio": 3.5, "shaft": "Car/Front"}, {"ratio": 1.25}],
    "seats": ["Car/Front", null, "Car/Back"],
    "torque": [[0, 100], {"time": 1, "value": 300, "inTangent": 0}, [2, 200, -50, -50]],
    "grip": {"dry": 1.0, "wet": 0.6},
    "spares": {"winter": {"ratio": 0.8, "shaft": "Car"}},
    "mood": "Angry"}]}]})";

class FieldKinds : public ::testing::Test {
 protected:
  void SetUp() override { RegisterVehicle(); }

  std::vector<GameObject*> Build(const std::string& text, bool asTemplate = false) {
    ObjectFileOptions options;
    options.fileName = "Vehicles/Car.json";
    options.asTemplate = asTemplate;
    return BuildObjects(engine, nlohmann::json::parse(text), options);
  }

  // Every field of a vehicle built from kVehicleFile, checked against the objects of `car`'s own tree.
  static void ExpectVehicle(GameObject& car) {
    SCOPED_TRACE(car.name());
    Vehicle& v = *car.GetComponent<Vehicle>();
    // Looks the children up by name below car, so the check still holds after a copy's root is
    // renamed, and a pointer into another copy's tree fails it.
    GameObject& front = car.transform().Find("Front")->gameObject();
    GameObject& back = car.transform().Find("Back")->gameObject();
    EXPECT_EQ(v.gearbox.reverseGears, 2);
    EXPECT_EQ(v.gearbox.mount, Vector3(0, 1, 2));
    EXPECT_EQ(v.gearbox.neutral.ratio, 0.0f);
    EXPECT_EQ(v.gearbox.neutral.shaft.get(), &back);
    ASSERT_EQ(v.gears.size(), 2u);
    EXPECT_EQ(v.gears[0].ratio, 3.5f);
    EXPECT_EQ(v.gears[0].shaft.get(), &front);
    EXPECT_EQ(v.gears[1].ratio, 1.25f);
    EXPECT_FALSE(v.gears[1].shaft.assigned());
    ASSERT_EQ(v.seats.size(), 3u);
    EXPECT_EQ(v.seats[0].get(), front.GetComponent<Recorder>());
    // A null in the file keeps its place in the list as an empty handle, so Back stays at index 2.
    EXPECT_EQ(v.seats[1].get(), nullptr);
    EXPECT_EQ(v.seats[2].get(), back.GetComponent<Recorder>());
    // The file writes its keys in three forms: a pair of time and value, an object with names, and
    // a list with both tangents. Tangents left out equal those of a key built from time and value
    // alone.
    EXPECT_EQ(v.torque, KeyframeCurve({{0, 100}, {1, 300}, {2, 200, -50, -50}}));
    EXPECT_EQ(v.grip, (std::map<std::string, float>{{"dry", 1.0f}, {"wet", 0.6f}}));
    // Checked first because operator[] on a map adds a missing key; without this the lines below
    // would read a fresh default Gear instead of reporting the lost entry. A failed ASSERT leaves
    // only this helper, and the caller goes on.
    ASSERT_EQ(v.spares.count("winter"), 1u);
    EXPECT_EQ(v.spares["winter"].ratio, 0.8f);
    EXPECT_EQ(v.spares["winter"].shaft.get(), &car);
    EXPECT_EQ(v.mood, Mood::Angry);
  }

  Engine engine{TestOptions()};
};

TEST_F(FieldKinds, SceneFilesFillEveryKind) {
  auto roots = Build(kVehicleFile);
  ASSERT_EQ(roots.size(), 1u);
  ExpectVehicle(*roots[0]);
}

TEST_F(FieldKinds, TemplatesAndCopiesPointIntoTheirOwnTree) {
  GameObject& proto = *Build(kVehicleFile, /*asTemplate=*/true)[0];
  GameObject& first = engine.Instantiate(proto);
  first.SetName("First");
  GameObject& second = engine.Instantiate(first);  // a copy of a live copy
  second.SetName("Second");
  ExpectVehicle(first);
  ExpectVehicle(second);

  // The copies own their lists and dictionaries.
  first.GetComponent<Vehicle>()->gears.clear();
  first.GetComponent<Vehicle>()->grip["ice"] = 0.1f;
  EXPECT_EQ(second.GetComponent<Vehicle>()->gears.size(), 2u);
  EXPECT_EQ(second.GetComponent<Vehicle>()->grip.count("ice"), 0u);
  EXPECT_EQ(proto.GetComponent<Vehicle>()->gears.size(), 2u);

  // A reference out of the copied tree keeps its target.
  GameObject& outside = engine.CreateObject("Outside");
  Recorder& stranger = outside.AddComponent<Recorder>();
  Vehicle& live = *second.GetComponent<Vehicle>();
  // Both slots were empty until now. Filling them with targets outside the tree puts kept and
  // redirected handles in one list: in the third copy seats[1] still means stranger, while
  // seats[0] moves to that copy's own Front.
  live.gears[1].shaft = &outside;
  live.seats[1] = &stranger;
  GameObject& third = engine.Instantiate(second);
  EXPECT_EQ(third.GetComponent<Vehicle>()->gears[1].shaft.get(), &outside);
  EXPECT_EQ(third.GetComponent<Vehicle>()->seats[1].get(), &stranger);
  EXPECT_EQ(third.GetComponent<Vehicle>()->seats[0].get(),
            third.transform().Find("Front")->gameObject().GetComponent<Recorder>());
}

TEST_F(FieldKinds, GetAndSetReachNestedRecordsByPath) {
  GameObject& car = *Build(kVehicleFile)[0];
  Vehicle& v = *car.GetComponent<Vehicle>();
  const ClassInfo& info = v.classInfo();
  info.Set(v, "gearbox.neutral.ratio", 0.5f);
  EXPECT_EQ(v.gearbox.neutral.ratio, 0.5f);
  // Get returns a variant, and std::get throws if it holds another type, so this line checks the
  // type as well as the value.
  EXPECT_EQ(std::get<int>(info.Get(v, "gearbox.reverseGears")), 2);
  info.Set(v, "torque", KeyframeCurve::EaseInOut());
  EXPECT_EQ(v.torque, KeyframeCurve::EaseInOut());
  // The list is passed as handles to plain components although the field holds recorders. It
  // replaces the old list of three, and its one entry is read from seats[2] before the call
  // changes anything.
  info.Set(v, "seats", std::vector<Handle<Component>>{Handle<Component>(v.seats[2].get())});
  ASSERT_EQ(v.seats.size(), 1u);
  EXPECT_EQ(v.seats[0].get()->label, "back");

  struct Case {
    const char* path;
    FieldValue value;
    const char* message;
  };
  // Four refusals: a float is not rounded to fit an int, an unknown name under a record is
  // reported with its full path, a record can't be set whole, and a handle's target must be of the
  // field's class.
  const Case cases[] = {
      {"gearbox.reverseGears", 1.5f, "gearbox.reverseGears: Field 'reverseGears' expects a int, got a float"},
      {"gearbox.gears", 1, "TestVehicle has no field 'gearbox.gears'"},
      {"gearbox", 1, "Field 'gearbox' is a record; it is reached through its own fields"},
      {"seats", std::vector<Handle<Component>>{Handle<Component>(&v)}, "given a component of another class"},
  };
  for (const Case& c : cases) {
    try {
      info.Set(v, c.path, c.value);
      ADD_FAILURE() << c.path << ": no error";
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.path << ": " << e.what();
    }
  }
  EXPECT_EQ(v.gearbox.reverseGears, 2);
}

TEST_F(FieldKinds, BrokenValuesNameTheFileAndTheField) {
  struct Case {
    const char* component;
    const char* expected;
  };
  // The expected texts lead down to the faulty value, by index in gears[1].ratio and by key in the
  // dictionaries. The first gear of that case is valid, so the index shows that reading got past
  // it.
  const Case cases[] = {
      {R"("gearbox": 3)", "TestVehicle.gearbox expects a record (an object of fields), got 3"},
      {R"("gearbox": {"reverseGear": 3})", "unknown field 'reverseGear' of TestVehicle.gearbox"},
      {R"("gearbox": {"neutral": {"ratio": "low"}})", "TestVehicle.gearbox.neutral.ratio expects a float"},
      {R"("gearbox.neutral.shaft": "Nowhere")", "no object at path 'Nowhere' in this file"},
      {R"("gears": {"ratio": 1})", "TestVehicle.gears expects a list of records"},
      {R"("gears": [{"ratio": 1}, {"ratio": true}])", "TestVehicle.gears[1].ratio expects a float, got true"},
      {R"("seats": "Car")", "TestVehicle.seats expects a list of object paths"},
      {R"("seats": ["Car"])", "TestVehicle.seats: object 'Car' has no component of the needed class"},
      {R"("torque": [0, 1, 2])", "TestVehicle.torque expects a curve"},
      {R"("torque": [{"time": 0, "valu": 1}])", "TestVehicle.torque expects a curve"},
      {R"("grip": [1, 2])", "TestVehicle.grip expects a dictionary"},
      {R"("grip": {"dry": "yes"})", "TestVehicle.grip[\"dry\"] expects a float"},
      {R"("spares": {"winter": {"shaft": 3}})", "TestVehicle.spares[\"winter\"].shaft expects an object path"},
      {R"("mood": "Happy")", "TestVehicle.mood: Field 'mood' expects one of Mood {Calm, Angry, Sleepy}"},
  };
  for (const Case& c : cases) {
    // The case's text is pasted in after the type, and the closing run ends the component, its
    // list, the object, the object list and the file, in that order.
    const std::string text =
        std::string(R"({"objects": [{"name": "Car", "components": [{"type": "TestVehicle", )") + c.component + "}]}]}";
    try {
      Build(text);
      ADD_FAILURE() << c.component << ": no error";
    } catch (const ObjectFileError& e) {
      EXPECT_NE(std::string(e.what()).find("Vehicles/Car.json: object 'Car': "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.component << ": " << e.what();
    }
  }
  // Counted after the last case: a build that throws has to take back the Car it had begun, or a
  // root would be left here.
  EXPECT_EQ(engine.RootObjects().size(), 0u);
}

// ---- registration mistakes ------------------------------------------------------------------------

class Wheel : public Component {
 public:
  float radius = 0.4f;
};
class DrivenWheel : public Wheel {
 public:
  float torqueShare = 0.5f;
};
class BrakedWheel : public Wheel {
 public:
  float brakeForce = 1;
};
class Hubcap : public Component {};

// The registry outlives a single test and accepts a repeat only from the same registration code,
// so both tests that need Wheel go through this function.
void RegisterWheel() {
  TypeRegistry::Get().RegisterComponent<Wheel>("TestWheel",
                                               [](ClassBuilder<Wheel>& b) { b.Field("radius", &Wheel::radius); });
}

// Catches std::logic_error and what derives from it; another exception escapes and fails the test.
// The text for success contains none of the expected messages, so an accepted registration fails
// the search for one.
std::string RegistrationError(const std::function<void()>& registration) {
  try {
    registration();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "no error";
}

TEST(TypeRegistrationTest, AClassWithoutItsRegisteredBaseStopsStartUp) {
  auto& reg = TypeRegistry::Get();
  RegisterWheel();
  EXPECT_NE(RegistrationError([&] {
              reg.RegisterComponent<DrivenWheel>("TestDrivenWheel", [](ClassBuilder<DrivenWheel>& b) {
                b.Field("torqueShare", &DrivenWheel::torqueShare);
              });
            }).find("class TestDrivenWheel derives from the registered class TestWheel but is registered without it"),
            std::string::npos);
  EXPECT_EQ(reg.Find("TestDrivenWheel"), nullptr) << "the failed registration is taken back";

  // Registered with its base, the same class inherits the base's fields.
  reg.RegisterComponent<DrivenWheel>("TestDrivenWheel", [](ClassBuilder<DrivenWheel>& b) {
    // The name is free again, since the failed attempt was taken back. Otherwise this second,
    // different registration would count as a double one.
    b.Base<Wheel>().Field("torqueShare", &DrivenWheel::torqueShare);
  });
  ASSERT_NE(reg.Find("TestDrivenWheel"), nullptr);
  EXPECT_NE(reg.Find("TestDrivenWheel")->FindField("radius"), nullptr);
  // An unrelated class is no mistake.
  EXPECT_EQ(RegistrationError([&] { reg.RegisterComponent<Hubcap>("TestHubcap"); }), "no error");
}

class Axle : public Component {};
class RearAxle : public Axle {};

TEST(TypeRegistrationTest, ASubclassRegisteredBeforeItsBaseWithoutItStopsStartUp) {
  auto& reg = TypeRegistry::Get();
  // Nothing is wrong yet, as Axle is unknown to the registry at this point. The conflict can be
  // found only when the base arrives, and the message names the subclass that lacks it.
  reg.RegisterComponent<RearAxle>("TestRearAxle");
  EXPECT_NE(RegistrationError([&] {
              reg.RegisterComponent<Axle>("TestAxle");
            }).find("class TestRearAxle derives from the registered class TestAxle"),
            std::string::npos);
}

TEST(TypeRegistrationTest, AClassRegisteredTwiceStopsStartUp) {
  auto& reg = TypeRegistry::Get();
  auto registerOnce = [&] {
    reg.RegisterComponent<BrakedWheel>("TestBrakedWheel", [](ClassBuilder<BrakedWheel>& b) {
      b.Base<Wheel>().Field("brakeForce", &BrakedWheel::brakeForce);
    });
  };
  RegisterWheel();
  registerOnce();
  EXPECT_EQ(RegistrationError(registerOnce), "no error") << "the same registration code may run again";
  EXPECT_NE(RegistrationError([&] {
              reg.RegisterComponent<BrakedWheel>("TestBrakedWheel",
                                                 [](ClassBuilder<BrakedWheel>& b) { b.Base<Wheel>(); });
            }).find("class TestBrakedWheel registered twice: at "),
            std::string::npos);
  EXPECT_NE(RegistrationError([&] {
              reg.RegisterComponent<BrakedWheel>("TestBrakes");
            }).find("class TestBrakedWheel registered a second time, as 'TestBrakes'"),
            std::string::npos);
  // The refused attempts declared no brakeForce, so finding the field shows that they did not
  // overwrite the first registration.
  EXPECT_NE(reg.Find("TestBrakedWheel")->FindField("brakeForce"), nullptr) << "the first registration stays";
}

}  // namespace
