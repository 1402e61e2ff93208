/*
 * Gathers the state of play into a PlayState, from the managers' static counters and the live
 * scene objects, and writes it out as JSON. ReadPlayState takes the snapshot, PlayReportJson
 * formats it without touching the game again, and WritePlayReport saves it. A small engine system
 * keeps the hero's last living state, so a report made after his death can still describe him;
 * WatchHeroForReport must have added it before then. A hash over the figures, vehicles,
 * projectiles and mission lets two runs be compared by one string.
 */
#include "app/PlayReport.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string_view>

#include "actors/CharacterManager.h"
#include "actors/spawners/SpawnerManager.h"
#include "combat/characters/Character.h"
#include "combat/destructibles/DestructibleManager.h"
#include "combat/explosions/Dynamite.h"
#include "combat/explosions/ExplosionManager.h"
#include "combat/hero/Tolvar.h"
#include "combat/pickups/PickUpManager.h"
#include "combat/powers/Power.h"
#include "combat/projectiles/ProjectileManager.h"
#include "core/progress/GameData.h"
#include "core/startup/Scripts.h"
#include "missions/MissionManager.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Fingerprint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineSystem.h"
#include "ui/InterfaceScript.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleManager.h"

namespace tolvar {

namespace {

// A float as the shortest decimal that reads back as the same float (35.2, not 35.200000762939453).
double Tidy(float value) {
  char text[32];
  // One byte is held back for the terminator, which to_chars does not write and strtod needs.
  auto [end, ec] = std::to_chars(text, text + sizeof text - 1, value);
  if (ec != std::errc()) return value;
  *end = '\0';
  return std::strtod(text, nullptr);
}

// Negative counters become 0; a plain cast would turn -1 into 18446744073709551615.
uint64_t Count(int value) { return value > 0 ? static_cast<uint64_t>(value) : 0; }

uint64_t HitsOn(std::string_view branch) {
  // A branch without an entry counts as 0, and find leaves the table as it was.
  const auto it = ProjectileManager::hits.find(branch);
  return it == ProjectileManager::hits.end() ? 0 : Count(it->second);
}

// Reads the hero from his component and from Tolvar's static fields. Gives nothing when the
// component is gone, which is how callers tell that he is not alive in the scene.
std::optional<HeroReport> ReadLiveHero() {
  const Tolvar* tolvar = Scripts::tolvar.get();
  if (!tolvar) return std::nullopt;
  HeroReport hero;
  hero.position = tolvar->transform().position();
  hero.health = tolvar->characterData.health;
  hero.state = Tolvar::StateName(Tolvar::state);
  hero.weapon = tolvar->weapon ? tolvar->weapon->type : "None";
  for (const auto& weapon : tolvar->weapons) {
    // Empty slots and the "None" weapon are left out, so ammo lists real weapons only.
    if (weapon && weapon->type != "None") hero.ammo.emplace_back(weapon->type, weapon->ammo);
  }
  hero.bulletTimeMeter = tolvar->characterData.bulletTimeAsPercentage;
  hero.inBulletTime = tolvar->isInBulletTime;
  hero.distanceWalked = Tolvar::distanceWalked;
  hero.power = tolvar->currentPower;
  // The cast gives null for another power and for no power at all; jumpboost then keeps its
  // default.
  if (const auto* jump = dynamic_cast<const PowerSuperJump*>(tolvar->power.get())) hero.jumpboost = jump->jumpboost;
  for (const auto& gadget : tolvar->gadgets) {
    if (gadget) hero.gadgets.push_back(gadget->type);
  }
  return hero;
}

// The hero as last seen alive, kept every frame: his death removes his component at once, while the
// body stays in the street until he is rebuilt.
class HeroWatch : public eng::EngineSystem {
 public:
  // A frame without a living hero leaves lastSeen alone; that is the state ReadHero falls back on.
  void AfterUpdate(eng::Engine&) override {
    if (auto hero = ReadLiveHero()) lastSeen = std::move(hero);
  }
  // Dropped with the old scene, so that its hero is not reported in the new one.
  void SceneLoaded(eng::Engine&) override { lastSeen.reset(); }

