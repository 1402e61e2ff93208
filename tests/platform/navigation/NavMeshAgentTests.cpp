/*
 * Runs the agent component inside a whole engine, so that frames, not direct crowd calls, move the
 * objects. Each test builds an engine with a navigation system and a town mesh, spawns an object
 * with an agent and then runs frames while reading the agent's public state. The tests cover both
 * ways of moving, by the system or by the caller, and how agents join and leave the crowd when
 * they are disabled, destroyed, warped or given another mesh.
 */
#include <gtest/gtest.h>

#include "NavFixture.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scene/Engine.h"

namespace eng {
namespace {

using namespace navtest;

constexpr double kFrame = 0.02;  // one physics step per frame

class NavMeshAgentTest : public ::testing::Test {
 protected:
  // Builds a mesh of its own because the system takes it over; the shared town mesh has to stay
  // with the fixture header.
  NavMeshAgentTest() { nav_.SetMesh(NavMeshBuilder().Build(MakeTown())); }

  NavMeshAgent& SpawnAgent(Vector3 at) {
    GameObject& go = engine_.CreateObject("Walker");
    // The position is set before the component is added, so the agent finds the mesh where the
    // object will stand.
    go.transform().SetPosition(at);
    return go.AddComponent<NavMeshAgent>();
  }
  // Runs frames until the agent has arrived (by its own public state) or the time runs out.
  bool WalkUntilArrived(NavMeshAgent& agent, double seconds, const std::function<void()>& eachFrame = {}) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      engine_.RunFrame(kFrame);
      if (eachFrame) eachFrame();
      // An agent without a destination reports a distance of 0 and would pass at once, so callers
      // set a destination first.
      if (!agent.pathPending() && agent.remainingDistance() <= agent.stoppingDistance + 0.1f) return true;
    }
    return false;
  }

  Engine engine_;
  // Declared after the engine because it is initialised from it.
  NavigationSystem& nav_ = engine_.AddSystem<NavigationSystem>();
};

TEST_F(NavMeshAgentTest, SystemMovesAndTurnsTheObjectToItsDestination) {
  NavMeshAgent& agent = SpawnAgent({-20, 0, 0});
  agent.stoppingDistance = 0.5f;
  ASSERT_TRUE(agent.isOnNavMesh());
  ASSERT_TRUE(agent.SetDestination({20, 0, 0}));
  EXPECT_TRUE(agent.pathPending());

  Transform& t = agent.transform();
  bool entered = false;
  bool turnedAlongMotion = false;
  ASSERT_TRUE(WalkUntilArrived(agent, 40.0, [&] {
    entered = entered || Inside(t.position(), FootprintOf(kBlock));
    const Vector3 v = agent.desiredVelocity();
    // Slow moments are skipped, as their direction says little. A dot product above 0.95 means
    // facing within about 18 degrees of the motion.
    if (v.SqrMagnitude() > 1.0f)
      turnedAlongMotion = turnedAlongMotion || Vector3::Dot(t.forward(), v.Normalized()) > 0.95f;
  }));
  EXPECT_FALSE(entered);
  EXPECT_TRUE(turnedAlongMotion);
  EXPECT_LE(Flat(t.position(), {20, 0, 0}), 0.7f);
  EXPECT_TRUE(agent.hasPath());
  EXPECT_EQ(Flat(agent.nextPosition(), t.position()), 0.0f);
}

TEST_F(NavMeshAgentTest, AMotorMovingTheObjectItselfIsFollowed) {
  NavMeshAgent& agent = SpawnAgent({-20, 0, 20});
  // The system now leaves the object's position alone; the callback below moves it, and the agent
  // has to follow.
  agent.updatePosition = false;
  agent.stoppingDistance = 0.3f;
  ASSERT_TRUE(agent.SetDestination({20, 0, 20}));
  Transform& t = agent.transform();
  // The motor: moves by the desired velocity; the object's height stays its own.
  ASSERT_TRUE(WalkUntilArrived(agent, 30.0, [&] { t.SetPosition(t.position() + agent.desiredVelocity() * kFrame); }));
  EXPECT_LE(Flat(t.position(), {20, 0, 20}), 0.5f);
}

