/*
 * Checks the JSON report of the play state at three levels: the text written from a state filled
 * in by hand, the state read from an engine and the static counters, and the file a whole run
 * leaves behind. KeysOf and ExpectReportLayout hold the layout, and the tests add the values of
 * their own case. Runs go through a separate game process where a signal or a real exit code
 * matters, and otherwise through RunApplication inside this process. Those inner runs and the
 * counters use state that outlives a test, so it is reset before and after.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "actors/spawners/SpawnerManager.h"
#include "app/Application.h"
#include "app/GameProcess.h"
#include "app/PlayReport.h"
#include "combat/projectiles/ProjectileManager.h"
#include "core/CoreTypes.h"
#include "platform/scene/Engine.h"

using namespace tolvar;
using testsupport::GameProcess;
using testsupport::ReadReport;

namespace {

using testsupport::FreshFolder;

// The keys come out in stored order, since ordered_json keeps the order of insertion or of the
// parsed text. Comparing the result with a vector thus checks three things at once: no key
// missing, none extra, none out of place. An empty object gives an empty vector.
std::vector<std::string> KeysOf(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// The keys and kinds every reader of the report relies on.
void ExpectReportLayout(const nlohmann::ordered_json& report) {
  // An ASSERT in here leaves this function alone, not the calling test, which goes on with its own
  // checks. The ASSERTs stand before reads that need the value to be of that kind, such as
  // indexing an object.
  ASSERT_TRUE(report.is_object());
  // The parser stores a whole number without a minus sign as unsigned, so this holds for 600 but
  // fails for -1 and for 600.0. Where is_number_integer is used below, a negative number would
  // pass as well.
  EXPECT_TRUE(report["frames"].is_number_unsigned());
  EXPECT_TRUE(report["seed"].is_number_unsigned());
  // Null is a legal value for the hero, so the check is that the key is present. The kind of its
  // contents is looked at further down, once null has been ruled out.
  ASSERT_TRUE(report.contains("hero"));
  const nlohmann::ordered_json& shots = report["shots"];
  ASSERT_TRUE(shots.is_object());
  EXPECT_TRUE(shots["fired"].is_number_unsigned());
  ASSERT_TRUE(shots["hits"].is_object());
  // The four branches must be there even when their counts are 0, so a reader can look one up
  // without testing for it first. Maps such as pickUps and spawns have no fixed keys, so there
  // just the kind of the counts is checked.
  EXPECT_EQ(KeysOf(shots["hits"]), (std::vector<std::string>{"Character", "Vehicle", "Destructible", "Ricochet"}));
  for (const auto& [branch, count] : shots["hits"].items()) EXPECT_TRUE(count.is_number_unsigned()) << branch;
  EXPECT_TRUE(report["projectiles"].is_number_unsigned());
  EXPECT_TRUE(report["pooled"].is_number_unsigned());
  EXPECT_TRUE(report["destructiblesBroken"].is_number_unsigned());
  EXPECT_TRUE(report["explosions"].is_number_unsigned());
  EXPECT_TRUE(report["dynamiteArmed"].is_number_unsigned());
  ASSERT_TRUE(report["pickUps"].is_object());
  for (const auto& [kind, count] : report["pickUps"].items()) EXPECT_TRUE(count.is_number_integer()) << kind;
  EXPECT_TRUE(report["cash"].is_number_integer());
  ASSERT_TRUE(report["gadgets"].is_array());
  for (const auto& gadget : report["gadgets"]) EXPECT_TRUE(gadget.is_string());
  ASSERT_TRUE(report["spawns"].is_object());
  for (const auto& [entry, count] : report["spawns"].items()) EXPECT_TRUE(count.is_number_integer()) << entry;
  ASSERT_TRUE(report["figures"].is_object());
  EXPECT_EQ(KeysOf(report["figures"]), (std::vector<std::string>{"alive", "kills"}));
  for (const char* list : {"alive", "kills"}) {
    ASSERT_TRUE(report["figures"][list].is_object()) << list;
    for (const auto& [type, count] : report["figures"][list].items()) EXPECT_TRUE(count.is_number_integer()) << type;
  }
  EXPECT_TRUE(report["damageTaken"].is_number());
  ASSERT_TRUE(report.contains("vehicle"));
  // On foot the vehicle is null rather than an object with empty fields, so its three keys are
  // checked just when there is one.
  if (!report["vehicle"].is_null()) {
    EXPECT_EQ(KeysOf(report["vehicle"]), (std::vector<std::string>{"key", "speed", "health"}));
    EXPECT_TRUE(report["vehicle"]["key"].is_string());
    EXPECT_TRUE(report["vehicle"]["speed"].is_number());
    EXPECT_TRUE(report["vehicle"]["health"].is_number());
  }
  EXPECT_TRUE(report["vehiclesDestroyed"].is_number_integer());
  EXPECT_TRUE(report["distanceDriven"].is_number());
  ASSERT_TRUE(report["mission"].is_object());
  EXPECT_EQ(KeysOf(report["mission"]), (std::vector<std::string>{"number", "status", "targetsLeft", "timeMs", "score",
                                                                 "hiddenPackage", "bestTimeMs", "bestScore"}));
  for (const char* whole : {"number", "targetsLeft", "timeMs", "score", "bestTimeMs", "bestScore"}) {
    EXPECT_TRUE(report["mission"][whole].is_number_integer()) << whole;
  }
  EXPECT_TRUE(report["mission"]["status"].is_string());
  EXPECT_TRUE(report["mission"]["hiddenPackage"].is_boolean());
  ASSERT_TRUE(report["interface"].is_object());
  EXPECT_EQ(KeysOf(report["interface"]), (std::vector<std::string>{"panel"}));
  EXPECT_TRUE(report["interface"]["panel"].is_string());
  ASSERT_TRUE(report["stateHash"].is_string());
  // The hash is written in lower-case hexadecimal digits; a capital letter or a 0x prefix would
  // fail here. It is a string because a large 64-bit number would lose digits in readers that hold
  // numbers as doubles.
  EXPECT_EQ(report["stateHash"].get<std::string>().find_first_not_of("0123456789abcdef"), std::string::npos);
  // Hero and power go together: without a hero both are null, and what follows reads the hero's
  // fields, so the check ends here. Anything added that must hold without a hero belongs above
  // this line.
  if (report["hero"].is_null()) {
    EXPECT_TRUE(report["power"].is_null());
    return;
  }
  ASSERT_TRUE(report["power"].is_object());
  EXPECT_EQ(KeysOf(report["power"]), (std::vector<std::string>{"kind", "jumpboost"}));
  EXPECT_TRUE(report["power"]["kind"].is_string());
  EXPECT_TRUE(report["power"]["jumpboost"].is_number());
  const nlohmann::ordered_json& hero = report["hero"];
  ASSERT_TRUE(hero.is_object());
  EXPECT_EQ(KeysOf(hero), (std::vector<std::string>{"position", "health", "state", "weapon", "ammo", "bulletTimeMeter",
                                                    "inBulletTime", "distanceWalked"}));
  ASSERT_TRUE(hero["position"].is_array());
  ASSERT_EQ(hero["position"].size(), 3u);
  for (const auto& c : hero["position"]) EXPECT_TRUE(c.is_number());
  EXPECT_TRUE(hero["health"].is_number());
  // These three words are the whole set a reader has to handle; a new state of the hero must be
  // added here too.
  EXPECT_TRUE(hero["state"] == "onFoot" || hero["state"] == "inVehicle" || hero["state"] == "dead") << hero["state"];
  EXPECT_TRUE(hero["weapon"].is_string());
  ASSERT_TRUE(hero["ammo"].is_object());
  for (const auto& [kind, rounds] : hero["ammo"].items()) EXPECT_TRUE(rounds.is_number_integer()) << kind;
  EXPECT_TRUE(hero["bulletTimeMeter"].is_number());
  EXPECT_TRUE(hero["inBulletTime"].is_boolean());
  EXPECT_TRUE(hero["distanceWalked"].is_number());
}

}  // namespace

// The text written for a state with and without a hero: the documented keys in the documented order,
// each of its kind, and floats as the short decimals they were (35.2, not 35.200000762939453).
TEST(PlayReport, WritesTheDocumentedKeysWithAndWithoutAHero) {
  // The counts differ from field to field where they could be confused, such as 3 character hits
  // against 30 ricochets, so a value written under the wrong key shows up. Fields left unset, such
  // as mission and vehicle, check the defaults.
  PlayState state;
  state.frames = 600;
  state.seed = 7;
  state.shotsFired = 40;
  state.hitsCharacter = 3;
  state.hitsRicochet = 30;
  state.projectiles = 2;
  state.pooled = 120;
  state.destructiblesBroken = 4;
  state.explosions = 5;
  state.dynamiteArmed = 2;
  state.pickUps = {{"CashSmall", 2}, {"HealthBig", 1}};
  state.cash = 35;
  state.spawns = {{"StreetCorner", 3}, {"Pavement", 1}};
  state.figuresAlive = {{"EnemySoldier", 3}, {"Angela_2", 1}};
  state.kills = {{"EnemySwat", 2}};
  state.damageTaken = 35.2f;
  {
    // The report goes through text and back, so the checks see what a reader of the file would
    // see. This also settles the number kinds: a count held as a signed integer comes back as
    // unsigned once parsed.
    const nlohmann::ordered_json report = nlohmann::ordered_json::parse(PlayReportJson(state).dump());
    ExpectReportLayout(report);
    EXPECT_EQ(KeysOf(report), (std::vector<std::string>{"frames",
                                                        "seed",
                                                        "hero",
                                                        "shots",
                                                        "projectiles",
                                                        "pooled",
                                                        "destructiblesBroken",
                                                        "explosions",
                                                        "dynamiteArmed",
                                                        "pickUps",
                                                        "cash",
                                                        "power",
                                                        "gadgets",
                                                        "spawns",
                                                        "figures",
                                                        "damageTaken",
                                                        "vehicle",
                                                        "vehiclesDestroyed",
                                                        "distanceDriven",
                                                        "mission",
                                                        "interface",
                                                        "stateHash"}));
    EXPECT_TRUE(report["hero"].is_null());
    EXPECT_EQ(report["mission"]["status"], "none") << "before any mission";
    EXPECT_EQ(report["interface"]["panel"], "None") << "no interface";
    EXPECT_TRUE(report["vehicle"].is_null()) << "on foot";
    EXPECT_EQ(report["frames"], 600);
    EXPECT_EQ(report["seed"], 7);
    EXPECT_EQ(report["shots"]["fired"], 40);
    EXPECT_EQ(report["shots"]["hits"]["Character"], 3);
    EXPECT_EQ(report["shots"]["hits"]["Ricochet"], 30);
    EXPECT_EQ(report["projectiles"], 2);
    EXPECT_EQ(report["pooled"], 120);
    EXPECT_EQ(report["destructiblesBroken"], 4);
    EXPECT_EQ(report["explosions"], 5);
    EXPECT_EQ(report["dynamiteArmed"], 2);
    // A braced list whose elements are all pairs beginning with a string becomes a JSON object,
    // here {"CashSmall":2,"HealthBig":1}. A list of plain strings, as for the gadgets further
    // down, becomes an array instead.
    EXPECT_EQ(report["pickUps"], nlohmann::ordered_json({{"CashSmall", 2}, {"HealthBig", 1}}));
    EXPECT_EQ(report["cash"], 35);
    EXPECT_EQ(report["gadgets"], nlohmann::ordered_json::array()) << "no hero, no gadgets";
    EXPECT_EQ(KeysOf(report["spawns"]), (std::vector<std::string>{"StreetCorner", "Pavement"}));
    EXPECT_EQ(report["spawns"]["StreetCorner"], 3);
    EXPECT_EQ(report["figures"]["alive"], nlohmann::ordered_json({{"EnemySoldier", 3}, {"Angela_2", 1}}));
    EXPECT_EQ(report["figures"]["kills"], nlohmann::ordered_json({{"EnemySwat", 2}}));
    // 35.2f widened to double prints with the digits 35.200000 at its start, so finding them would
    // mean a float was written unshortened. The next check looks at the value: the widened float
    // is about 0.0000008 off 35.2, far beyond the few last-place steps EXPECT_DOUBLE_EQ allows.
    EXPECT_EQ(report.dump().find("35.200000"), std::string::npos) << "short floats";
    EXPECT_DOUBLE_EQ(report["damageTaken"].get<double>(), 35.2);
  }
  HeroReport hero;
  hero.position = {1.5f, 0.1f, -20.25f};
  hero.health = 100;
  hero.state = "inVehicle";
  hero.weapon = "AK47";
  hero.ammo = {{"DesertEagle", 12}, {"AK47", 90}};
  hero.bulletTimeMeter = 0.8f;
  hero.inBulletTime = true;
  hero.distanceWalked = 35.2f;
  hero.power = "SuperJump";
  hero.jumpboost = 0.001f;
  hero.gadgets = {"Magnet", "Pigeon"};
  // The same state is used again with a hero, a vehicle and a mission added, so this second half
  // covers the branches that were null or at their defaults in the first.
  state.hero = hero;
  state.vehicle = DrivenVehicleReport{"SportsCar", 12.5f, 80, {}};
  state.vehiclesDestroyed = 3;
  state.distanceDriven = 204.5;
  // The values are given by position, in the order of the keys in the text expected below. A field
  // inserted in the middle of the struct would shift them.
  state.mission = MissionReport{1, "completed", 0, 81233, 1200, false, 81233, 1200};
  // The text is kept beside the parsed report because some checks concern spelling, which parsing
  // loses: 80.0 and 80 compare equal as numbers, but the text must say 80.0 for a float.
  const std::string text = PlayReportJson(state).dump();
  const nlohmann::ordered_json report = nlohmann::ordered_json::parse(text);
  ExpectReportLayout(report);
  // The comparison is exact, so 0.1f has to be written as 0.1. Widened as it is, it would be read
  // back as about 0.1000000015 and differ.
  EXPECT_EQ(report["hero"]["position"], nlohmann::ordered_json({1.5, 0.1, -20.25}));
  EXPECT_EQ(report["hero"]["state"], "inVehicle");
  EXPECT_EQ(report["hero"]["weapon"], "AK47");
  EXPECT_EQ(KeysOf(report["hero"]["ammo"]), (std::vector<std::string>{"DesertEagle", "AK47"}));
  EXPECT_EQ(report["hero"]["ammo"]["AK47"], 90);
  EXPECT_EQ(report["hero"]["inBulletTime"], true);
  // The closing brace is part of the searched text: it shows that the number ends after 35.2 and
  // that distanceWalked is the hero's last key.
  EXPECT_NE(text.find("\"distanceWalked\":35.2}"), std::string::npos) << text;
  EXPECT_NE(text.find("\"bulletTimeMeter\":0.8,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"power\":{\"kind\":\"SuperJump\",\"jumpboost\":0.001}"), std::string::npos) << text;
  EXPECT_EQ(report["gadgets"], nlohmann::ordered_json({"Magnet", "Pigeon"}));
  EXPECT_NE(text.find("\"vehicle\":{\"key\":\"SportsCar\",\"speed\":12.5,\"health\":80.0}"), std::string::npos) << text;
  EXPECT_EQ(report["vehiclesDestroyed"], 3);
  EXPECT_DOUBLE_EQ(report["distanceDriven"].get<double>(), 204.5);
  EXPECT_NE(text.find("\"mission\":{\"number\":1,\"status\":\"completed\",\"targetsLeft\":0,\"timeMs\":81233,"
                      "\"score\":1200,\"hiddenPackage\":false,\"bestTimeMs\":81233,\"bestScore\":1200}"),
            std::string::npos)
      << text;
}

// The shot counters come from the projectiles, each hit branch into its own key, the spawns from the
// spawners by their entry; the frames are the engine's.
TEST(PlayReport, ReadsTheShotCountersTheSpawnsAndTheFrames) {
  ProjectileManager::Reset();
  eng::Engine engine;
  eng::HeadlessBackend backend;
  // The frames run before the counters are set by hand, so nothing done in them can change the
  // values that are read back.
  engine.Run(backend, 4);
  ProjectileManager::shotsFired = 9;
  ProjectileManager::hits["Character"] = 1;
  ProjectileManager::hits["Vehicle"] = 2;
  ProjectileManager::hits["Destructible"] = 3;
  ProjectileManager::hits["Ricochet"] = 4;
  // Each counter has a number of its own, so two branches swapped in ReadPlayState would not go
  // unnoticed.
  ProjectileManager::flyingProjectiles = 5;
  SpawnerManager::Reset();
  SpawnerManager::spawns["StreetCornerSwat"] = 2;
  SpawnerManager::spawns["Pavement_3"] = 1;
  // The seed is handed in by the caller and passed through to the state; the frame count of 4
  // comes from the run above.
  const PlayState state = ReadPlayState(engine, 11);
  EXPECT_EQ(state.frames, 4u);
  EXPECT_EQ(state.seed, 11u);
  EXPECT_FALSE(state.hero);
  EXPECT_EQ(state.shotsFired, 9u);
  EXPECT_EQ(state.hitsCharacter, 1u);
  EXPECT_EQ(state.hitsVehicle, 2u);
  EXPECT_EQ(state.hitsDestructible, 3u);
  EXPECT_EQ(state.hitsRicochet, 4u);
  EXPECT_EQ(state.projectiles, 5u);
  EXPECT_EQ(state.pooled, 0u);  // no pools outside a level
  // The entries come out sorted by name, not in the order they were set: StreetCornerSwat was set
  // first but stands second. A fixed order keeps reports of equal runs comparable as text.
  EXPECT_EQ(state.spawns, (std::vector<std::pair<std::string, int>>{{"Pavement_3", 1}, {"StreetCornerSwat", 2}}));
  // The counters are static, so the invented numbers would otherwise be seen by the next test in
  // this process.
  ProjectileManager::Reset();
  SpawnerManager::Reset();
}

// Each way the program ends writes the report, with the frames that really ran and the exit code of a
// normal end: the frame limit, "quit" in an input script (well before the limit), and a termination
// request or Ctrl+C while it runs without a limit.
TEST(PlayReport, IsWrittenOnEveryWayTheGameEnds) {
  const std::filesystem::path folder = FreshFolder("tolvar-report-exits");
  const std::filesystem::path quitScript = folder / "quit.txt";
  // The unnamed stream is closed at the end of this statement, so the script is fully on disk
  // before a game starts. With 60 frames a second, 0.25 s is 15 frames, and the frame that takes
  // the quit counts too, hence the 16 expected below.
  std::ofstream(quitScript) << "# stop a quarter of a second in\n0.25 quit\n";
  // One row for each way of ending. A 0 in signal or frames switches off that step or that exact
  // check, so 0 cannot be used to mean a real signal or an expected count of no frames.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int signal;       // 0: none, the run ends by itself
    uint64_t frames;  // 0: any number above 0
  } cases[] = {
      {"frames", {"--frames", "12"}, 0, 12},
      {"quit", {"--frames", "1000", "--input", quitScript.string()}, 0, 16},
      {"terminate", {}, SIGTERM, 0},
      {"interrupt", {}, SIGINT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Data, report and output are named after the case, so no case can pass on a file left by the
    // one before.
    const std::filesystem::path data = folder / c.name;
    const std::filesystem::path report = folder / (std::string(c.name) + ".json");
    // No frame limit is among the shared arguments: the signal cases must run on until they are
    // stopped.
    std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--report", report.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    GameProcess game(args, folder / (std::string(c.name) + ".out"));
    ASSERT_TRUE(game.started());
    if (c.signal) {
      // The handlers are in place once the loop announces itself.
      ASSERT_TRUE(game.WaitForText(folder / (std::string(c.name) + ".out"), "Running headless until interrupted",
                                   std::chrono::seconds(30)))
          << game.output();
      // The announcement comes as the loop begins; the pause leaves it time to run some frames, as
      // the count is expected to be above 0 below.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      game.Signal(c.signal);
    }
    // The code is 0 for the signals too: the program has to catch them and end in the normal way,
    // not be killed by them.
    EXPECT_EQ(game.ExitCode(), 0) << game.output();
    auto json = ReadReport(report);
    if (!json) continue;
    ExpectReportLayout(*json);
    if (c.frames) {
      EXPECT_EQ((*json)["frames"], c.frames);
    } else {
      EXPECT_GT((*json)["frames"].get<uint64_t>(), 0u);
    }
  }
  // A failed ASSERT leaves the test before this line, so the reports and outputs then stay on disk
  // to be looked at.
  std::filesystem::remove_all(folder);
}

// A scripted run without --frames runs until its script quits, unpaced, and its picture is of the
// frame it ended on, not of frame 30.
TEST(PlayReport, AScriptedRunsPictureIsOfItsLastFrame) {
  const std::filesystem::path folder = FreshFolder("tolvar-scripted-picture");
  const std::filesystem::path quitScript = folder / "quit.txt";
  std::ofstream(quitScript) << "1.0 quit\n";
  const std::filesystem::path report = folder / "report.json";
  const std::filesystem::path picture = folder / "last.png";
  GameProcess game({"--headless", "--data-dir", (folder / "data").string(), "--input", quitScript.string(),
                    "--screenshot", picture.string(), "--report", report.string()},
                   folder / "out.txt");
  ASSERT_TRUE(game.started());
  EXPECT_EQ(game.ExitCode(), 0) << game.output();
  auto json = ReadReport(report);
  ASSERT_TRUE(json);
  // 1.0 s is 60 frames, and the frame in which the quit is taken makes 61, by the same count as
  // the 16 for 0.25 s.
  EXPECT_EQ((*json)["frames"], 61u);
  EXPECT_TRUE(std::filesystem::is_regular_file(picture));
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
  std::filesystem::remove_all(folder);
}

// A start-up run of a few frames has no hero yet: "hero" is null, and the seed given is the one told.
TEST(PlayReport, AShortRunBeforeTheHeroHasNoHero) {
  const std::filesystem::path folder = FreshFolder("tolvar-report-no-hero");
  const std::filesystem::path report = folder / "report.json";
  // The run takes place inside the test process, so the state other tests left behind is cleared
  // first, and what this run leaves is cleared at the end.
  ResetCoreState();
  ASSERT_EQ(RunApplication({"--headless", "--frames", "3", "--seed", "41", "--data-dir", (folder / "data").string(),
                            "--report", report.string()}),
            0);
  auto json = ReadReport(report);
  ASSERT_TRUE(json);
  ExpectReportLayout(*json);
  EXPECT_TRUE((*json)["hero"].is_null());
  EXPECT_EQ((*json)["frames"], 3);
  EXPECT_EQ((*json)["seed"], 41);
  ResetCoreState();
  std::filesystem::remove_all(folder);
}

// The report replaces the file whole: a reader that opened the old report before the run still reads
// all of it afterwards (an overwrite in place would cut it short under him), the name then holds the
// whole new report, and no temporary file stays behind.
TEST(PlayReport, ReplacesTheOldReportWhole) {
  const std::filesystem::path folder = FreshFolder("tolvar-report-atomic");
  const std::filesystem::path report = folder / "report.json";
  const std::string old = "{ \"frames\": 99999, \"note\": \"the report of the run before\" }\n";
  std::ofstream(report, std::ios::binary) << old;
  // Opening the stream fixes which file it reads, but its contents are fetched at the first read,
  // which comes after the run. That is why the reader must be opened before RunApplication and
  // read after it.
  std::ifstream reader(report, std::ios::binary);
  ASSERT_TRUE(reader);
  ResetCoreState();
  ASSERT_EQ(RunApplication(
                {"--headless", "--frames", "5", "--data-dir", (folder / "data").string(), "--report", report.string()}),
            0);
  std::stringstream before;
  before << reader.rdbuf();
  EXPECT_EQ(before.str(), old);
  auto json = ReadReport(report);
  ASSERT_TRUE(json);
  EXPECT_EQ((*json)["frames"], 5);
  // The old report had a note and the new one has none, so finding it would mean old text had
  // survived.
  EXPECT_FALSE(json->contains("note"));
  // The data folder is allowed because the run was told to put it here; anything else is a
  // leftover of writing the report.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "report.json" || name == "data") << "left behind: " << name;
  }
  ResetCoreState();
  std::filesystem::remove_all(folder);
}

// A report that could not be written at the end is refused at the start, before any playing.
TEST(PlayReport, AReportInAFolderThatDoesNotExistIsRefusedAtOnce) {
  const std::filesystem::path folder = FreshFolder("tolvar-report-no-folder");
  const std::filesystem::path report = folder / "missing" / "report.json";
  ::testing::internal::CaptureStderr();
  ResetCoreState();
  EXPECT_EQ(RunApplication(
                {"--headless", "--frames", "5", "--data-dir", (folder / "data").string(), "--report", report.string()}),
            1);
  const std::string error = ::testing::internal::GetCapturedStderr();
  // The message must name both the folder that is absent and the option that asked for it, so the
  // user can tell what to correct.
  EXPECT_NE(error.find((folder / "missing").string()), std::string::npos) << error;
  EXPECT_NE(error.find("--report"), std::string::npos) << error;
  // Refusing must not create the folder as a side effect.
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
  ResetCoreState();
  std::filesystem::remove_all(folder);
}
