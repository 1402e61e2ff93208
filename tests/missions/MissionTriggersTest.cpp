// The level's trigger volumes and mission rings: who sets them off (the hero's layer, the hero himself
// or his vehicle, a fleeing target), that each fires once, what the rings show for the missions
// unlocked, and the shared scene actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/hero/TolvarHooks.h"
#include "core/flow/FlowHooks.h"
#include "missions/MissionFixture.h"
#include "missions/triggers/MissionGetter.h"
#include "missions/triggers/RenameMissionsInOrder.h"
#include "missions/triggers/SceneAction.h"
#include "missions/triggers/TriggerVolumes.h"
#include "platform/physics/Colliders.h"

namespace tolvar::testing {
namespace {

class MissionTriggers : public MissionFixture {
 protected:
  // An object with a box collider on that layer (10 is the hero's), optionally tagged.
  eng::Collider& Body(const std::string& name, int layer, const std::string& tag = "Untagged") {
    eng::GameObject& object = engine_->CreateObject(name);
    object.SetLayer(layer);
    // The default value stands for no tag at all, so SetTag is called only when a test names one.
    if (tag != "Untagged") object.SetTag(tag);
    return object.AddComponent<eng::BoxCollider>();
  }
  // Makes a fresh object with every call, which the tests rely on because a volume that has fired
  // switches its object off and cannot be entered again.
  template <typename T>
  T& Volume(const std::string& name) {
    return engine_->CreateObject(name).AddComponent<T>();
  }
};

TEST_F(MissionTriggers, ASceneActionTriggerFiresOnceForAnythingOnTheHerosLayer) {
  Start(4);
  struct Case {
    const char* what;
    int layer;
    bool fires;
  } cases[] = {{"an empty vehicle on the hero's layer", 10, true}, {"a civilian on another layer", 0, false}};
  // The tests call OnTriggerEnter directly, so no physics step has to bring the bodies together.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& trigger = Volume<TriggerController>("CompleteVolume");
    trigger.sceneAction = "MissionCompleteAction";
    trigger.OnTriggerEnter(Body("Visitor", c.layer));
    EXPECT_EQ(results, c.fires ? 1 : 0);
    EXPECT_EQ(trigger.gameObject().activeSelf(), !c.fires) << "a fired trigger is spent";
    // Each case counts its own results. The first case completes the mission, so it is started
    // again; without that the civilian would give 0 results merely because no mission was running.
    results = 0;
    if (!MissionManager::missionInProgress) Start(4);
  }
}

TEST_F(MissionTriggers, ACinematicTriggerKnowsTheHeroInHisVehicleAndNotTheEmptyVehicle) {
  Start(4);
  std::vector<std::string> shots;
  // The hook is static and writes to a local vector by reference, so it is cleared at the end of
  // the test, before the vector goes.
  TriggerInterface::trigger = [&](const std::string& name) { shots.push_back(name); };
  Tolvar* hero = Scripts::tolvar.get();
  ASSERT_NE(hero, nullptr);
  eng::Collider& car = Body("Car", 10);
  // The door is a child of the car and is given no layer of its own, so its collider can only be
  // tied to the hero's vehicle through its parent.
  eng::GameObject& door = engine_->CreateObject("Door", &car.gameObject().transform());
  eng::Collider& doorCollider = door.AddComponent<eng::BoxCollider>();

  auto& empty = Volume<TriggerInterface>("HarbourShot");
  engine_->RunFrame(1.0 / 60);  // its first frame names the shot after the object
  // The car is on layer 10, which is enough for a TriggerController but not here: the hero has to
  // be inside.
  empty.OnTriggerEnter(car);
  EXPECT_TRUE(shots.empty()) << "the car has nobody in it";
  EXPECT_TRUE(empty.gameObject().activeSelf());

  hero->vehicleData.isInVehicle = true;
  hero->vehicleData.vehicle = &car.gameObject();
  empty.OnTriggerEnter(doorCollider);
  // Comparing the whole list also shows that the refused entry of the empty car left no shot
  // behind.
  EXPECT_EQ(shots, std::vector<std::string>{"HarbourShot"});
  EXPECT_FALSE(empty.gameObject().activeSelf());
  hero->vehicleData.isInVehicle = false;
  hero->vehicleData.vehicle = {};
  TriggerInterface::trigger = nullptr;
}

TEST_F(MissionTriggers, AFleeingTargetReachingTheFinishFailsTheMission) {
  Start(1);
  auto& finish = Volume<GameOverTrigger>("Harbour");
  // The two bodies differ in both layer and tag: layer 10 without the tag leaves the mission
  // running, while layer 0 with "Finish" fails it, so the tag decides and the hero's layer does
  // not.
  finish.OnTriggerEnter(Body("Passer-by", 10));
  EXPECT_TRUE(MissionManager::missionInProgress);
  finish.OnTriggerEnter(Body("Getaway", 0, "Finish"));
  EXPECT_EQ(MissionManager::status, MissionManager::Status::Failed);
  EXPECT_EQ(gameOvers, 1);
}

TEST_F(MissionTriggers, RingsShowForUnlockedMissionsAndMarkTheNewest) {
  // With 4 unlocked, rings 1 to 3 show as done, ring 4 as still to do with its minimap marker, and
  // ring 5 stays hidden.
  GameData::unlockedMissions = 4;
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    eng::GameObject& ring = engine_->CreateObject("Ring" + std::to_string(n));
    ring.SetActive(false);  // filled in before it is first shown, as a level loads it
    auto& getter = ring.AddComponent<MissionGetter>();
    getter.missionData.missionNumber = n;
    auto& look = ring.AddComponent<MissionRing>();
    eng::GameObject& done = engine_->CreateObject("Done", &ring.transform());
    eng::GameObject& todo = engine_->CreateObject("ToDo", &ring.transform());
    eng::GameObject& marker = engine_->CreateObject("Marker");
    look.completeMissionParticle = &done;
    look.uncompleteMissionParticle = &todo;
    look.minimapTarget = &marker;
    ring.SetActive(true);
    // Ring 5 was switched on just above, so it has to switch itself off again while it is being
    // activated.
    EXPECT_EQ(ring.activeSelf(), n <= 4);
    if (n > 4) continue;
    EXPECT_EQ(todo.activeSelf(), n == 4);
    EXPECT_EQ(done.activeSelf(), n != 4);
    EXPECT_EQ(marker.activeSelf(), n == 4);
  }
}

