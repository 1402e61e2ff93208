// The city level as committed: the file is what the city generator makes, and its props, loaded with
// the game's content, all become destructibles of a kind of their own, with a chain of explosive
// barrels close to where the hero starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CityGenerator.h"
#include "actors/spawners/Spawner.h"
#include "actors/spawners/SpawnerManager.h"
#include "app/GameTypes.h"
#include "combat/destructibles/Destructible.h"
#include "combat/destructibles/DestructibleManager.h"
#include "core/CoreTestSupport.h"
#include "core/CoreTypes.h"
#include "core/data/TextLoader.h"
#include "core/progress/GameData.h"
#include "core/startup/Data.h"
#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/ObjectFile.h"
#include "platform/scene/Transform.h"

namespace {

using tolvar::testing::kAssets;

using tolvar::testing::ReadFile;

TEST(CityContent, TheCommittedLevelIsWhatTheGeneratorMakes) {
  const std::string made = city::WriteCompact(city::GenerateCity(city::CityOptions{}));
  EXPECT_TRUE(made == ReadFile(kAssets / "Scenes/City.json"))
      << "assets/Scenes/City.json is out of date: rebuild it with tools/city (tolvar_city assets/Scenes/City.json)";
}

// Several missions are written side by side: what one holds must not turn or move another's props,
// so each comes out of the whole city exactly as it does when made alone.
TEST(CityContent, EachMissionsContentIsTheSameWhateverTheOtherMissionsHold) {
  const city::CityOptions options;
  const nlohmann::ordered_json made = city::GenerateCity(options);
  const nlohmann::ordered_json* holder = nullptr;
  for (const auto& child : made["objects"][0]["children"]) {
    if (child["name"] == "Mission") holder = &child;
  }
  ASSERT_NE(holder, nullptr) << "the city has no \"Mission\" object";
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("Mission" + std::to_string(n));
    nlohmann::ordered_json inCity;
    for (const auto& mission : (*holder)["children"]) {
      if (mission["name"] == "Mission" + std::to_string(n)) inCity = mission;
    }
    EXPECT_TRUE(city::GenerateMission(options, n) == inCity);
  }
}

class CityProps : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Layers::Load(kAssets / "Settings/Layers.json");
    tolvar::ResetCoreState();
    tolvar::RegisterGameTypes(eng::TypeRegistry::Get());
    tolvar::Data::Shared = tolvar::Dictionary{};
    tolvar::TextLoader::LoadText(ReadFile(kAssets / "Data/Shared.txt"), tolvar::Data::Shared);
    tolvar::GameData::createDestructibles = true;
    eng::ObjectFileOptions options;
    options.fileName = "Scenes/City.json";
    eng::BuildObjects(engine_, nlohmann::json::parse(ReadFile(kAssets / "Scenes/City.json")), options);
    tolvar::DestructibleManager::Initialize();
  }
  void TearDown() override {
    tolvar::DestructibleManager::Reset();
    tolvar::Data::Shared = tolvar::Dictionary{};
    tolvar::ResetCoreState();
    eng::Layers::Reset();
  }

  eng::Engine::Options Options() {
    eng::Engine::Options o;
    o.assets = kAssets;
    o.headless = true;
    return o;
  }

  eng::Engine engine_{Options()};
};

TEST_F(CityProps, EveryPropIsADestructibleOfAKindOfItsOwn) {
  eng::LogCapture log;
  int registered = 0;
  for (const char* group : {"Street", "Misc"}) {
    eng::GameObject* holder = engine_.Find(group);
    ASSERT_NE(holder, nullptr) << "the level has no " << group;
    const int props = holder->transform().childCount();
    EXPECT_GT(props, 5) << group;
    EXPECT_EQ(tolvar::DestructibleManager::AddDestructiblesFromChildren(holder, "Dynamic", group), props)
        << group << ": one destructible per prop, their details are no props";
    registered += props;
  }
  EXPECT_FALSE(log.Contains("[DestructibleManager]")) << ::testing::PrintToString(log.Messages());
  std::map<std::string, int> kinds;
  for (tolvar::Destructible* d : engine_.FindObjectsOfType<tolvar::Destructible>()) {
    SCOPED_TRACE(d->gameObject().name());
    EXPECT_NE(d->destructible, "Default") << "its kind is missing from the content";
    ++kinds[d->destructible];
    const tolvar::DestructibleData& data = d->destructibleData;
    if (data.debris != "None") {
      EXPECT_TRUE(engine_.resources().Exists("Prefabs/Props/" + data.debris + "_Prefab", eng::ResourceKind::Template))
          << data.debris;
    }
  }
  EXPECT_EQ(static_cast<int>(engine_.FindObjectsOfType<tolvar::Destructible>().size()), registered);
  for (const char* kind :
       {"ExplosiveBarrel", "Barrel", "Crate", "CashCrate", "HealthCrate", "WeaponCrate", "Bench", "Bin", "Hydrant"}) {
    EXPECT_GT(kinds[kind], 0) << kind << " is not in the city";
  }
}