TEST_F(NavMeshAgentTest, StoppedFieldAndOffMeshDestinations) {
  NavMeshAgent& agent = SpawnAgent({-20, 0, 20});
  ASSERT_TRUE(agent.SetDestination({20, 0, 20}));
  agent.isStopped = true;
  const Vector3 start = agent.transform().position();
  // 25 frames are half a second: long enough to cover more than 1 m once released, as checked
  // below.
  for (int i = 0; i < 25; ++i) engine_.RunFrame(kFrame);
  EXPECT_LT(Flat(agent.transform().position(), start), 0.01f);
  EXPECT_TRUE(agent.hasPath());
  agent.isStopped = false;
  for (int i = 0; i < 25; ++i) engine_.RunFrame(kFrame);
  EXPECT_GT(Flat(agent.transform().position(), start), 1.0f);

  EXPECT_FALSE(agent.SetDestination({400, 0, 400}));
  EXPECT_FALSE(agent.pathPending());
  // A refused destination also drops the earlier path, which was still there while the agent was
  // stopped.
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
}

TEST_F(NavMeshAgentTest, DisablingOrDestroyingLeavesTheCrowd) {
  NavMeshAgent& agent = SpawnAgent({0, 0, -20});
  EXPECT_EQ(nav_.crowd()->AgentCount(), 1);
  agent.SetEnabled(false);
  EXPECT_EQ(nav_.crowd()->AgentCount(), 0);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.SetDestination({0, 0, -25}));
  agent.SetEnabled(true);
  EXPECT_TRUE(agent.isOnNavMesh());
  engine_.Destroy(agent.gameObject());
  // The count is read after a frame, so the test does not require Destroy to take effect at once.
  engine_.RunFrame(kFrame);
  EXPECT_EQ(nav_.crowd()->AgentCount(), 0);
}

TEST_F(NavMeshAgentTest, WarpAndANewMeshPlaceTheAgentAgain) {
  NavMeshAgent& agent = SpawnAgent({0, 0, -20});
  ASSERT_TRUE(agent.Warp({30, 0, -30}));
  EXPECT_LT(Flat(agent.transform().position(), {30, 0, -30}), 0.01f);
  // The nearest edge of the block is 5 m away.
  EXPECT_FALSE(agent.Warp({0, 0, 0})) << "inside the block, beyond the reach";
  EXPECT_FALSE(agent.isOnNavMesh());

  agent.transform().SetPosition({-20, 0, -20});
  // The agent was off the mesh; setting a new one places it again from the object's position, with
  // no warp or frame in between.
  nav_.SetMesh(NavMeshBuilder().Build(MakeTown()));
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_TRUE(agent.SetDestination({-20, 0, -25}));
  nav_.SetMesh(nullptr);
  EXPECT_FALSE(agent.isOnNavMesh());
  engine_.RunFrame(kFrame);  // no mesh: nothing to step
}

TEST_F(NavMeshAgentTest, FieldsAreSetByName) {
  GameObject& go = engine_.CreateObject("ByName");
  go.transform().SetPosition({0, 0, -20});
  Component& c = go.AddComponent("NavMeshAgent");
  c.classInfo().Set(c, "speed", 6.0f);
  c.classInfo().Set(c, "updatePosition", false);
  // An unchecked cast, valid because the component was created under this class's name.
  auto& agent = static_cast<NavMeshAgent&>(c);
  EXPECT_EQ(agent.speed, 6.0f);
  EXPECT_FALSE(agent.updatePosition);
  EXPECT_TRUE(agent.isOnNavMesh());
}

}  // namespace
}  // namespace eng
