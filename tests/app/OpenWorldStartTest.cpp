// The game as it starts today: entering the game scene sets up and starts the open world, mission 25
// of the mission manager, with the hero at the city's start point, armed with every weapon kind and
// followed by the game camera; a dead hero is built again at the start point 3 seconds later. The
// game's content, with a small stand-in for the hero's figure (a body, the spine bone and the right
// hand), so that the start is tested on its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/GameSceneInterface.h"
#include "app/GameTypes.h"
#include "combat/cameras/CameraManager.h"
#include "combat/destructibles/Destructible.h"
#include "combat/destructibles/DestructibleManager.h"
#include "combat/hero/Tolvar.h"
#include "combat/projectiles/ProjectileManager.h"
#include "core/CoreTypes.h"
#include "core/startup/Data.h"
#include "core/startup/Scripts.h"
#include "missions/Mission.h"
#include "missions/MissionManager.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "support/Matchers.h"

namespace tolvar {
namespace {

constexpr double kFrame = 1.0 / 60.0;
const std::filesystem::path kAssets = TOLVAR_TEST_ASSETS;

// Positions add up along the parents: the hand is at height 0.95 + 0.35 = 1.30. It hangs beside
// the torso and not under it, so the torso's scale does not distort its place.
constexpr const char* kStandInFigure = R"({"objects": [{"name": "Tolvar_Prefab", "children": [
  {"name": "Legs", "position": [0, 0.45, 0], "scale": [0.35, 0.9, 0.25],
   "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
  {"name": "mixamorig:Spine1", "position": [0, 0.95, 0], "children": [
    {"name": "Torso", "position": [0, 0.35, 0], "scale": [0.45, 0.7, 0.28],
     "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
    {"name": "Tolvar R Hand", "position": [0.3, 0.35, 0.35]}]}]}]})";

// The content without its sounds and pictures, and the stand-in figure.
std::filesystem::path ContentWithStandIn() {
  // The process id keeps test processes running side by side out of each other's folder. Within
  // one process the path is the same for each test, which is why it is emptied first.
  const std::filesystem::path root =
      std::filesystem::path(::testing::TempDir()) / ("tolvar-open-world-assets-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  for (const char* sub : {"Animators", "Data", "Localization", "Materials", "Prefabs", "Scenes", "Settings"}) {
    // Copying a folder that does not exist would throw, so absent ones are passed over.
    if (std::filesystem::exists(kAssets / sub)) {
      std::filesystem::copy(kAssets / sub, root / sub, std::filesystem::copy_options::recursive);
    }
  }
  std::filesystem::create_directories(root / "Prefabs/Tolvar");
  // Written after the copy, so that it replaces a figure of the same name that came with the
  // prefabs. The stream is a temporary and closes at the end of the statement, so the file is
  // complete before an engine reads it.
  std::ofstream(root / "Prefabs/Tolvar/Tolvar_Prefab.json") << kStandInFigure;
  return root;
}