TEST_F(CityProps, ARowOfExplosiveBarrelsStandsNearTheStartCloseEnoughToGoOffInAChain) {
  const eng::GameObject* start = engine_.Find("TolvarSpawnDefault");
  ASSERT_NE(start, nullptr);
  const eng::Vector3 from = start->transform().position();
  std::vector<eng::Vector3> near;
  for (eng::Transform* prop : engine_.Find("Misc")->transform().children()) {
    if (tolvar::DestructibleManager::BaseName(prop->gameObject().name()) != "ExplosiveBarrel") continue;
    if (eng::Vector3::Distance(prop->position(), from) <= 30) near.push_back(prop->position());
  }
  ASSERT_GE(near.size(), 5u);
  // Each one close to the next: the longest row of barrels under 1.5 m apart.
  std::sort(near.begin(), near.end(), [](eng::Vector3 a, eng::Vector3 b) { return a.z < b.z; });
  size_t longest = 1, row = 1;
  for (size_t i = 1; i < near.size(); ++i) {
    row = eng::Vector3::Distance(near[i], near[i - 1]) < 1.5f ? row + 1 : 1;
    longest = std::max(longest, row);
  }
  EXPECT_GE(longest, 5u);
  // They stand on the pavement, not in the road where the hero starts.
  for (eng::Vector3 p : near) EXPECT_GT(std::abs(p.x - from.x), 7.0f) << p.x << ", " << p.z;
}

// Each spawner in the city names an entry of the content whose kind exists; one enemy post, up the
// street, is live while the hero stands at the start, but sends its first enemy only seconds in and
// from far enough for him to see it walk up; every other spawner, enemies' and civilians' alike, waits
// until the hero has walked away from the start; and each route has its waypoints on the pavement
// round its block.
TEST_F(CityProps, TheSpawnersNameTheirEntriesAndStayQuietAtTheStart) {
  const eng::GameObject* start = engine_.Find("TolvarSpawnDefault");
  ASSERT_NE(start, nullptr);
  const eng::Vector3 from = start->transform().position();
  eng::GameObject* points = engine_.Find("SpawnPoints");
  ASSERT_NE(points, nullptr);
  const int spots = points->transform().childCount();
  EXPECT_EQ(tolvar::SpawnerManager::AddSceneSpawners(points), spots);
  std::map<tolvar::SpawnerType, int> types;
  int liveAtTheStart = 0;
  for (eng::Transform* child : points->transform().children()) {
    const tolvar::Spawner* spawner = child->gameObject().GetComponent<tolvar::Spawner>();
    ASSERT_NE(spawner, nullptr) << child->gameObject().name();
    SCOPED_TRACE(spawner->spawner);
    tolvar::SpawnerData data;
    ASSERT_TRUE(tolvar::SpawnerManager::ReadData(spawner->spawner, data));
    ++types[data.type];
    EXPECT_GT(data.amount, 0);
    const float distance = eng::Vector3::Distance(child->position(), from);
    if (distance <= data.range) {
      ++liveAtTheStart;
      EXPECT_EQ(data.type, tolvar::SpawnerType::Enemy) << "live at the start";
      EXPECT_LE(distance, data.range - 2) << "a step back from the start takes the hero out of its range";
      EXPECT_GE(distance, 20.0f) << "its enemies appear on top of the hero";
      EXPECT_GE(data.interval, 4.0f) << "the first seconds at the start are not quiet";
    } else {
      EXPECT_GT(distance, data.range + 10) << "a few steps from the start make it live";
    }
    if (data.type == tolvar::SpawnerType::Enemy) {
      EXPECT_TRUE(tolvar::Data::Shared["Characters"].d().Contains(data.subType)) << data.subType;
    }
  }
  EXPECT_EQ(liveAtTheStart, 1) << "the hero standing at the start meets no one, or too many";
  EXPECT_GE(types[tolvar::SpawnerType::Enemy], 8);
  EXPECT_GE(types[tolvar::SpawnerType::Civilian], 6);
  for (const auto& [name, entry] : tolvar::Data::Shared["Spawners"].d()) {
    tolvar::SpawnerData data;
    EXPECT_TRUE(tolvar::SpawnerManager::ReadData(name, data)) << name;
    if (data.type == tolvar::SpawnerType::PickUp) {
      EXPECT_TRUE(tolvar::Data::Shared["PickUps"].d().Contains(data.subType)) << name;
    }
  }
  eng::GameObject* routes = engine_.Find("Waypoints");
  ASSERT_NE(routes, nullptr);
  EXPECT_GE(routes->transform().childCount(), 6);
  for (eng::Transform* route : routes->transform().children()) {
    ASSERT_EQ(route->childCount(), 4) << route->gameObject().name();
    for (eng::Transform* point : route->children()) EXPECT_NEAR(point->position().y, 0.15f, 1e-4f);
  }
}