  std::optional<HeroReport> lastSeen;
};

// A living hero always comes first. The remembered one is used only in the Dead state; a scene
// that simply has no hero yet gives nothing.
std::optional<HeroReport> ReadHero(const eng::Engine& engine) {
  if (auto hero = ReadLiveHero()) return hero;
  const HeroWatch* watch = engine.GetSystem<HeroWatch>();
  if (Tolvar::state != Tolvar::State::Dead || !watch || !watch->lastSeen) return std::nullopt;
  // Dead: where the body lies, no health, his guns thrown away and bullet time over.
  HeroReport hero = *watch->lastSeen;
  // If the body is not found, the position last seen alive stays.
  if (const eng::GameObject* body = engine.Find("Tolvar_Prefab")) hero.position = body->transform().position();
  // The remembered health dates from before the death and may be positive: 35 becomes 0, while -12
  // stays -12.
  hero.health = std::min(hero.health, 0.0f);
  hero.state = Tolvar::StateName(Tolvar::State::Dead);
  hero.weapon = "None";
  hero.ammo.clear();
  hero.gadgets.clear();  // they last one life
  hero.inBulletTime = false;
  hero.distanceWalked = Tolvar::distanceWalked;
  return hero;
}

// The living figures below the holder, by type key (a body waiting to go is not counted).
std::vector<std::pair<std::string, int>> FiguresAlive() {
  // The map sorts by type and adds up as it goes, so living children B, A, B give A 1 and B 2,
  // whatever their order below the holder.
  std::map<std::string, int> alive;
  if (const eng::GameObject* holder = CharacterManager::characterHolder.get()) {
    for (const eng::Transform* child : holder->transform().children()) {
      const Character* figure = child->gameObject().GetComponent<Character>();
      if (figure && !figure->IsDead()) alive[figure->type] += 1;
    }
  }
  return {alive.begin(), alive.end()};
}

// The vehicle the hero sits in, if any.
std::optional<DrivenVehicleReport> DrivenVehicle() {
  const Tolvar* hero = Scripts::tolvar.get();
  if (!hero) return std::nullopt;
  for (const auto& held : VehicleManager::vehicles) {
    const eng::GameObject* object = held.get();
    const Vehicle* vehicle = object ? object->GetComponent<Vehicle>() : nullptr;
    // The driver is compared by object, so a vehicle in use by somebody else is passed over. The
    // first match ends the search.
    if (!vehicle || !vehicle->inUse() || vehicle->vehicleInUseData.driver.get() != &hero->gameObject()) continue;
    DrivenVehicleReport report;
    report.key = vehicle->key;
    const eng::Rigidbody* body = vehicle->rigidBody.get();
    // This is the length of the velocity, so reversing also gives a positive speed.
    report.speed = body ? body->velocity().Magnitude() : 0;
    report.health = vehicle->vehicleData.health;
    report.position = object->transform().position();
    return report;
  }
  return std::nullopt;
}

}  // namespace

// Calling this again adds no second watch. It has to run while the hero is still alive, or
// ReadHero has nothing to fall back on after his death.
void WatchHeroForReport(eng::Engine& engine) {
  if (!engine.GetSystem<HeroWatch>()) engine.AddSystem<HeroWatch>();
}

// The bits of what is mixed in, in the order the scene holds it.
class StateHasher {
 public:
  void Mix(int v) { print_.Value(v); }
  void Mix(const std::string& text) { print_.Text(text); }
  void Mix(eng::Vector3 v) {
    for (float f : {v.x, v.y, v.z}) print_.Value(f);
  }
  void Mix(eng::Quaternion q) {
    for (float f : {q.x, q.y, q.z, q.w}) print_.Value(f);
  }
  // An object's name, place, turn and (with a body) velocity.
  void MixObject(const eng::GameObject& object) {
    // A hidden object adds nothing, not even its name, so hiding or showing one changes what goes
    // into the hash.
    if (!object.activeInHierarchy()) return;
    Mix(object.name());
    Mix(object.transform().position());
    Mix(object.transform().rotation());
    if (const auto* body = object.GetComponent<eng::Rigidbody>()) Mix(body->velocity());
  }
  void MixChildren(const eng::GameObject* holder) {
    // A holder that does not exist adds nothing, just like one without children.
    if (!holder) return;
    for (const eng::Transform* child : holder->transform().children()) MixObject(child->gameObject());
  }
  std::string Hex() const { return print_.Hex(); }

