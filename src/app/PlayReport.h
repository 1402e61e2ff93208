#pragma once
// The play-state report: what a run did, read from the game when the program exits and written as one
// JSON file. Scripted runs, the bot and the replays check it, so its key names are fixed; later parts
// of the game add keys of their own beside these. The same seed, frame time and input give the same
// report, byte for byte.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Math.h"

namespace eng {
class Engine;
}

namespace tolvar {

struct HeroReport {
  eng::Vector3 position;
  float health = 0;
  std::string state = "onFoot";                   // "onFoot", "inVehicle" or "dead"
  std::string weapon = "None";                    // the kind in hand
  std::vector<std::pair<std::string, int>> ammo;  // per carried weapon kind, in slot order
  float bulletTimeMeter = 0;                      // 0..1
  bool inBulletTime = false;
  float distanceWalked = 0;          // metres of path moved on foot
  std::string power = "None";        // the power's kind
  float jumpboost = 0;               // the super jump's charge, 0 for other powers
  std::vector<std::string> gadgets;  // owned, in the order collected
};

// The vehicle the hero drives.
struct DrivenVehicleReport {
  std::string key;  // its "Vehicles" entry
  float speed = 0;  // metres a second
  float health = 0;
  eng::Vector3 position;  // where it is, and so where the hero is while he drives
};

// The mission of the level: the one played (which stays its number when completing moves the game on
// to the next), where it stands, and the best results its stored record keeps.
struct MissionReport {
  int number = 0;               // 0 before any mission was set up
  std::string status = "none";  // "none", "setup", "running", "completed", "failed" or "aborted"
  int targetsLeft = 0;
  int timeMs = 0;
  int score = 0;
  bool hiddenPackage = false;
  int bestTimeMs = 0;  // 0 until it is completed
  int bestScore = 0;
};

// The interface: the panel on top ("Game" for the HUD, "Pause", "Confirmation", "Results",
// "GameOver"...), "None" when nothing shows or there is no interface.
struct InterfaceReport {
  std::string panel = "None";
};

struct PlayState {
  uint64_t frames = 0;
  uint32_t seed = 0;
  std::optional<HeroReport> hero;  // none before the hero is built or after his scene went
  uint64_t shotsFired = 0;
  uint64_t hitsCharacter = 0;
  uint64_t hitsVehicle = 0;
  uint64_t hitsDestructible = 0;
  uint64_t hitsRicochet = 0;
  uint64_t projectiles = 0;                          // flying projectile objects
  uint64_t pooled = 0;                               // idle copies waiting in the pools
  uint64_t destructiblesBroken = 0;                  // props shot or blown to pieces
  uint64_t explosions = 0;                           // explosions set off
  uint64_t dynamiteArmed = 0;                        // charges placed on dynamite spots
  std::vector<std::pair<std::string, int>> pickUps;  // collected, by kind
  int cash = 0;
  std::vector<std::pair<std::string, int>> spawns;        // figures and pick-ups released, by the spawner's data entry
  std::vector<std::pair<std::string, int>> figuresAlive;  // living figures under the holder, by type key
  std::vector<std::pair<std::string, int>> kills;         // figures killed, by type key
  float damageTaken = 0;                                  // the hero's, over every life of the level
  std::optional<DrivenVehicleReport> vehicle;             // none while the hero is on foot
  int vehiclesDestroyed = 0;
  double distanceDriven = 0;  // metres the hero drove
  MissionReport mission;
  InterfaceReport interfaceState;
  // A fingerprint (hex) of where every live figure, vehicle and projectile is and how it moves, and
  // of the mission's counters: two runs that played out the same have the same one.
  std::string stateHash;
};

// Keeps the hero's last state alive each frame, so a report written after his death still says
// where his body lies and what he had walked ("dead", no health, no guns).
void WatchHeroForReport(eng::Engine& engine);

// Reads the state of the running game.
PlayState ReadPlayState(const eng::Engine& engine, uint32_t seed);

// The report's JSON, keys in the documented order.
nlohmann::ordered_json PlayReportJson(const PlayState& state);

// Writes the report atomically (a reader sees the old file or the whole new one). Throws
// std::runtime_error naming the file when it cannot be written.
void WritePlayReport(const std::filesystem::path& path, const PlayState& state);

}  // namespace tolvar
