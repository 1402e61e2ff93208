// Props becoming destructibles at level set-up: the data entry picked by the name up to "_", the
// type and the exclusion pattern, the walk over a group's descendants, the component class, and data
// that is missing or broken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/destructibles/DestructibleFixture.h"
#include "platform/base/Log.h"

namespace tolvar {
namespace {

using DestructibleManagerTest = DestructibleWorld;

TEST_F(DestructibleManagerTest, TheNameUpToTheFirstUnderscorePicksTheDataEntry) {
  struct Case {
    const char* name;
    const char* type;
    const char* exclude;
    const char* key;  // nullptr: skipped
  };
  const Case cases[] = {
      {"Crate_12", "Dynamic", "None", "Crate"},
      {"Crate", "Dynamic", "None", "Crate"},                          // no "_": the whole name
      {"ExplosiveBarrel_3_b", "Dynamic", "None", "ExplosiveBarrel"},  // up to the first "_"
      {"CrateStack_1", "Dynamic", "None", "Default"},                 // the base must match whole
      {"Tower_1", "Building", "None", "Building"},                    // the type when the base is not there
      {"Crate_2", "Building", "None", "Crate"},                       // the base before the type
      {"Tower_1", "Dynamic", "None", "Default"},                      // "Dynamic" is never a key
      {"Tower_1", "Lamp", "None", "Default"},                         // a type without an entry
      {"StreetSign_1", "Dynamic", "Street", nullptr},                 // excluded: it would only be a Default
      {"Crate_Street", "Dynamic", "Street", "Crate"},                 // a kind of its own is kept
      {"Post_1", "Dynamic", "Street", "Default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " as " + c.type);
    Destructible* d = DestructibleManager::AddDestructible(Prop(c.name), c.type, c.exclude);
    if (!c.key) {
      EXPECT_EQ(d, nullptr);
      continue;
    }
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->destructible, c.key);
    EXPECT_EQ(d->destructibleData.type, c.key);
  }
}

TEST_F(DestructibleManagerTest, TheEntryFillsTheDataAndTheRegistrationSetsTheRest) {
  Destructible* crate = DestructibleManager::AddDestructible(Prop("Crate_1"), "Dynamic", "None", "Destructible", true);
  ASSERT_NE(crate, nullptr);
  const DestructibleData& d = crate->destructibleData;
  EXPECT_FLOAT_EQ(d.health, 30);
  EXPECT_EQ(d.score, 15);
  EXPECT_EQ(d.impact, "WoodHit");
  EXPECT_EQ(d.pickUps, (std::vector<std::string>{"CashSmall", "HealthSmall"}));
  EXPECT_EQ(d.debris, "CrateDebris");
  EXPECT_EQ(d.debrisCount, 5);
  EXPECT_TRUE(d.reParent);
  EXPECT_FALSE(d.destroyed);
  EXPECT_EQ(crate->gameObject().layer(), Layer("Destructibles"));
  // What the entry leaves out keeps the record's own defaults.
  const Destructible* building = DestructibleManager::AddDestructible(Prop("Tower_1"), "Building");
  ASSERT_NE(building, nullptr);
  EXPECT_FLOAT_EQ(building->destructibleData.lifetime, 3);
  EXPECT_EQ(building->destructibleData.impact, "Default");
  EXPECT_EQ(building->destructibleData.areaDamage, "Large");
}

TEST_F(DestructibleManagerTest, BuildingsGetTheirOwnClassOnlyWhenNamedSoAndUnknownClassesFallBack) {
  const struct {
    const char* name;
    const char* type;
    const char* component;
    const char* expected;
  } cases[] = {
      {"Building_1", "Building", "DestructibleBuilding", "DestructibleBuilding"},
      {"Tower_1", "Building", "DestructibleBuilding", "Destructible"},  // not named a building
      {"Crate_1", "Dynamic", "DestructibleBuilding", "DestructibleBuilding"},
      {"Crate_2", "Dynamic", "NoSuchClass", "Destructible"},
      {"Crate_3", "Dynamic", "Rigidbody", "Destructible"},  // a component, but no destructible
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::LogCapture log;
    Destructible* d = DestructibleManager::AddDestructible(Prop(c.name), c.type, "None", c.component);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->className(), c.expected);
    EXPECT_EQ(log.Contains("no destructible class"), std::string(c.expected) == "Destructible" &&
                                                         std::string(c.component) != "Destructible" &&
                                                         std::string(c.name) != "Tower_1");
  }
}

TEST_F(DestructibleManagerTest, EveryDescendantWithAMeshRendererOfTheGroupIsRegistered) {
  eng::GameObject& misc = engine_.CreateObject("Misc");
  misc.AddComponent<eng::MeshRenderer>();  // the group itself is not a prop
  Prop("Crate_1", {0, 0.5f, 0}, &misc);
  eng::GameObject& row = engine_.CreateObject("Row");  // no renderer: a folder, walked through
  row.transform().SetParent(&misc.transform(), true);
  eng::GameObject& barrel = Prop("ExplosiveBarrel_1", {2, 0.5f, 0}, &row);
  Prop("ExplosiveBarrel_2", {3, 0.5f, 0}, &barrel);  // below another prop
  eng::GameObject& marker = engine_.CreateObject("Marker_1");
  marker.AddComponent<eng::BoxCollider>();  // a collider but nothing drawn
  marker.transform().SetParent(&misc.transform(), true);

  EXPECT_EQ(DestructibleManager::AddDestructiblesFromChildren(&misc, "Dynamic", "None", "Destructible", true), 3);
  EXPECT_EQ(misc.GetComponent<Destructible>(), nullptr);
  EXPECT_EQ(row.GetComponent<Destructible>(), nullptr);
  EXPECT_EQ(marker.GetComponent<Destructible>(), nullptr);
  std::vector<std::string> kinds;
  for (Destructible* d : misc.GetComponentsInChildren<Destructible>()) kinds.push_back(d->destructible);
  EXPECT_EQ(kinds, (std::vector<std::string>{"Crate", "ExplosiveBarrel", "ExplosiveBarrel"}));

  EXPECT_EQ(DestructibleManager::AddDestructiblesFromChildren(nullptr), 0) << "a level without the group";
}

TEST_F(DestructibleManagerTest, NothingIsRegisteredWhenDestructiblesAreSwitchedOff) {
  GameData::createDestructibles = false;
  eng::GameObject& street = engine_.CreateObject("Street");
  eng::GameObject& crate = Prop("Crate_1", {0, 0.5f, 0}, &street);
  crate.SetLayer(Layer("Destructibles"));  // as the city places it
  EXPECT_EQ(DestructibleManager::AddDestructiblesFromChildren(&street), 0);
  EXPECT_EQ(DestructibleManager::AddDestructible(crate), nullptr);
  EXPECT_EQ(crate.GetComponent<Destructible>(), nullptr);
  // A shot on it then does nothing at all (nothing there takes damage, and it is no wall).
  ProjectileManager::ProjectileDamage(Shot(50), HitOn(crate));
  EXPECT_TRUE(impacts_.empty());
}

TEST_F(DestructibleManagerTest, MissingOrBrokenDataIsLoggedNamingTheEntryAndTheRestGoesOn) {
  eng::GameObject& misc = engine_.CreateObject("Misc");
  Prop("Broken_1", {0, 0.5f, 0}, &misc);
  Prop("Crate_1", {2, 0.5f, 0}, &misc);
  {
    eng::LogCapture log;
    EXPECT_EQ(DestructibleManager::AddDestructiblesFromChildren(&misc), 1);
    EXPECT_TRUE(log.Contains("Broken_1: Shared \"Destructibles\" → \"Broken\""))
        << ::testing::PrintToString(log.Messages());
  }

  // Without a Default entry, a prop of no kind of its own says that Default is missing.
  Data::Shared = Dictionary{};
  TextLoader::LoadText("Destructibles_Begin\n  Crate [#health: 5.0]\nDestructibles_End\n", Data::Shared);
  {
    eng::LogCapture log;
    EXPECT_EQ(DestructibleManager::AddDestructible(Prop("Lamp_1")), nullptr);
    EXPECT_TRUE(log.Contains("Lamp_1: Shared \"Destructibles\" → \"Default\": no entry \"Default\""))
        << ::testing::PrintToString(log.Messages());
  }
  // Without the section at all.
  Data::Shared = Dictionary{};
  {
    eng::LogCapture log;
    EXPECT_EQ(DestructibleManager::AddDestructible(Prop("Crate_9")), nullptr);
    EXPECT_TRUE(log.Contains("Shared \"Destructibles\" → \"Default\": the section is missing"))
        << ::testing::PrintToString(log.Messages());
  }
}

TEST_F(DestructibleManagerTest, InitializeKeepsTheLevelsDebrisHolderOrMakesOne) {
  eng::GameObject* made = DestructibleManager::debrisHolder();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "Debris");
  DestructibleManager::Initialize();
  EXPECT_EQ(DestructibleManager::debrisHolder(), made) << "the one there is kept";
  DestructibleManager::destructiblesBroken = 4;
  DestructibleManager::Initialize();
  EXPECT_EQ(DestructibleManager::destructiblesBroken, 0) << "a new level counts afresh";
}

}  // namespace
}  // namespace tolvar
