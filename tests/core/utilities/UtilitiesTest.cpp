// The shared helpers: records filled by field name, colours and vectors from data lists, child
// look-ups, number and time texts, object operations and the main-thread queue.
#include <gtest/gtest.h>

#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Layers.h"

#include <atomic>
#include <map>
#include <thread>

#include "core/CoreTestSupport.h"
#include "core/data/DataError.h"
#include "core/data/TextLoader.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "core/utilities/MainThreadQueue.h"
#include "core/utilities/ObjectExtensions.h"
#include "core/utilities/TransformExtensions.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"

namespace tolvar {
namespace {

using G = GenericFunctionsScript;

// ---- records filled from data -----------------------------------------------------------------

enum class TestKind { Car, Helicopter, Tank };

// Registered under its own name and joined to TestRecord as a base, so that the tests can show
// inherited fields being filled by the same key look-up as a record's own.
struct BaseRecord {
  std::string type = "Default";
  int health = 100;
};

// Has one field for each plain kind the filler handles. The defaults differ from the values in the
// test data, so a field that was filled can be told from one that was left alone.
struct TestRecord : BaseRecord {
  bool active = true;
  float speed = 2.5f;
  std::vector<std::string> names = {"keep"};
  eng::Vector3 offset{1, 2, 3};
  eng::Vector2 size{4, 5};
  TestKind kind = TestKind::Car;
  eng::Color tint = eng::Color::White();  // a kind the data does not fill
};

// Each test that fills these records calls this itself, so it also works when run alone. In a full
// run the same names are therefore registered several times in one process, and that has to stay
// possible.
void RegisterTestRecords() {
  auto& registry = eng::TypeRegistry::Get();
  registry.RegisterEnum<TestKind>(
      "TestKind", {{"Car", TestKind::Car}, {"Helicopter", TestKind::Helicopter}, {"Tank", TestKind::Tank}});
  registry.RegisterRecord<BaseRecord>("CoreTestBaseRecord", [](eng::ClassBuilder<BaseRecord>& b) {
    b.Field("type", &BaseRecord::type).Field("health", &BaseRecord::health);
  });
  registry.RegisterRecord<TestRecord>("CoreTestRecord", [](eng::ClassBuilder<TestRecord>& b) {
    // Base() brings in type and health; without it those two keys would match no field of
    // TestRecord.
    b.Base<BaseRecord>()
        .Field("active", &TestRecord::active)
        .Field("speed", &TestRecord::speed)
        .Field("names", &TestRecord::names)
        .Field("offset", &TestRecord::offset)
        .Field("size", &TestRecord::size)
        .Field("kind", &TestRecord::kind)
        .Field("tint", &TestRecord::tint);
  });
}

// Turns data text, one key and value per line, into a dictionary. The spelling of a number sets
// its kind: 250 becomes an int and 7.5 a float, and the filler does not convert between them.
Dictionary Parse(std::string_view text) {
  Dictionary d;
  TextLoader::LoadText(text, d);
  return d;
}

TEST(ParseDictionaryToClassTest, FillsFieldsByNameAndKeepsDefaults) {
  RegisterTestRecords();
  // Besides the matching keys the text holds two that must be passed over without an error: tint,
  // whose field is of a kind that is not filled, and unknown, which has no field at all. The key
  // active is left out on purpose.
  Dictionary data = Parse(
      "type Tank\nhealth 250\nspeed 7.5\nnames [a, b]\noffset [0.5, 1.0, -2.0]\nsize [3.0, 4.0]\n"
      "kind Helicopter\ntint [1.0, 0.0, 0.0]\nunknown 3\n");
  TestRecord record;
  // The addresses are compared because the call must hand back the very record it was given, not a
  // copy.
  EXPECT_EQ(&G::ParseDictionaryToClass(data, record), &record);
  EXPECT_EQ(record.type, "Tank");  // inherited
  EXPECT_EQ(record.health, 250);
  EXPECT_TRUE(record.active);  // no key: default
  EXPECT_FLOAT_EQ(record.speed, 7.5f);
  EXPECT_EQ(record.names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(record.offset, eng::Vector3(0.5f, 1.0f, -2.0f));
  EXPECT_EQ(record.size, eng::Vector2(3.0f, 4.0f));
  EXPECT_EQ(record.kind, TestKind::Helicopter);
  EXPECT_EQ(record.tint, eng::Color::White());
  // The list is the record's own copy.
  data["names"].l().emplace_back("c");
  EXPECT_EQ(record.names.size(), 2u);
}

TEST(ParseDictionaryToClassTest, WrongKindsRaise) {
  RegisterTestRecords();
  struct Case {
    const char* text;
    const char* message;
  };
  // Numbers are not converted: speed 7 fails because 7 is an int, and health 7.0 because it is a
  // float. The two offset cases separate the checks on a vector: the first has too few elements,
  // the second has three, but of the wrong kind.
  for (const Case& c : {Case{"speed 7\n", "Got uninitialized float"}, Case{"health 7.0\n", "Got uninitialized int"},
                        Case{"active 1\n", "Got uninitialized boolean"}, Case{"names 3\n", "Got uninitialized list"},
                        Case{"offset [1.0, 2.0]\n", "A 3-vector needs at least 3 elements"},
                        Case{"offset [1, 2, 3]\n", "Got uninitialized float"}}) {
    TestRecord record;
    try {
      G::ParseDictionaryToClass(Parse(c.text), record);
      // Reached only if nothing was thrown. It records a failure without leaving the test, so the
      // remaining cases still run.
      ADD_FAILURE() << c.text << ": no error";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.text << ": " << e.what();
    }
  }
}

TEST(ParseDictionaryToClassTest, ANameThatIsNoMemberIsADataErrorNamingTheField) {
  RegisterTestRecords();
  for (const char* text : {"kind Boat\n", "kind car\n"}) {  // names match exactly
    TestRecord record;
    try {
      G::ParseDictionaryToClass(Parse(text), record);
      ADD_FAILURE() << text << ": no error";
    } catch (const DataError& e) {
      // The message is checked in two pieces around the rejected name, since that name differs
      // between the cases: kind: 'Boat' in one and kind: 'car' in the other.
      EXPECT_NE(std::string(e.what()).find("kind: '"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("' is not one of TestKind {Car, Helicopter, Tank}"), std::string::npos)
          << e.what();
    }
    // A rejected name leaves the field at its default; the error comes before anything is stored
    // in it.
    EXPECT_EQ(record.kind, TestKind::Car);
  }
}

// A record with the structured kinds: a nested record, a list of records, a dictionary, a curve.
struct WheelRecord {
  float radius = 0.4f;
  TestKind kind = TestKind::Car;
};

struct VehicleRecord {
  WheelRecord spare;
  std::vector<WheelRecord> wheels;
  // Starts with an entry the data lacks, to show that filling replaces the dictionary and does not
  // merge into it: once dry and wet are loaded, keep is gone.
  std::map<std::string, float> grip = {{"keep", 1}};
  std::map<std::string, WheelRecord> byAxle;
  eng::KeyframeCurve torque = eng::KeyframeCurve::Linear();
};

// Builds on RegisterTestRecords() because WheelRecord has a TestKind field and needs that enum's
// names. The wheel is registered before the vehicle that nests it.
void RegisterVehicleRecords() {
  RegisterTestRecords();
  auto& registry = eng::TypeRegistry::Get();
  registry.RegisterRecord<WheelRecord>("CoreTestWheel", [](eng::ClassBuilder<WheelRecord>& b) {
    b.Field("radius", &WheelRecord::radius).Field("kind", &WheelRecord::kind);
  });
  registry.RegisterRecord<VehicleRecord>("CoreTestVehicle", [](eng::ClassBuilder<VehicleRecord>& b) {
    b.Field("spare", &VehicleRecord::spare)
        .Field("wheels", &VehicleRecord::wheels)
        .Field("grip", &VehicleRecord::grip)
        .Field("byAxle", &VehicleRecord::byAxle)
        .Field("torque", &VehicleRecord::torque);
  });
}

// Builds one wheel as a dictionary entry in code, for the lists of records that a data text cannot
// express. Both keys are always set, so tests of left-out keys need another source.
DicEntry Wheel(float radius, const char* kind) {
  Dictionary d;
  d.Set("radius", DicEntry(radius));
  d.Set("kind", DicEntry(kind));
  return DicEntry(std::move(d));
}

TEST(ParseDictionaryToClassTest, FillsNestedRecordsListsDictionariesAndCurves) {
  RegisterVehicleRecords();
  Dictionary data = Parse(
      "spare [#radius: 0.5, #kind: Tank]\ngrip [#dry: 1.0, #wet: 0.5]\n"
      "byAxle [#front: [#radius: 0.3]]\ntorque [0.0, 100.0, 0.0, 0.0, 1.0, 300.0, 0.0, 0.0]\n");
  data.Set("wheels", DicEntry(List{Wheel(0.6f, "Helicopter"), Wheel(0.7f, "Car")}));
  VehicleRecord record;
  G::ParseDictionaryToClass(data, record);
  EXPECT_FLOAT_EQ(record.spare.radius, 0.5f);
  EXPECT_EQ(record.spare.kind, TestKind::Tank);
  ASSERT_EQ(record.wheels.size(), 2u);
  EXPECT_FLOAT_EQ(record.wheels[0].radius, 0.6f);
  EXPECT_EQ(record.wheels[0].kind, TestKind::Helicopter);
  EXPECT_FLOAT_EQ(record.wheels[1].radius, 0.7f);
  EXPECT_EQ(record.grip, (std::map<std::string, float>{{"dry", 1.0f}, {"wet", 0.5f}})) << "the data's dictionary";
  ASSERT_EQ(record.byAxle.count("front"), 1u);
  EXPECT_FLOAT_EQ(record.byAxle["front"].radius, 0.3f);
  EXPECT_EQ(record.byAxle["front"].kind, TestKind::Car) << "a key the entry leaves out keeps its default";
  // The eight numbers in the text form two keys of four: time 0 with value 100 and time 1 with
  // value 300. Their tangents are 0, the same as those the short key form here leaves out.
  EXPECT_EQ(record.torque, eng::KeyframeCurve({{0, 100}, {1, 300}}));

  // Keys as lists or dictionaries (made in code: data texts hold only flat lists), and a nested
  // record's fields as "record.field" keys beside it.
  Dictionary keys = Parse("spare.radius 0.9\n");
  // Mixes both key forms in one curve. The first key is a list of just time and value; the second
  // names its parts and leaves out the incoming tangent, which becomes 0, hence {2, 5, 0, 1}
  // below.
  keys.Set("torque", DicEntry(List{DicEntry(List{DicEntry(0.0f), DicEntry(1.0f)}),
                                   DicEntry(Parse("time 2.0\nvalue 5.0\noutTangent 1.0\n"))}));
  VehicleRecord other;
  G::ParseDictionaryToClass(keys, other);
  EXPECT_EQ(other.torque, eng::KeyframeCurve({{0, 1}, {2, 5, 0, 1}}));
  EXPECT_FLOAT_EQ(other.spare.radius, 0.9f);
}

TEST(ParseDictionaryToClassTest, BrokenStructuredEntriesNameTheField) {
  RegisterVehicleRecords();
  struct Case {
    const char* text;
    const char* message;
  };
  // The field path in the message grows with the nesting: a dot for a record's field and a quoted
  // key in brackets for a dictionary entry. The torque case has three numbers, which do not fill
  // one key of four.
  for (const Case& c : {Case{"spare [#kind: Boat]\n", "spare.kind: 'Boat' is not one of TestKind"},
                        Case{"byAxle [#rear: [#kind: Bike]]\n", "byAxle[\"rear\"].kind: 'Bike' is not one of"},
                        Case{"torque [0.0, 1.0, 2.0]\n", "torque: a curve needs four numbers per key"},
                        Case{"spare 3\n", "Got uninitialized dictionary"}}) {
    VehicleRecord record;
    try {
      G::ParseDictionaryToClass(Parse(c.text), record);
      ADD_FAILURE() << c.text << ": no error";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.text << ": " << e.what();
    }
  }
  Dictionary wheels;
  // Only the second wheel is wrong, so the error has to count from 0 and say wheels[1]. The curve
  // key below has a value but no time.
  wheels.Set("wheels", DicEntry(List{Wheel(0.6f, "Car"), Wheel(0.7f, "Sled")}));
  Dictionary keys;
  keys.Set("torque", DicEntry(List{DicEntry(Parse("value 2.0\n"))}));
  // The pairs hold pointers, which spares copying the dictionaries; both are declared outside the
  // loop and outlive it.
  for (const auto& [data, message] : {std::pair{&wheels, "wheels[1].kind: 'Sled' is not one of TestKind"},
                                      std::pair{&keys, "torque: a curve key needs a time and a value"}}) {
    VehicleRecord record;
    try {
      G::ParseDictionaryToClass(*data, record);
      ADD_FAILURE() << message << ": no error";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(ParseDictionaryToClassTest, ClassesAreFoundByName) {
  RegisterTestRecords();
  ASSERT_NE(G::GetType("CoreTestRecord"), nullptr);
  EXPECT_EQ(G::GetType("CoreTestRecord")->name, "CoreTestRecord");
  // An unknown name gives null instead of an error, so a caller has to test the result before
  // using it.
  EXPECT_EQ(G::GetType("NoSuchClass"), nullptr);
}

// ---- lists, texts -----------------------------------------------------------------------------

TEST(GenericFunctionsTest, ColorFromList) {
  struct Case {
    const char* list;
    eng::Color color;
  };
  // Whole numbers count as 0 to 255 and are divided by 255, so 128 becomes about 0.502, while
  // decimals are taken as they are. A list of three gets an alpha of 1.
  for (const Case& c : {Case{"[255, 0, 0]", {1, 0, 0, 1}}, Case{"[1.0, 0.5, 0.0, 0.5]", {1, 0.5f, 0, 0.5f}},
                        Case{"[0, 0, 0, 128]", {0, 0, 0, 128.0f / 255.0f}}}) {
    // The list is wrapped in a one-line text under the key c, so its elements get their kinds from
    // the same parser that reads game data.
    const eng::Color got = G::ColorFromList(Parse(std::string("c ") + c.list + "\n")["c"].l());
    EXPECT_FLOAT_EQ(got.r, c.color.r) << c.list;
    EXPECT_FLOAT_EQ(got.g, c.color.g) << c.list;
    EXPECT_FLOAT_EQ(got.b, c.color.b) << c.list;
    EXPECT_FLOAT_EQ(got.a, c.color.a) << c.list;
  }
  EXPECT_THROW(G::ColorFromList(Parse("c [1.0, 0, 0]\n")["c"].l()), DataError);  // mixed kinds
  EXPECT_THROW(G::ColorFromList(Parse("c [1, 0]\n")["c"].l()), DataError);
}

TEST(GenericFunctionsTest, TimeAsMinutesAndSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Fractions are cut off, not rounded: 75.9 becomes 75 whole seconds, or 1:15. The result is held
  // between 0:00 and 9:59, so there is one digit for minutes at most and negative times show as
  // zero.
  for (const Case& c : {Case{0, "0:00"}, Case{5, "0:05"}, Case{59.99, "0:59"}, Case{75.9, "1:15"}, Case{599.9, "9:59"},
                        Case{600.0, "9:59"}, Case{3600, "9:59"}, Case{-3, "0:00"}}) {
    EXPECT_EQ(G::ConvertTimeToStringMSS(c.seconds), c.text) << c.seconds;
  }
  // The argument's type chooses the unit: a double is seconds and an int is milliseconds. Passing
  // the int 75900 gives 75 seconds and 1:15, so changing a caller's variable from one type to the
  // other changes the time shown.
  struct MsCase {
    int milliseconds;
    const char* text;
  };
  for (const MsCase& c : {MsCase{999, "0:00"}, MsCase{60000, "1:00"}, MsCase{75900, "1:15"}, MsCase{599999, "9:59"},
                          MsCase{600000, "9:59"}}) {
    EXPECT_EQ(G::ConvertTimeToStringMSS(c.milliseconds), c.text) << c.milliseconds;
  }
}

TEST(GenericFunctionsTest, ThousandsSeparators) {
  struct Case {
    int value;
    const char* separator;
    const char* text;
  };
  // Digits are grouped in threes from the right and the sign stays outside the groups, so -1234
  // gives -1,234. The last case is the smallest int, written as a subtraction because 2147483648
  // does not fit an int; its positive counterpart does not fit either, so simply negating the
  // value would overflow.
  for (const Case& c :
       {Case{0, ",", "0"}, Case{999, ",", "999"}, Case{1000, ",", "1,000"}, Case{100000, ",", "100,000"},
        Case{1234567, ",", "1,234,567"}, Case{1234567, ". ", "1. 234. 567"}, Case{-1234, ",", "-1,234"},
        Case{-2147483647 - 1, ",", "-2,147,483,648"}}) {
    EXPECT_EQ(G::AddSeparatorInInt(c.value, c.separator), c.text) << c.value;
  }
}

// ---- objects ----------------------------------------------------------------------------------

class ObjectTest : public ::testing::Test {
 protected:
  // engine_ is a member and so already exists when this resets the core state. The test framework
  // builds a new fixture for each test, which gives every test its own empty scene.
  void SetUp() override { testing::FreshCoreState(); }
  eng::GameObject& Make(const char* name, eng::GameObject* parent = nullptr) {
    return engine_.CreateObject(name, parent ? &parent->transform() : nullptr);
  }
  eng::Engine engine_;
};

TEST_F(ObjectTest, FindChildSearchesLaterChildrenAndDeeperObjectsFirst) {
  eng::GameObject& root = Make("Root");
  eng::GameObject& a = Make("A", &root);
  eng::GameObject& nearX = Make("X", &a);
  eng::GameObject& b = Make("X", &root);
  // Both A's child and Root's second child are called X. Children are searched from the last to
  // the first, so the later branch wins although A comes first.
  EXPECT_EQ(G::FindChild(&root, "X"), &b);
  // Now the match at b has another X two levels below it. The search goes down before it looks at
  // the object itself, so the deeper one is returned.
  eng::GameObject& deep = Make("X", &Make("Y", &b));
  EXPECT_EQ(G::FindChild(&root, "X"), &deep);
  EXPECT_EQ(G::FindChild(&a, "X"), &nearX);
  EXPECT_EQ(G::FindChild(&root, ""), nullptr);
  EXPECT_EQ(G::FindChild(nullptr, "X"), nullptr);
  EXPECT_EQ(G::FindChild(&root, "Root"), nullptr);  // descendants only
  // The simple form looks at direct children only: it finds b but not Y, which hangs one level
  // further down.
  EXPECT_EQ(G::FindChildSimple(&root, "X"), &b);
  EXPECT_EQ(G::FindChildSimple(&root, "Y"), nullptr);
  nearX.SetTag("Spine");
  EXPECT_EQ(G::FindChildWithTag(&root, "Spine"), &nearX);
}

TEST_F(ObjectTest, ParentBelowIsTheFirstColliderUnderThePointSkippingIgnoredLayers) {
  eng::RegisterPhysicsTypes(eng::TypeRegistry::Get());
  // Has to come before EnablePhysics(), as it checks that a query without a physics world returns
  // null.
  EXPECT_EQ(G::GetParentBelow({0, 1, 0}), nullptr);  // no physics yet
  eng::EnablePhysics(engine_);
  eng::GameObject& street = Make("Street");
  street.AddComponent<eng::BoxCollider>();
  street.transform().SetLocalScale({10, 1, 10});  // top at y = 0.5
  eng::GameObject& glass = Make("Glass");
  glass.AddComponent<eng::BoxCollider>();
  glass.transform().SetPosition({0, 3, 0});
  glass.SetLayer(eng::Layers::NameToLayer("IgnoreRays"));
  engine_.RunFrame(0.02);
  struct Case {
    eng::Vector3 from;
    eng::Transform* expected;
  } cases[] = {
      {{0, 10, 0}, &street.transform()},     // through the ignored pane
      {{0, 0.45f, 0}, &street.transform()},  // just under the top: the ray starts 0.1 higher
      {{20, 10, 0}, nullptr},                // nothing below
      {{0, 150, 0}, nullptr},                // more than 100 units up
  };
  // The ray starts 0.1 above the given point. From 0.45 that is 0.55, just over the street's top
  // at 0.5, so it still hits. From 150 the top is 149.6 below the start, beyond the ray's reach.
  for (const Case& c : cases) EXPECT_EQ(G::GetParentBelow(c.from), c.expected) << c.from.y;
}

TEST_F(ObjectTest, TopParentInLayer) {
  eng::GameObject& top = Make("Top");
  eng::GameObject& middle = Make("Middle", &top);
  eng::GameObject& leaf = Make("Leaf", &middle);
  top.SetLayerRecursively(15);
  // The climb goes on while the next parent is on the given layer, and an object without such a
  // parent is its own answer. That is why the same call on top returns top.
  EXPECT_EQ(G::FindTopParentInCurrentLayer(&leaf, 15), &top);
  EXPECT_EQ(G::FindTopParentInCurrentLayer(&top, 15), &top);
  middle.SetLayer(14);
  // Top is still on layer 15, but the climb stops at the first parent that is not and does not
  // look beyond it.
  EXPECT_EQ(G::FindTopParentInCurrentLayer(&leaf, 15), &leaf);  // the parent is on another layer
  // At most 15 climbs.
  eng::GameObject* chain = &top;
  for (int i = 0; i < 20; ++i) chain = &Make("Link", chain);
  // Puts every link on one layer, so that only the limit on climbs can end the search. Starting 20
  // levels below Top, 15 climbs leave it 5 levels below.
  ObjectExtensions::SetLayerRecursively(top, 3);
  eng::GameObject* reached = G::FindTopParentInCurrentLayer(chain, 3);
  int below = 0;
  // Counts the parents above the object reached, which is its depth below Top.
  for (eng::Transform* t = &reached->transform(); t->parent(); t = t->parent()) ++below;
  EXPECT_EQ(below, 20 - 15);  // the chain hangs 20 deep below Top
}

TEST_F(ObjectTest, UnparentChildrenKeepsWorldPlacement) {
  eng::GameObject& root = Make("Root");
  root.transform().SetPosition({10, 0, 0});
  eng::GameObject& child = Make("Child", &root);
  child.transform().SetLocalPosition({0, 1, 0});
  eng::GameObject& grandchild = Make("Grandchild", &child);
  eng::GameObject& hidden = Make("Hidden", &root);
  hidden.SetActive(false);
  // The result lists the active objects, the root itself first and each parent before its child.
  // The inactive one is neither listed nor detached.
  auto detached = ObjectExtensions::UnparentChildren(root);
  EXPECT_EQ(detached, (std::vector<eng::GameObject*>{&root, &child, &grandchild}));
  EXPECT_EQ(child.transform().parent(), nullptr);
  EXPECT_EQ(grandchild.transform().parent(), nullptr);
  EXPECT_EQ(hidden.transform().parent(), &root.transform());
  // The root at x = 10 and the local offset of y = 1 add up to (10, 1, 0), which the child must
  // keep once it has no parent.
  EXPECT_EQ(child.transform().position(), eng::Vector3(10, 1, 0));
  // Without mesh renderers nothing carries a mesh.
  EXPECT_TRUE(ObjectExtensions::UnparentChildren(Make("Other"), true).empty());
}

TEST_F(ObjectTest, ResetToParentSitsExactlyOnTheParent) {
  eng::GameObject& parent = Make("Parent");
  parent.transform().SetPosition({1, 2, 3});
  parent.transform().SetEulerAngles({0, 90, 0});
  eng::GameObject& t = Make("T");
  // The starting place and scale are far from the expected ones, so leaving either untouched would
  // fail. The parent is turned as well, and the world position is therefore compared with a small
  // tolerance.
  t.transform().SetPosition({9, 9, 9});
  t.transform().SetLocalScale({2, 2, 2});
  TransformExtensions::ResetToParent(t.transform(), &parent.transform());
  EXPECT_EQ(t.transform().parent(), &parent.transform());
  EXPECT_EQ(t.transform().localPosition(), eng::Vector3::Zero());
  EXPECT_EQ(t.transform().localScale(), eng::Vector3::One());
  EXPECT_LT((t.transform().position() - eng::Vector3(1, 2, 3)).Magnitude(), 1e-5f);
}

TEST_F(ObjectTest, InViewMeansInFrontOfTheActiveCameraAndInsideTheScreen) {
  eng::RegisterRenderTypes(eng::TypeRegistry::Get());
  eng::GameObject& holder = Make("Camera");
  holder.transform().SetPosition({5, 2, -3});
  holder.transform().SetEulerAngles({0, 30, 0});
  eng::Camera& camera = holder.AddComponent<eng::Camera>();
  eng::GameObject& thing = Make("Thing");
  // Points given where the camera sees them: viewport x and y (0..1 across the screen), z the
  // distance in front.
  struct Case {
    const char* name;
    eng::Vector3 viewport;
    bool inView;
  };
  // The edge cases lie 0.001 of the screen on either side of each border. The case straight behind
  // the camera has x and y within the screen, so those two alone cannot decide; the distance must
  // be positive too.
  const Case cases[] = {
      {"in front", {0.5f, 0.5f, 10}, true},
      {"far in front", {0.3f, 0.7f, 900}, true},
      {"just inside the left edge", {0.001f, 0.5f, 10}, true},
      {"just inside the right edge", {0.999f, 0.5f, 10}, true},
      {"just inside the bottom edge", {0.5f, 0.001f, 10}, true},
      {"just inside the top edge", {0.5f, 0.999f, 10}, true},
      {"just inside a corner", {0.999f, 0.001f, 10}, true},
      {"past the left edge", {-0.001f, 0.5f, 10}, false},
      {"past the right edge", {1.001f, 0.5f, 10}, false},
      {"below the bottom edge", {0.5f, -0.001f, 10}, false},
      {"above the top edge", {0.5f, 1.001f, 10}, false},
      {"off to the side", {3.0f, 0.5f, 10}, false},
      {"behind", {0.5f, 0.5f, -10}, false},
      {"behind and off to the side", {1.5f, -0.5f, -10}, false},
  };
  // The function refers to a camera that lives only as long as this test, while activeCamera is
  // static. It is cleared again at the end so that no later test calls it.
  ObjectExtensions::activeCamera = [&camera] { return &camera; };
  for (const Case& c : cases) {
    thing.transform().SetPosition(camera.ViewportToWorldPoint(c.viewport));
    EXPECT_EQ(ObjectExtensions::IsInView(thing), c.inView) << c.name;
  }
  // Here the distance in front is 0, which does not count as in front.
  thing.transform().SetPosition(holder.transform().position());
  EXPECT_FALSE(ObjectExtensions::IsInView(thing)) << "at the camera itself";

  thing.transform().SetPosition(camera.ViewportToWorldPoint({0.5f, 0.5f, 10}));
  ObjectExtensions::activeCamera = [] { return nullptr; };
  EXPECT_FALSE(ObjectExtensions::IsInView(thing)) << "without an active camera";
  ObjectExtensions::activeCamera = nullptr;
  EXPECT_FALSE(ObjectExtensions::IsInView(thing)) << "before any camera manager";
}

// ---- main-thread queue ------------------------------------------------------------------------

class MainThreadQueueTest : public ObjectTest {
 protected:
  // The queue is static and outlives the fixture, so actions left by an earlier test would
  // otherwise run in this one.
  void SetUp() override {
    ObjectTest::SetUp();
    MainThreadQueue::Clear();
  }
  // Queued actions refer to local variables of the test that added them; any still waiting must be
  // dropped before they can run without those variables.
  void TearDown() override { MainThreadQueue::Clear(); }
  void Frame() { engine_.RunFrame(1.0 / 60.0); }
};

TEST_F(MainThreadQueueTest, RunsOneActionPerFrameOldestFirstKeepingEarlyWork) {
  std::vector<int> ran;
  MainThreadQueue::Enqueue([&] { ran.push_back(1); });  // before any queue object exists
  Make("Queue").AddComponent<MainThreadQueue>();
  MainThreadQueue::Enqueue([&] { ran.push_back(2); });
  MainThreadQueue::Enqueue([&] { ran.push_back(3); });
  // Three actions are waiting, yet one frame runs only the first, which was queued before the
  // component existed. Two more frames finish the rest, and a fourth finds nothing to do.
  Frame();
  EXPECT_EQ(ran, (std::vector<int>{1}));
  Frame();
  Frame();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  Frame();
  EXPECT_EQ(ran.size(), 3u);
}

TEST_F(MainThreadQueueTest, OneQueueObjectOnly) {
  auto& first = Make("Queue").AddComponent<MainThreadQueue>();
  Make("Queue2").AddComponent<MainThreadQueue>();
  // The checks come after a frame, by which time the later queue has been removed together with
  // its whole object, while the first stays as the instance.
  Frame();
  EXPECT_EQ(MainThreadQueue::instance.get(), &first);
  EXPECT_EQ(engine_.FindObjectsOfType<MainThreadQueue>().size(), 1u);
  EXPECT_EQ(engine_.Find("Queue2"), nullptr);
}

TEST_F(MainThreadQueueTest, EnqueueFromManyThreadsLosesNothing) {
  Make("Queue").AddComponent<MainThreadQueue>();
  constexpr int kThreads = 4;
  constexpr int kEach = 250;
  std::atomic<int> ran{0};
  std::vector<int> order;  // touched on the main thread only
  // The threads wait on this flag so that they start adding together, even though they are created
  // one after another.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i)
        MainThreadQueue::Enqueue([&, t, i] {
          ++ran;
          // Packs thread and action number into one value: action 7 of thread 2 is 2 * 250 + 7 =
          // 507. The check at the end gets them back by division and remainder.
          order.push_back(t * kEach + i);
        });
    });
  }
  go = true;
  // The main loop runs while the threads are still adding.
  int frames = 0;
  // With one action per frame, 1000 actions need at least 1000 frames. The limit of 10,000 turns a
  // lost action into a failed check instead of an endless loop.
  while (ran < kThreads * kEach && frames < 10 * kThreads * kEach) {
    Frame();
    ++frames;
  }
  // Joining first means nothing can be added any more, so an empty queue after the last frames
  // really is the end.
  for (auto& thread : threads) thread.join();
  while (MainThreadQueue::Pending() > 0) Frame();
  EXPECT_EQ(ran.load(), kThreads * kEach);
  // Each thread's actions ran in the order that thread enqueued them.
  std::vector<int> last(kThreads, -1);
  // Each thread's last number starts at -1, so its action 0 passes. The comparison is strict,
  // which also catches an action that ran twice.
  for (int id : order) {
    EXPECT_GT(id % kEach, last[static_cast<size_t>(id / kEach)]);
    last[static_cast<size_t>(id / kEach)] = id % kEach;
  }
}

}  // namespace
}  // namespace tolvar