// Each test gets a fresh engine on a private copy of the content and an empty data folder. The
// game keeps its hero, mission and camera in static state that outlives an engine, so this is
// reset both before a boot and after the test.
class OpenWorldStartTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot(ContentWithStandIn()); }
  // Can be called again within a test to start over on changed content. The old engine goes first,
  // while the static state its objects may use is still there; then that state is reset and the
  // new engine built. The game scene's system is added before the scene is requested, so that it
  // is in place when the scene loads.
  void Boot(const std::filesystem::path& content) {
    engine_.reset();
    eng::Layers::Load(kAssets / "Settings/Layers.json");
    ResetCoreState();
    MissionManager::ResetState();
    RegisterGameTypes(eng::TypeRegistry::Get());
    eng::Engine::Options options;
    options.assets = content_ = content;
    options.dataFolder = data_ =
        std::filesystem::path(::testing::TempDir()) / ("tolvar-open-world-" + std::to_string(::getpid()));
    std::filesystem::remove_all(options.dataFolder);
    std::filesystem::create_directories(options.dataFolder);
    engine_ = std::make_unique<eng::Engine>(options);
    engine_->scenes().LoadBuildList();
    EnableEngineSystems(*engine_);
    engine_->AddSystem<GameSceneInterface>();
    engine_->scenes().LoadScene(0);
  }
  void TearDown() override {
    engine_.reset();
    ResetCoreState();
    MissionManager::ResetState();
    std::error_code ignored;
    // With an error code the removal reports failure instead of throwing, so leftovers do not fail
    // a test.
    std::filesystem::remove_all(content_, ignored);
    std::filesystem::remove_all(data_, ignored);
  }

  // Until the hero stands in the city and the HUD's opening sequence has started free roam.
  Tolvar* RunUntilHero(int limit = 600) {
    // Waits for both conditions, since the hero exists before the mission runs. The default limit
    // of 600 frames is 10 s of game time; if no hero has come by then the result is null, which
    // callers must check.
    for (int i = 0; i < limit && (!Scripts::tolvar || !MissionManager::missionInProgress); ++i) {
      engine_->RunFrame(kFrame);
    }
    return Scripts::tolvar.get();
  }
  void Seconds(double seconds) {
    // The frame count is cut to a whole number, so rounding can cost one frame: callers leave a
    // margin around the moment they test.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) engine_->RunFrame(kFrame);
  }

  // Declared before the engine and so destroyed after it; it also collects across a second boot.
  eng::LogCapture log_;
  std::filesystem::path content_;
  std::filesystem::path data_;
  std::unique_ptr<eng::Engine> engine_;
};

TEST_F(OpenWorldStartTest, EnteringTheGameSceneStartsTheHeroAtTheCitysStartPoint) {
  Tolvar* hero = RunUntilHero();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(engine_->scenes().activeScene().name(), "Game");
  EXPECT_EQ(Data::scene, "Level");
  ASSERT_TRUE(MissionManager::missionData);
  EXPECT_EQ(MissionManager::missionData->mission, MissionManager::kOpenWorldMission) << "the open world";
  EXPECT_EQ(MissionManager::status, MissionManager::Status::Running);
  // Exactly one component: a second would mean that the mission was set up twice.
  EXPECT_EQ(engine_->Find("Mission")->GetComponents<Mission>().size(), 1u) << "its clock";
  eng::GameObject* start = engine_->Find("TolvarSpawnDefault");
  ASSERT_NE(start, nullptr);
  EXPECT_THAT(hero->transform().position(), testsupport::Vector3Near(start->transform().position(), 0.05f));
  EXPECT_EQ(hero->gameObject().name(), "Tolvar_Prefab");
  EXPECT_EQ(hero->transform().parent(), &engine_->Find("Characters")->transform());
  EXPECT_TRUE(hero->allowInput);
  EXPECT_EQ(hero->amountOfWeapons, 4) << "every kind, to be tried";
  EXPECT_EQ(hero->currentSlot(), 0) << "the pistol drawn";
  CameraScript* camera = CameraManager::activeCameraScript.get();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->cameraData.settings, "Tolvar");
  EXPECT_EQ(camera->follow.target.get(), &hero->gameObject());

  // Standing on the street: after a second the hero has not fallen through the city.
  Seconds(1);
  EXPECT_NEAR(hero->transform().position().y, start->transform().position().y, 0.1f);
}

