// Pick-ups: what each kind gives the player, placing on the ground and falling there, facing the
// camera, the magnet's pull, being collected once, expiring, dropping lists of kinds, and data that
// lacks a kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "PickUpFixture.h"
#include "combat/destructibles/DestructibleManager.h"
#include "platform/base/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Layers.h"

namespace tolvar::testing {
namespace {

// ---- what a collected kind gives ------------------------------------------------------------------

struct RewardCase {
  const char* kind;
  float healthBefore;
  float healthAfter;
  const char* told;  // the name the HUD is told, "" for the kind itself
};

TEST_F(PickUpFixture, EachKindGivesItsHealthAndTellsTheHud) {
  const RewardCase cases[] = {
      {"HealthSmall", 95, 100, ""},  // not 105
      {"HealthSmall", 50, 60, ""},   {"HealthBig", 20, 100, ""}, {"CashSmall", 40, 40, ""},
      {"CashBriefcase", 40, 40, ""}, {"Diamond", 40, 40, ""},    {"Explosive", 40, 40, ""},
      {"HiddenPackage", 40, 40, ""}, {"ColdOne", 40, 40, ""},    {"Score", 40, 40, ""},
  };
  Tolvar& hero = Hero();
  for (const RewardCase& c : cases) {
    SCOPED_TRACE(c.kind);
    hero.characterData.health = c.healthBefore;
    told.clear();
    PickUpData data;
    ASSERT_TRUE(PickUpManager::ReadData(c.kind, data));
    PickUpManager::PickUpReward(c.kind, data);
    EXPECT_FLOAT_EQ(hero.characterData.health, c.healthAfter);
    EXPECT_FLOAT_EQ(hero.characterData.healthAsPercentage, c.healthAfter / hero.characterData.maxHealth);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, *c.told ? c.told : c.kind);
    EXPECT_EQ(told[0].second, data.value);
  }
  EXPECT_TRUE(hero.gadgets.empty());
  EXPECT_EQ(hero.amountOfWeapons, 1);
}

TEST_F(PickUpFixture, AWeaponPickUpNeverGivesThePistolAndAnOwnedOneAddsAMagazine) {
  Tolvar& hero = Hero();
  PickUpData data;
  ASSERT_TRUE(PickUpManager::ReadData("Weapon", data));
  std::set<std::string> given;
  for (int i = 0; i < 60; ++i) {
    told.clear();
    PickUpManager::PickUpReward("Weapon", data);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].first, "DesertEagle");
    EXPECT_NE(hero.SlotOf(*WeaponManager::ParseWeapon(told[0].first)), 0);
    given.insert(told[0].first);
  }
  EXPECT_EQ(given, (std::set<std::string>{"Remington", "AK47", "Rpg"}));
  EXPECT_EQ(hero.amountOfWeapons, 4);
  EXPECT_EQ(PickUpManager::collected["Weapon"], 60) << "counted by the kind picked up";
}

TEST_F(PickUpFixture, AGadgetPickUpGivesAGadgetNotOwnedAndABonusOnceAllAreOwned) {
  Tolvar& hero = Hero();
  PickUpData data;
  ASSERT_TRUE(PickUpManager::ReadData("Gadget", data));
  std::set<std::string> given;
  for (size_t i = 0; i < GadgetManager::kGadgetNames.size(); ++i) {
    told.clear();
    PickUpManager::PickUpReward("Gadget", data);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(given.insert(told[0].first).second) << told[0].first << " given twice";
    EXPECT_TRUE(GadgetManager::GadgetOwned(told[0].first)) << told[0].first;
  }
  EXPECT_EQ(hero.gadgets.size(), 5u);
  told.clear();
  PickUpManager::PickUpReward("Gadget", data);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].first, "GadgetBonus");
  EXPECT_EQ(hero.gadgets.size(), 5u) << "nothing more given";
}

TEST_F(PickUpFixture, AGadgetLaidOutByNameGivesThatGadget) {
  Tolvar& hero = Hero();
  for (std::string_view name : GadgetManager::kGadgetNames) {
    const std::string kind(name);
    PickUpData data;
    ASSERT_TRUE(PickUpManager::ReadData(kind, data)) << kind;
    PickUpManager::PickUpReward(kind, data);
    EXPECT_TRUE(GadgetManager::GadgetOwned(kind)) << kind;
  }
  EXPECT_EQ(hero.gadgets.size(), 5u);
}

