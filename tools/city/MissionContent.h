#pragma once
// Each mission's own content in the city, written by one function per mission (missions/MissionN.cpp)
// against what the city offers it: where its streets and blocks lie, empty spots, and the props the
// level makes destructible. The generator puts it under "Mission/Mission<n>", switched on only while
// that mission is played.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace city {

using json = nlohmann::ordered_json;

class CitySite {
 public:
  virtual ~CitySite() = default;
  // Streets 0 .. blocksPerSide run between the blocks; the city is centred on the origin, x east, z
  // north. Street i's centre line and block i's centre, on either axis.
  virtual float StreetCentre(int i) const = 0;
  virtual float BlockCentre(int i) const = 0;
  virtual int blocksPerSide() const = 0;
  virtual float blockSize() const = 0;    // pavement included
  virtual float streetWidth() const = 0;  // kerb to kerb
  virtual float pavementWidth() const = 0;
  virtual float pavementTop() const = 0;  // height of the raised pavement
  // The height of the highest building part at (x, z): its roof, or a plant room or upper storey on
  // it; 0 where no building stands.
  virtual float RoofHeight(float x, float z) const = 0;

  // An empty object at (x, z) on the ground, turned by `yaw` degrees (0 looks along +z): a spawner's
  // spot named for its shared "Spawners" entry, a vehicle's marker named for its "Vehicles" entry, or
  // the hero's start "TolvarSpawn".
  virtual json Spot(const std::string& name, float x, float z, float yaw) const = 0;
  // A spawner's spot at corner (dx, dz) = (±1, ±1) of the crossing of streets sx (north-south) and sz
  // (east-west), just off the kerb, facing the crossing's centre.
  virtual json CornerSpot(const std::string& entry, int sx, int sz, float dx, float dz) const = 0;

  // Props standing on the pavement, named "<kind>_<n>" for their "Destructibles" entry.
  virtual json Barrel(const std::string& name, float x, float z, bool explosive) = 0;
  virtual json Crate(const std::string& name, float x, float z, float size) = 0;
  virtual json Bench(const std::string& name, float x, float z, float yaw) = 0;
  virtual json Bin(const std::string& name, float x, float z) = 0;
  virtual json Hydrant(const std::string& name, float x, float z) = 0;
};

struct MissionContent {
  std::vector<json> misc;         // "Misc": props made destructible for the mission
  std::vector<json> units;        // "Units": vehicle markers, with computer drivers where they exist
  std::vector<json> traffic;      // "Traffic": vehicle markers, parked
  std::vector<json> spawnPoints;  // "SpawnPoints": spawner spots (enemies, pick-ups, the hidden package)
  std::vector<json> others;       // straight under the mission: its start "TolvarSpawn", if it has one
};

// One per mission, numbered as the shared "Missions".
MissionContent Mission1(CitySite& site);
MissionContent Mission2(CitySite& site);
MissionContent Mission3(CitySite& site);
MissionContent Mission4(CitySite& site);
MissionContent Mission5(CitySite& site);
MissionContent Mission6(CitySite& site);
MissionContent Mission7(CitySite& site);
MissionContent Mission8(CitySite& site);
MissionContent Mission9(CitySite& site);
MissionContent Mission10(CitySite& site);

}  // namespace city