 private:
  eng::Fingerprint print_;
};

// Everything is mixed in a fixed sequence: figures, vehicles, projectiles, then the mission.
// Adding a value or moving a line changes the hash of the same play, so hashes taken before and
// after such an edit cannot be compared. The best time, best score and hidden package are not part
// of it.
std::string StateHash(const eng::Engine& engine, const MissionReport& mission) {
  StateHasher h;
  h.MixChildren(CharacterManager::characterHolder.get());
  for (const auto& held : VehicleManager::vehicles) {
    if (const eng::GameObject* vehicle = held.get()) h.MixObject(*vehicle);
  }
  h.MixChildren(engine.Find("Projectiles"));
  h.Mix(mission.number);
  h.Mix(mission.status);
  h.Mix(mission.targetsLeft);
  h.Mix(mission.timeMs);
  h.Mix(mission.score);
  return h.Hex();
}

// Only reads the game, but in an order that matters: hero and vehicle before the position is
// corrected, and the mission before the hash.
PlayState ReadPlayState(const eng::Engine& engine, uint32_t seed) {
  PlayState state;
  state.frames = engine.time().frameCount();
  state.seed = seed;
  state.hero = ReadHero(engine);
  state.shotsFired = Count(ProjectileManager::shotsFired);
  state.hitsCharacter = HitsOn("Character");
  state.hitsVehicle = HitsOn("Vehicle");
  state.hitsDestructible = HitsOn("Destructible");
  state.hitsRicochet = HitsOn("Ricochet");
  state.projectiles = Count(ProjectileManager::flyingProjectiles);
  state.pooled = Count(ProjectileManager::IdlePooledProjectiles());
  state.destructiblesBroken = Count(DestructibleManager::destructiblesBroken);
  state.explosions = Count(ExplosionManager::explosions);
  state.dynamiteArmed = Count(Dynamite::armedCount);
  for (const auto& [kind, count] : PickUpManager::collected) state.pickUps.emplace_back(kind, count);
  state.cash = GameData::cash;
  for (const auto& [entry, count] : SpawnerManager::spawns) state.spawns.emplace_back(entry, count);
  state.figuresAlive = FiguresAlive();
  for (const auto& [type, count] : Character::kills) state.kills.emplace_back(type, count);
  state.damageTaken = Tolvar::damageTaken;
  state.vehicle = DrivenVehicle();
  // The hero's own object waits, hidden, where he got in; while he drives he is where his vehicle is.
  if (state.vehicle && state.hero) state.hero->position = state.vehicle->position;
  state.vehiclesDestroyed = VehicleManager::vehiclesDestroyed;
  state.distanceDriven = VehicleManager::distanceDriven;
  // With no mission data, the mission part keeps its default values.
  if (const MissionData* played = MissionManager::missionData.get()) {
    state.mission.number = played->mission;
    state.mission.status = MissionManager::StatusName(MissionManager::status);
    state.mission.targetsLeft = played->targetsLeft;
    state.mission.timeMs = played->time;
    state.mission.score = played->score;
    state.mission.hiddenPackage = played->hiddenPackage;
    // The current figures come from the mission being played, the best ones from the entry stored
    // under the same number. Without such an entry the best ones keep their defaults.
    if (const MissionData* stored = MissionManager::GetMissionByID(played->mission)) {
      state.mission.bestTimeMs = stored->totalTime;
      state.mission.bestScore = stored->totalScore;
    }
  }
  if (const InterfaceScript* hub = Scripts::interfaceScript.get()) state.interfaceState.panel = hub->ShownPanel();
  // Has to follow the mission block, whose fields it mixes in.
  state.stateHash = StateHash(engine, state.mission);
  return state;
}

// ordered_json keeps keys in the order they are added, so the lines below set the layout of the
// file. Measured floats go through Tidy, counts are written as they are. Keys are present even
// when there is nothing to tell, with null or an empty container as the value.
nlohmann::ordered_json PlayReportJson(const PlayState& state) {
  nlohmann::ordered_json report;
  report["frames"] = state.frames;
  report["seed"] = state.seed;
  if (state.hero) {
    const HeroReport& h = *state.hero;
    nlohmann::ordered_json hero;
    hero["position"] = {Tidy(h.position.x), Tidy(h.position.y), Tidy(h.position.z)};
    hero["health"] = Tidy(h.health);
    hero["state"] = h.state;
    hero["weapon"] = h.weapon;
    // Made an object explicitly: a default json value is null, and a hero without weapons would
    // give null instead of {}. The other tables filled by loops need the same.
    nlohmann::ordered_json ammo = nlohmann::ordered_json::object();
    for (const auto& [kind, rounds] : h.ammo) ammo[kind] = rounds;
    hero["ammo"] = std::move(ammo);
    hero["bulletTimeMeter"] = Tidy(h.bulletTimeMeter);
    hero["inBulletTime"] = h.inBulletTime;
    hero["distanceWalked"] = Tidy(h.distanceWalked);
    report["hero"] = std::move(hero);
  } else {
    report["hero"] = nullptr;
  }
  nlohmann::ordered_json hits;
  hits["Character"] = state.hitsCharacter;
  hits["Vehicle"] = state.hitsVehicle;
  hits["Destructible"] = state.hitsDestructible;
  hits["Ricochet"] = state.hitsRicochet;
  report["shots"] = {{"fired", state.shotsFired}, {"hits", std::move(hits)}};
  report["projectiles"] = state.projectiles;
  report["pooled"] = state.pooled;
  report["destructiblesBroken"] = state.destructiblesBroken;
  report["explosions"] = state.explosions;
  report["dynamiteArmed"] = state.dynamiteArmed;
  nlohmann::ordered_json pickUps = nlohmann::ordered_json::object();
  for (const auto& [kind, count] : state.pickUps) pickUps[kind] = count;
  report["pickUps"] = std::move(pickUps);
  report["cash"] = state.cash;
  // power and gadgets belong to the hero, yet stand at the top level, so they need their own
  // values for when there is no hero.
  if (state.hero) {
    report["power"] = {{"kind", state.hero->power}, {"jumpboost", Tidy(state.hero->jumpboost)}};
    report["gadgets"] = state.hero->gadgets;
  } else {
    report["power"] = nullptr;
    report["gadgets"] = nlohmann::ordered_json::array();
  }
  nlohmann::ordered_json spawns = nlohmann::ordered_json::object();
  for (const auto& [entry, count] : state.spawns) spawns[entry] = count;
  report["spawns"] = std::move(spawns);
  nlohmann::ordered_json alive = nlohmann::ordered_json::object(), kills = nlohmann::ordered_json::object();
  for (const auto& [type, count] : state.figuresAlive) alive[type] = count;
  for (const auto& [type, count] : state.kills) kills[type] = count;
  report["figures"] = {{"alive", std::move(alive)}, {"kills", std::move(kills)}};
  report["damageTaken"] = Tidy(state.damageTaken);
  if (state.vehicle) {
    report["vehicle"] = {
        {"key", state.vehicle->key}, {"speed", Tidy(state.vehicle->speed)}, {"health", Tidy(state.vehicle->health)}};
  } else {
    report["vehicle"] = nullptr;
  }
  report["vehiclesDestroyed"] = state.vehiclesDestroyed;
  // Narrowed because Tidy takes a float; about seven significant digits remain.
  report["distanceDriven"] = Tidy(static_cast<float>(state.distanceDriven));
  const MissionReport& mission = state.mission;
  report["mission"] = {
      {"number", mission.number},         {"status", mission.status},      {"targetsLeft", mission.targetsLeft},
      {"timeMs", mission.timeMs},         {"score", mission.score},        {"hiddenPackage", mission.hiddenPackage},
      {"bestTimeMs", mission.bestTimeMs}, {"bestScore", mission.bestScore}};
  report["interface"] = {{"panel", state.interfaceState.panel}};
  report["stateHash"] = state.stateHash;
  return report;
}

void WritePlayReport(const std::filesystem::path& path, const PlayState& state) {
  // dump(2) indents by two spaces. It throws on text that is not valid UTF-8, and as it runs
  // before the write, the file is not touched then.
  eng::WriteFileAtomically(path, PlayReportJson(state).dump(2) + "\n");
}

}  // namespace tolvar