TEST_F(PickUpFixture, ASkinPickUpDressesTheHero) {
  Tolvar& hero = Hero();
  eng::Renderer* first = hero.gameObject().GetComponentInChildren<eng::Renderer>(true);
  ASSERT_NE(first, nullptr);
  const auto before = first->material().texture;
  PickUpData data;
  ASSERT_TRUE(PickUpManager::ReadData("SkinBruce", data));
  PickUpManager::PickUpReward("SkinBruce", data);
  ASSERT_NE(first->material().texture, nullptr);
  EXPECT_NE(first->material().texture, before);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].first, "SkinBruce");
}

// ---- placing and falling --------------------------------------------------------------------------

TEST_F(PickUpFixture, APickUpLandsOnTheGroundBelowWhereItIsMadeOrFallsThere) {
  Hero();
  // A crate 1 m high at (20, 0, 20).
  eng::GameObject& crate = engine_->CreateObject("Crate");
  crate.transform().SetPosition({20, 0.5f, 20});
  crate.AddComponent<eng::BoxCollider>().SetSize({2, 1, 2});
  eng::GameObject* placed = PickUpManager::AddPickUp("CashSmall", {20, 3, 20});
  ASSERT_NE(placed, nullptr);
  PickUp* pickUp = Component(placed);
  ASSERT_NE(pickUp, nullptr);
  EXPECT_EQ(pickUp->pickUp, "CashSmall");
  EXPECT_TRUE(pickUp->pickUpActive);
  EXPECT_FALSE(pickUp->fallingPickup);
  const float lift = std::sqrt(pickUp->radius / 2.5f) + 0.02f;
  EXPECT_NEAR(placed->transform().position().y, 1 + lift, 1e-3f) << "on the crate below";

  eng::GameObject* low = PickUpManager::AddPickUp("CashSmall", {-20, 0.2f, 20});
  ASSERT_NE(low, nullptr);
  EXPECT_NEAR(low->transform().position().y, lift, 1e-3f) << "on the floor";

  eng::GameObject* buried = PickUpManager::AddPickUp("CashSmall", {-20, -3, -20});
  ASSERT_NE(buried, nullptr);
  EXPECT_NEAR(buried->transform().position().y, -3 + lift, 1e-3f) << "no ground below: where it was made";

  eng::GameObject* dropped = PickUpManager::AddPickUp("Gold", {20, 6, -20}, true);
  ASSERT_NE(dropped, nullptr);
  PickUp* falling = Component(dropped);
  EXPECT_TRUE(falling->fallingPickup);
  EXPECT_NEAR(dropped->transform().position().y, 6, 1e-4f) << "it starts where it was made";
  const float landing = falling->targetPosition.y;
  EXPECT_NEAR(landing, std::sqrt(falling->radius / 2.5f) + 0.02f, 1e-3f);
  float previous = 6;
  int frames = 0;
  while (falling->fallingPickup && frames < 300) {
    Frames(1);
    ++frames;
    const eng::Vector3 p = dropped->transform().position();
    EXPECT_LE(p.y, previous + 1e-5f);
    EXPECT_NEAR(p.x, 20, 1e-3f) << "straight down, whatever way it faces";
    EXPECT_NEAR(p.z, -20, 1e-3f);
    previous = p.y;
  }
  EXPECT_FALSE(falling->fallingPickup);
  EXPECT_NEAR(dropped->transform().position().y, landing, 1e-5f);
  EXPECT_LT(frames, 60) << "a 6 m drop at up to 20 m/s takes well under a second";
}

TEST_F(PickUpFixture, APickUpTurnsToFaceTheCamera) {
  Hero();
  eng::GameObject* placed = PickUpManager::AddPickUp("Ruby", {10, 0, 10});
  ASSERT_NE(placed, nullptr);
  Frames(1);
  const eng::Vector3 toCamera = (camera_->transform().position() - placed->transform().position()).Normalized();
  EXPECT_GT(eng::Vector3::Dot(placed->transform().forward(), toCamera), 0.999f);
  EXPECT_EQ(placed->layer(), eng::Layers::NameToLayer("PickUps"));
}

// ---- collecting -----------------------------------------------------------------------------------