TEST_F(MissionTriggers, WalkingIntoAGetterHandsItsMissionToTheMissionSelect) {
  // Starts at 0, a number no ring here carries, so reading 3 afterwards proves that the hook was
  // called.
  int selected = 0;
  FlowHooks::Get().setSelectedMission = [&](int mission) { selected = mission; };
  auto& getter = Volume<MissionGetter>("Ring");
  getter.missionData.missionNumber = 3;
  getter.gameObject().SetTag("MissionGetter");
  // Calls the hero's hook with the ring's object, as a stand-alone step: no hero has to walk and
  // no collider is needed.
  TolvarHooks::Get().setMissionData(getter.gameObject());
  EXPECT_EQ(selected, 3);
  EXPECT_FALSE(CharacterMissionData::cutSceneAvalivable);
  FlowHooks::Get().setSelectedMission = nullptr;
}

// Needs no mission or engine, hence no fixture. Equal pointers show that a name gives the same
// object each time, and a caller must expect null for a name that is not known.
TEST(SceneActions, EachNameIsOneSharedActionAndAnUnknownNameIsNone) {
  EXPECT_EQ(SceneAction::Named("ChaseActivateAction"), SceneAction::Named("ChaseActivateAction"));
  EXPECT_NE(dynamic_cast<PlayerDeathAction*>(SceneAction::Named("PlayerDeathAction")), nullptr);
  EXPECT_EQ(SceneAction::Named("OpenTheGates"), nullptr);
}

TEST(RenameMissionsInOrder, NumbersAreReadAfterThePrefixAndShiftedInEveryLine) {
  struct Case {
    const char* text;
    int skip, number;
  } cases[] = {{"Mission12HeaderText", 7, 12}, {"Mission3", 7, 3}, {"MissionText", 7, 0}, {"Mis", 7, 0}};
  for (const Case& c : cases) EXPECT_EQ(RenameMissionsInOrder::GetNumberFromString(c.text, c.skip), c.number) << c.text;

  RenameMissionsInOrder tool;
  tool.inputForEnglishUS = "Mission2HeaderText = Red Street\nMissionText = Mission\nMission12DescriptionText = x";
  tool.changeValue = 1;
  tool.RenameOrderInEnglishUS();
  // Adding 1 turns 2 into 3 and 12 into 13, while the key without a number stays as it is. The
  // last line gains a line break that the input did not have.
  EXPECT_EQ(tool.outputForEnglishUS,
            "Mission3HeaderText = Red Street\nMissionText = Mission\nMission13DescriptionText = x\n");
}

}  // namespace
}  // namespace tolvar::testing