TEST_F(OpenWorldStartTest, ADeadHeroIsBuiltAgainAtTheStartPointThreeSecondsLater) {
  Tolvar* hero = RunUntilHero();
  ASSERT_NE(hero, nullptr);
  // A handle turns empty once its object is destroyed, where a plain pointer would dangle. It is
  // what lets the test see the body first lie there and later be gone.
  eng::Handle<eng::GameObject> body = &hero->gameObject();
  const eng::Vector3 start = engine_->Find("TolvarSpawnDefault")->transform().position();
  // Moved 6 units away, so that a hero rebuilt where he died would not pass for one rebuilt at the
  // start.
  hero->transform().SetPosition(start + eng::Vector3(6, 0, 0));
  hero->Kill();
  EXPECT_TRUE(MissionManager::missionInProgress) << "free roam goes on";
  EXPECT_EQ(MissionManager::status, MissionManager::Status::Running);
  Seconds(2.9);
  EXPECT_FALSE(Scripts::tolvar) << "no hero while the body lies there";
  EXPECT_TRUE(body);
  // 2.9 s and 0.2 s make 3.1 s, just past the three-second mark. From here the first hero's
  // pointer must not be used.
  Seconds(0.2);
  Tolvar* again = Scripts::tolvar.get();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(&again->gameObject(), body.get());
  EXPECT_FALSE(body) << "the body is cleared away";
  EXPECT_THAT(again->transform().position(), testsupport::Vector3Near(start, 0.05f));
  EXPECT_FALSE(again->characterData.playerDead);
  EXPECT_EQ(Tolvar::state, Tolvar::State::OnFoot);
  EXPECT_EQ(CameraManager::activeCameraScript->follow.target.get(), &again->gameObject());

  // A second death shows that the rebuilt hero is wired up for another return, not just the first.
  again->Kill();
  Seconds(3.1);
  ASSERT_TRUE(Scripts::tolvar);
  EXPECT_TRUE(Scripts::tolvar->allowInput);
  EXPECT_TRUE(MissionManager::missionInProgress);
  EXPECT_TRUE(MissionManager::missionProgress.empty()) << "nothing failed";
}

// The city's props under "Street" and "Misc" are destructibles once the hero stands at the start, and a
// shot breaks one.
TEST_F(OpenWorldStartTest, TheCitysPropsCanBeShotToPiecesOnceTheHeroStarts) {
  ASSERT_NE(RunUntilHero(), nullptr);
  for (const char* group : {"Street", "Misc"}) {
    eng::GameObject* holder = engine_->Find(group);
    ASSERT_NE(holder, nullptr) << group;
    ASSERT_GT(holder->transform().childCount(), 0) << group;
    for (eng::Transform* prop : holder->transform().children()) {
      EXPECT_NE(prop->gameObject().GetComponent<Destructible>(), nullptr) << prop->gameObject().name();
    }
  }
  EXPECT_NE(DestructibleManager::debrisHolder(), nullptr);
  eng::GameObject* crate = &engine_->Find("Misc")->transform().GetChild(0)->gameObject();
  ProjectileData shot;
  shot.damage = 1000;
  HitData hit;
  hit.result = true;
  // The hit is filled in by hand and passed straight to the damage step, so neither aim nor flight
  // decides the outcome.
  hit.gameObject = crate;
  hit.position = crate->transform().position();
  ProjectileManager::ProjectileDamage(shot, hit);
  // A broken prop stays in the scene marked as destroyed, so its component can still be read.
  EXPECT_TRUE(crate->GetComponent<Destructible>()->destructibleData.destroyed);
  EXPECT_EQ(DestructibleManager::destructiblesBroken, 1);
}

TEST_F(OpenWorldStartTest, WithoutTheHerosDataTheCityOpensEmptyAndSaysWhereTheEntryIsMissing) {
  // Reads and rewrites the test's own copy, so the real assets stay as they are.
  std::ifstream in(content_ / "Data/Shared.txt");
  std::string shared((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t from = shared.find("Characters_Begin"), to = shared.find("Characters_End");
  ASSERT_NE(from, std::string::npos);
  // Removes the block with both its markers: with the begin at 100 and the end marker, 14
  // characters long, at 180, 180 + 14 - 100 = 94 characters go.
  shared.erase(from, to + std::string("Characters_End").size() - from);
  std::ofstream(content_ / "Data/Shared.txt") << shared;
  // The setup has already booted on the full data, so the game has to start again to read the
  // shortened file. The content is not copied anew, which would bring the entry back.
  Boot(content_);
  for (int i = 0; i < 300 && !log_.Contains("BuildUser()"); ++i) engine_->RunFrame(kFrame);
  // Half a second more gives a hero time to appear, so that his absence means something.
  Seconds(0.5);
  EXPECT_FALSE(Scripts::tolvar);
  EXPECT_EQ(engine_->scenes().activeScene().name(), "Game");
  EXPECT_TRUE(log_.Contains("[CharacterManager] Shared \"Characters\" → \"Tolvar\""));
}

}  // namespace
}  // namespace tolvar