TEST_F(PickUpFixture, APickUpWithinReachIsCollectedOnceAndGoes) {
  Tolvar& hero = Hero();
  hero.characterData.health = 30;
  eng::GameObject* placed = PickUpManager::AddPickUp("HealthBig", {0, 0, 0.5f});
  ASSERT_NE(placed, nullptr);
  eng::GameObject* far = PickUpManager::AddPickUp("CashBig", {0, 0, 8});
  Frames(1);
  EXPECT_FLOAT_EQ(hero.characterData.health, hero.characterData.maxHealth);
  EXPECT_FALSE(Alive(placed));
  EXPECT_TRUE(Alive(far)) << "out of reach";
  Frames(5);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].first, "HealthBig");
  EXPECT_EQ(PickUpManager::collected["HealthBig"], 1);
  EXPECT_EQ(engine_->Find("PickUpHealthBig"), nullptr) << "destroyed";
  EXPECT_EQ(PickUpManager::pickUps.size(), 1u);
}

TEST_F(PickUpFixture, ThePlayerInAVehicleCollectsByTheVehiclesDistance) {
  Tolvar& hero = Hero();
  eng::GameObject& car = engine_->CreateObject("Car");
  car.transform().SetPosition({30, 0, 30});
  // Getting in: the vehicle in reach is the one driven, and it hides the hero.
  hero.vehicleData.isInVehicle = true;
  hero.vehicleData.vehicle = &car;
  hero.gameObject().SetActive(false);
  eng::GameObject* nearHero = PickUpManager::AddPickUp("CashSmall", {0, 0, 0.5f});
  eng::GameObject* nearCar = PickUpManager::AddPickUp("CashMedium", {30, 0, 30.5f});
  Frames(1);
  EXPECT_TRUE(Alive(nearHero)) << "the hero sits in the car";
  EXPECT_FALSE(Alive(nearCar));
  EXPECT_EQ(PickUpManager::collected["CashMedium"], 1);
}

struct MagnetCase {
  float distance;
  bool collected;
};

TEST_F(PickUpFixture, TheMagnetDrawsInWhatIsWithin50UnitsInASecond) {
  const MagnetCase cases[] = {{49, true}, {20, true}, {51, false}};
  Hero();
  PickUpManager::pickUpMagnetActive = true;
  for (const MagnetCase& c : cases) {
    SCOPED_TRACE(c.distance);
    PickUpManager::collected.clear();
    eng::GameObject* placed = PickUpManager::AddPickUp("Silver", {c.distance, 0, 0});
    ASSERT_NE(placed, nullptr);
    int frames = 0;
    while (Alive(placed) && frames < 120) {
      Frames(1);
      ++frames;
    }
    EXPECT_EQ(PickUpManager::collected["Silver"], c.collected ? 1 : 0);
    if (c.collected) {
      EXPECT_LE(frames, 61) << "one second of pull at most";
    } else {
      EXPECT_NEAR(placed->transform().position().x, c.distance, 1e-3f) << "not pulled at all";
      Component(placed)->DestroyPickup(false);
    }
  }
}

TEST_F(PickUpFixture, APickUpLeftLyingGoesWhenItsLifetimeEndsWithNoReward) {
  Hero();
  eng::GameObject* placed = PickUpManager::AddPickUp("CashSmall", {10, 0, 10});
  ASSERT_NE(placed, nullptr);
  EXPECT_GT(Component(placed)->pickUpData.lifeTime, 0) << "cash lies for a while only";
  Component(placed)->pickUpData.lifeTime = 0.1f;
  Frames(10);
  EXPECT_FALSE(Alive(placed));
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(PickUpManager::collected.empty());
}

TEST_F(PickUpFixture, ARubyCountsAsATreasureCollectedOrExpiredAndNothingElseDoes) {
  int treasures = 0;
  PickUpManager::treasureCollected = [&] { ++treasures; };
  Hero();
  eng::GameObject* near = PickUpManager::AddPickUp("Ruby", {0, 0, 0.5f});
  eng::GameObject* gold = PickUpManager::AddPickUp("Gold", {0, 0, -0.5f});
  eng::GameObject* lying = PickUpManager::AddPickUp("Ruby", {12, 0, 12});
  ASSERT_NE(near, nullptr);
  ASSERT_NE(gold, nullptr);
  ASSERT_NE(lying, nullptr);
  Frames(1);
  EXPECT_EQ(treasures, 1) << "the ruby within reach; the gold is no treasure";
  Component(lying)->pickUpData.lifeTime = 0.1f;
  Frames(10);
  EXPECT_FALSE(Alive(lying));
  EXPECT_EQ(treasures, 2) << "an expired ruby still counts";
  PickUpManager::treasureCollected = nullptr;
}