// Where cars park: every marker under "ParkedCars" is empty and named by an entry of the shared
// "Vehicles"; each car, as long and wide as its model's collider, stands wholly on the road between
// two crossings with its side at a kerb, faces along its street the way its side's traffic runs and
// overlaps no other. The player's sports car waits at the kerb a few metres to the right of the start,
// facing up the street, and nothing else is parked in that street for the 200 m of the drive.
TEST_F(CityProps, CarsParkAtTheKerbsAndThePlayersCarBesideTheStart) {
  const city::CityOptions o;
  const float extent = o.blocksPerSide * o.blockSize + (o.blocksPerSide + 1) * o.streetWidth;
  const float pitch = o.blockSize + o.streetWidth;
  auto streetCentre = [&](int i) { return -extent * 0.5f + o.streetWidth * 0.5f + i * pitch; };
  // The street whose road holds a coordinate, or -1 in a block.
  auto streetAt = [&](float v) {
    for (int i = 0; i <= o.blocksPerSide; ++i) {
      if (std::fabs(v - streetCentre(i)) <= o.streetWidth * 0.5f) return i;
    }
    return -1;
  };
  auto footprint = [&](const std::string& key) {
    const nlohmann::json t = nlohmann::json::parse(ReadFile(kAssets / "Prefabs/Vehicles" / (key + "_Prefab.json")));
    for (const auto& c : t["objects"][0]["children"][0]["components"]) {
      if (c["type"] == "BoxCollider") return std::pair<float, float>{c["size"][2], c["size"][0]};
    }
    return std::pair<float, float>{0, 0};
  };
  const eng::GameObject* group = engine_.Find("ParkedCars");
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->components().empty()) << "the group is only a holder";
  struct Parked {
    std::string key;
    float x0, x1, z0, z1;
  };
  std::vector<Parked> parked;
  std::map<std::string, int> kinds;
  const eng::Vector3 start = engine_.Find("TolvarSpawnDefault")->transform().position();
  const eng::Transform* playerCar = nullptr;
  for (eng::Transform* marker : group->transform().children()) {
    const std::string& key = marker->gameObject().name();
    SCOPED_TRACE(key + " at " + ::testing::PrintToString(marker->position().x) + ", " +
                 ::testing::PrintToString(marker->position().z));
    ++kinds[key];
    EXPECT_TRUE(tolvar::Data::Shared["Vehicles"].d().Contains(key)) << "not a vehicle's key";
    EXPECT_TRUE(marker->gameObject().components().empty()) << "a marker has nothing but its place";
    EXPECT_EQ(marker->childCount(), 0);
    EXPECT_NEAR(marker->position().y, 0.0f, 1e-4f) << "on the road";
    if (key == "SportsCar") playerCar = marker;
    const auto [length, width] = footprint(key);
    ASSERT_GT(length, 0.0f);
    const eng::Vector3 p = marker->position(), ahead = marker->forward();
    const bool alongZ = std::fabs(ahead.z) > 0.999f;
    ASSERT_TRUE(alongZ || std::fabs(ahead.x) > 0.999f) << "turned to its street";
    const float halfX = (alongZ ? width : length) * 0.5f, halfZ = (alongZ ? length : width) * 0.5f;
    const Parked box{key, p.x - halfX, p.x + halfX, p.z - halfZ, p.z + halfZ};
    // Across the street: inside the road with its side near one kerb.
    const float across0 = alongZ ? box.x0 : box.z0, across1 = alongZ ? box.x1 : box.z1;
    const int street = streetAt(alongZ ? p.x : p.z);
    ASSERT_GE(street, 0) << "not in a street";
    const float kerb0 = streetCentre(street) - o.streetWidth * 0.5f, kerb1 = kerb0 + o.streetWidth;
    EXPECT_GT(across0, kerb0);
    EXPECT_LT(across1, kerb1);
    EXPECT_LT(std::min(across0 - kerb0, kerb1 - across1), 0.6f) << "away from the kerb";
    // Facing the way traffic runs on its side: on the right of the centre line seen going ahead.
    const eng::Vector3 right = marker->right();
    const float offCentre = alongZ ? p.x - streetCentre(street) : p.z - streetCentre(street);
    EXPECT_GT((alongZ ? right.x : right.z) * offCentre, 0.0f) << "parked against the traffic";
    // Along the street: wholly between two crossings (both ends off every cross street).
    const float along0 = alongZ ? box.z0 : box.x0, along1 = alongZ ? box.z1 : box.x1;
    EXPECT_EQ(streetAt(along0), -1) << "its back is in a crossing";
    EXPECT_EQ(streetAt(along1), -1) << "its front is in a crossing";
    EXPECT_EQ(std::floor((along0 - streetCentre(0)) / pitch), std::floor((along1 - streetCentre(0)) / pitch))
        << "it spans a crossing";
    for (const Parked& other : parked) {
      const bool overlap = box.x0 < other.x1 && other.x0 < box.x1 && box.z0 < other.z1 && other.z0 < box.z1;
      EXPECT_FALSE(overlap) << "overlaps a " << other.key;
    }
    parked.push_back(box);
  }
  EXPECT_EQ(kinds["SportsCar"], 1);
  EXPECT_GE(kinds["TrafficSportsCar"], 15);
  EXPECT_GE(kinds["TrafficSchoolBus"], 1);
  EXPECT_GE(kinds["TrafficTruckGasTrailer"], 1);
  ASSERT_NE(playerCar, nullptr);
  const eng::Vector3 car = playerCar->position();
  EXPECT_GE(car.x - start.x, 5.0f) << "to the right of the start";
  EXPECT_LE(car.x - start.x, 8.0f);
  EXPECT_NEAR(car.z, start.z, 1.0f) << "beside the start";
  EXPECT_GT(playerCar->forward().z, 0.999f) << "facing north up the street";
  for (const Parked& other : parked) {
    if (other.key == "SportsCar") continue;
    const bool inTheStreet = other.x1 > start.x - o.streetWidth * 0.5f && other.x0 < start.x + o.streetWidth * 0.5f;
    EXPECT_FALSE(inTheStreet && other.z1 > start.z - 5 && other.z0 < start.z + 200)
        << "a " << other.key << " parked on the drive at " << other.x0 << ", " << other.z0;
  }
}

}  // namespace

TEST_F(CityProps, AWallAlongTheGroundsEdgeStopsWhateverRunsOrFliesOutOfTheCity) {
  // From the middle of the city's outer streets straight out, low as a car and high as a super jump:
  // each ray meets the city's edge before the ground ends.
  engine_.RunFrame(0.02);
  const city::CityOptions o;
  const float extent = o.blocksPerSide * o.blockSize + (o.blocksPerSide + 1) * o.streetWidth;
  const float groundEdge = (extent + 40.0f) * 0.5f;
  const eng::Vector3 outwards[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const eng::Vector3 out : outwards) {
    for (const float height : {0.5f, 2.0f, 12.0f, 35.0f}) {
      SCOPED_TRACE(::testing::PrintToString(out) + " at " + ::testing::PrintToString(height) + " m");
      // Start on the outermost street, beside the last blocks.
      const eng::Vector3 from = out * (extent * 0.5f - o.streetWidth * 0.5f) + eng::Vector3{0, height, 0};
      const auto hit = eng::Physics::World().Raycast({from, out, 100});
      ASSERT_TRUE(hit.has_value()) << "nothing at the edge";
      EXPECT_LE(hit->distance, groundEdge - (extent * 0.5f - o.streetWidth * 0.5f));
    }
  }
}
