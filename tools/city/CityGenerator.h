#pragma once
// The city level: a seeded grid of streets and blocks. Each block carries its buildings, its raised
// pavement, its lamp posts and (in parks) its trees, each as one object with a BoxSetRenderer (the
// boxes drawn as instances) and a StaticBoxSet (the same boxes as static colliders). Streets get lane
// markings, and "ParkedCars" holds where cars park at the kerbs: empty markers named by their kind of
// vehicle, the player's sports car among them beside the start. The object "TolvarSpawnDefault", in
// the street through the centre, is where the hero starts. The scene's "render" section sets the sun, ambient light and
// fog. The level objects "Street" (benches, bins, hydrants) and "Misc" (barrels, some explosive, and crates) hold props
// that the level makes destructible, on the pavements near the start. "SpawnPoints" holds the enemies' and civilians'
// spawners, "Waypoints" the civilians' routes round their blocks.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace city {

struct CityOptions {
  uint32_t seed = 1;
  int blocksPerSide = 6;
  float blockSize = 50.0f;    // metres, pavement included
  float streetWidth = 14.0f;  // kerb to kerb
  float pavementWidth = 3.0f;
  // The dynamite spots ("Dynamite_<n>" under "DynamiteSpots").
  bool dynamiteSpots = true;
  // The spawners ("SpawnPoints") and the civilians' waypoint routes ("Waypoints").
  bool people = true;
};

// Layers used by the level (the game's layer table): the ground and street furniture stay on Default.
inline constexpr int kLayerDefault = 0;
inline constexpr int kLayerBuildings = 13;
inline constexpr int kLayerDestructibles = 14;

nlohmann::ordered_json GenerateCity(const CityOptions& options);
// Mission n's own content ("Mission<n>" under the city's "Mission"), made with no other mission beside
// it; null for a mission with nothing of its own.
nlohmann::ordered_json GenerateMission(const CityOptions& options, int mission);
// JSON with one line per object field and box lists kept on one line each.
std::string WriteCompact(const nlohmann::ordered_json& scene);

}  // namespace city