TEST_F(PickUpFixture, NothingIsCollectedWhileThereIsNoHero) {
  eng::GameObject* placed = PickUpManager::AddPickUp("Gold", {0, 0, 0});
  ASSERT_NE(placed, nullptr);
  Frames(3);
  EXPECT_TRUE(Alive(placed));
  EXPECT_TRUE(told.empty());
}

TEST_F(PickUpFixture, APausedGameLeavesPickUpsAlone) {
  Hero();
  eng::GameObject* placed = PickUpManager::AddPickUp("Gold", {0, 0, 0.5f});
  Data::pause = true;
  Frames(3);
  EXPECT_TRUE(Alive(placed));
  Data::pause = false;
  Frames(1);
  EXPECT_FALSE(Alive(placed));
}

// ---- dropping lists -------------------------------------------------------------------------------

struct DropCase {
  std::vector<std::string> kinds;
  size_t made;
};

TEST_F(PickUpFixture, AListOfKindsDropsEachOrOneAtRandom) {
  const DropCase cases[] = {
      {{"Random", "CashSmall", "Gold"}, 1},
      {{"CashSmall"}, 1},
      {{"CashSmall", "Gold", "Ruby"}, 3},
      {{"Random"}, 0},
      {{}, 0},
      {{"None"}, 0},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.kinds));
    PickUpManager::Initialize();
    const std::vector<std::string> before = c.kinds;
    PickUpManager::AddPickUps({40, 0, 40}, c.kinds, 2);
    EXPECT_EQ(PickUpManager::pickUps.size(), c.made);
    EXPECT_EQ(c.kinds, before) << "the caller's list is left as it was";
    for (const auto& held : PickUpManager::pickUps) {
      const eng::Vector3 p = held.get()->transform().position();
      EXPECT_LE(std::hypot(p.x - 40, p.z - 40), 2.0f + 1e-4f);
    }
    for (const auto& held : PickUpManager::pickUps) engine_->Destroy(*held.get());
  }
}

TEST_F(PickUpFixture, ABrokenObjectsContentsFallOutAsPickUps) {
  ASSERT_TRUE(DestructibleManager::addPickUps.installed());
  std::vector<std::string> contents = {"CashSmall", "CashSmall", "CashBriefcase"};
  DestructibleManager::addPickUps({30, 0, -30}, contents, 1.5f);
  EXPECT_EQ(PickUpManager::pickUps.size(), 3u);
}

TEST_F(PickUpFixture, AKindTheDataLacksMakesNothingAndIsNamedOnce) {
  eng::LogCapture log;
  EXPECT_EQ(PickUpManager::AddPickUp("Cabbage", {0, 0, 0}), nullptr);
  EXPECT_EQ(PickUpManager::AddPickUp("Cabbage", {0, 0, 0}), nullptr);
  EXPECT_EQ(log.Count("PickUps -> Cabbage"), 1) << ::testing::PrintToString(log.Messages());
  EXPECT_TRUE(PickUpManager::pickUps.empty());
  EXPECT_EQ(PickUpManager::pickUpCounter, 2);
}

// Every kind the world holds has its entry and its model, and its model is named after it.
TEST_F(PickUpFixture, EveryWorldKindHasItsDataAndModel) {
  const char* kinds[] = {"HealthSmall", "HealthBig",     "Weapon",        "Gadget",       "SkinTommy",
                         "SkinSonny",   "SkinArnold",    "SkinBruce",     "CashSmall",    "CashMedium",
                         "CashBig",     "CashBriefcase", "Silver",        "Gold",         "Ruby",
                         "Diamond",     "Explosive",     "HiddenPackage", "ColdOne",      "Score",
                         "TimeFreeze",  "Pigeon",        "Magnet",        "CashForKills", "RapidFire"};
  eng::LogCapture log;
  for (const char* kind : kinds) {
    eng::GameObject* made = PickUpManager::AddPickUp(kind, {60, 0, 60});
    ASSERT_NE(made, nullptr) << kind;
    EXPECT_EQ(Component(made)->pickUp, kind);
    EXPECT_FALSE(made->GetComponentsInChildren<eng::MeshRenderer>().empty()) << kind;
  }
  EXPECT_TRUE(log.Messages().empty()) << ::testing::PrintToString(log.Messages());
}

}  // namespace
}  // namespace tolvar::testing
