#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NavFixture.h"
#include "platform/navigation/NavCrowd.h"

namespace eng {
namespace {

using namespace navtest;

constexpr float kDt = 0.02f;

// The figure's side: moves by the crowd's velocity and hands the position back.
struct Walker {
  // Held by reference, so a walker must not outlive the crowd it was spawned in.
  NavCrowd& crowd;
  NavAgentId id;
  Vector3 position;
  void Step() {
    position += crowd.DesiredVelocity(id) * kDt;
    crowd.SyncPosition(id, position);
  }
};

class NavCrowdTest : public ::testing::Test {
 protected:
  NavMesh& Mesh() { return TownMesh(); }
  // Sixteen is the most agents the crowd takes; the test with a crowd of two shows what happens
  // beyond that.
  NavCrowd crowd_{Mesh(), 16};

  // The walker starts at the position the crowd reports, not at the requested one, so its first
  // step carries no jump. The check is an EXPECT because a fatal ASSERT cannot be used in a
  // function that returns a value.
  Walker Spawn(Vector3 at, NavAgentParams params = {}) {
    const NavAgentId id = crowd_.AddAgent(at, params);
    EXPECT_NE(id, kNoNavAgent);
    return {crowd_, id, crowd_.Position(id)};
  }
  // Steps the crowd and the walkers until every walker has arrived or the time runs out.
  bool Run(std::vector<Walker*> walkers, float seconds, const std::function<void()>& eachStep = {}) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      // The crowd steps first so that the walkers move by this step's velocity. The callback comes
      // after the move but before the arrival test, so it also sees the final position.
      crowd_.Step(kDt);
      for (Walker* w : walkers) w->Step();
      if (eachStep) eachStep();
      bool all = true;
      for (Walker* w : walkers) all = all && crowd_.HasArrived(w->id);
      if (all) return true;
    }
    return false;
  }
};

TEST_F(NavCrowdTest, AgentWalksAroundTheBlockAndStopsWithinStoppingDistance) {
  Walker w = Spawn({-20, 0, 0});
  ASSERT_TRUE(crowd_.IsOnMesh(w.id));
  crowd_.SetStoppingDistance(w.id, 0.5f);
  ASSERT_TRUE(crowd_.SetDestination(w.id, {20, 0, 0}));
  EXPECT_TRUE(crowd_.PathPending(w.id));
  // Infinity while the path is pending keeps a plain "remaining <= stopping distance" test from
  // reporting arrival too early.
  EXPECT_EQ(crowd_.RemainingDistance(w.id), std::numeric_limits<float>::infinity());

  const Footprint block = FootprintOf(kBlock);
  bool entered = false;
  // The straight line along z = 0 would cut through the block from x = -10 to 10, so only a real
  // detour keeps this flag false.
  ASSERT_TRUE(Run({&w}, 40.0f, [&] { entered = entered || Inside(w.position, block); }));
  EXPECT_FALSE(entered);
  EXPECT_FALSE(crowd_.PathPending(w.id));
  EXPECT_TRUE(crowd_.HasPath(w.id));
  EXPECT_LE(crowd_.RemainingDistance(w.id), 0.5f + 0.1f);
  EXPECT_LE(Flat(w.position, {20, 0, 0}), 0.6f);
  EXPECT_EQ(crowd_.DesiredVelocity(w.id), Vector3{});
  // It stays put once there.
  const Vector3 there = w.position;
  for (int i = 0; i < 50; ++i) {
    crowd_.Step(kDt);
    w.Step();
  }
  EXPECT_LT(Flat(w.position, there), 0.05f);
}

TEST_F(NavCrowdTest, PathIsKnownAfterOneStepAndRemainingDistanceFollowsIt) {
  Walker w = Spawn({-20, 0, 20});
  ASSERT_TRUE(crowd_.SetDestination(w.id, {10, 0, 20}));
  crowd_.Step(kDt);
  EXPECT_FALSE(crowd_.PathPending(w.id));
  // Nothing stands on the line z = 20 between x = -20 and x = 10, so the path is the straight 30
  // m.
  EXPECT_NEAR(crowd_.RemainingDistance(w.id), 30.0f, 0.3f);
  EXPECT_EQ(crowd_.RemainingDistance(Spawn({0, 0, -20}).id), 0.0f) << "no destination";
}

TEST_F(NavCrowdTest, DestinationsAreSnappedToTheMeshOrRefused) {
  // Inside the block, within reach of its edge: the agent heads for the pavement.
  Walker inside = Spawn({0, 0, -20});
  crowd_.SetStoppingDistance(inside.id, 0.3f);
  // The target lies 2 m inside the block, whose near edge is at z = -5.
  ASSERT_TRUE(crowd_.SetDestination(inside.id, {0, 0, -3}));
  EXPECT_FALSE(Inside(crowd_.Destination(inside.id), FootprintOf(kBlock)));
  ASSERT_TRUE(Run({&inside}, 20.0f));
  EXPECT_FALSE(Inside(inside.position, FootprintOf(kBlock)));

  // Far off the mesh: refused, and the agent does not wander.
  Walker lost = Spawn({20, 0, -20});
  EXPECT_FALSE(crowd_.SetDestination(lost.id, {300, 0, 300}));
  EXPECT_FALSE(crowd_.HasPath(lost.id));
  EXPECT_FALSE(crowd_.PathPending(lost.id));
  const Vector3 start = lost.position;
  // The result is ignored: only standing still matters here, not whether that counts as arrival.
  Run({&lost}, 2.0f);
  EXPECT_LT(Flat(lost.position, start), 0.01f);

  // In the walled yard: the path is partial and ends outside the walls.
  Walker yard = Spawn({20, 0, 20});
  ASSERT_TRUE(crowd_.SetDestination(yard.id, {32, 0, 32}));
  // Reaching the end of a partial path counts as arrival too, otherwise this run would use up its
  // time and fail.
  ASSERT_TRUE(Run({&yard}, 30.0f));
  EXPECT_TRUE(crowd_.PathPartial(yard.id));
  EXPECT_FALSE(Inside(yard.position, FootprintOf(Bounds::FromMinMax({25, 0, 25}, {40, 3, 40}))));
}

TEST_F(NavCrowdTest, AgentsWalkingAtEachOtherKeepApart) {
  NavAgentParams params;
  Walker a = Spawn({-10, 0, 30}, params);
  Walker b = Spawn({10, 0, 30}, params);
  crowd_.SetStoppingDistance(a.id, 0.3f);
  crowd_.SetStoppingDistance(b.id, 0.3f);
  // Each one's goal is the other's start, so their straight paths coincide and they must give way.
  ASSERT_TRUE(crowd_.SetDestination(a.id, {10, 0, 30}));
  ASSERT_TRUE(crowd_.SetDestination(b.id, {-10, 0, 30}));
  float closest = INFINITY;
  ASSERT_TRUE(Run({&a, &b}, 30.0f, [&] { closest = std::min(closest, Flat(a.position, b.position)); }));
  // Two radii is the distance at which the agents touch; 0.1 m of overlap is tolerated.
  EXPECT_GE(closest, 2 * params.radius - 0.1f);
}

TEST_F(NavCrowdTest, StopKeepsThePathAndResumeCarriesOn) {
  Walker w = Spawn({-20, 0, 20});
  ASSERT_TRUE(crowd_.SetDestination(w.id, {20, 0, 20}));
  Run({&w}, 1.0f);
  crowd_.SetStopped(w.id, true);
  const Vector3 held = w.position;
  Run({&w}, 1.0f);
  EXPECT_EQ(crowd_.DesiredVelocity(w.id), Vector3{});
  EXPECT_LT(Flat(w.position, held), 0.01f);
  EXPECT_TRUE(crowd_.HasPath(w.id));
  crowd_.SetStopped(w.id, false);
  EXPECT_TRUE(Run({&w}, 30.0f));
}

TEST_F(NavCrowdTest, ZeroOrNegativeStepDoesNothing) {
  Walker w = Spawn({-20, 0, 20});
  ASSERT_TRUE(crowd_.SetDestination(w.id, {20, 0, 20}));
  const Vector3 before = crowd_.Position(w.id);
  for (float dt : {0.0f, -0.02f}) {
    crowd_.Step(dt);
    // Still pending: such a step must not even work out the path, let alone move the agent.
    EXPECT_TRUE(crowd_.PathPending(w.id));
    EXPECT_EQ(crowd_.Position(w.id), before);
    EXPECT_EQ(crowd_.DesiredVelocity(w.id), Vector3{});
  }
}

TEST_F(NavCrowdTest, WarpAndFarJumpsReplaceTheAgent) {
  Walker w = Spawn({-20, 0, 20});
  ASSERT_TRUE(crowd_.SetDestination(w.id, {20, 0, 20}));
  Run({&w}, 0.5f);
  ASSERT_TRUE(crowd_.Warp(w.id, {0, 0, -30}));
  EXPECT_FALSE(crowd_.HasPath(w.id));
  EXPECT_LT(Flat(crowd_.Position(w.id), {0, 0, -30}), 0.01f);
  // 30 m above the ground. A failed warp does not leave the agent at its old place: it is off the
  // mesh afterwards.
  EXPECT_FALSE(crowd_.Warp(w.id, {0, 30, 0})) << "no mesh near";
  EXPECT_FALSE(crowd_.IsOnMesh(w.id));

  // The figure walked back onto the mesh by itself; a destination set then still works.
  crowd_.SyncPosition(w.id, {5, 0, -30});
  EXPECT_TRUE(crowd_.IsOnMesh(w.id));
  w.position = crowd_.Position(w.id);
  ASSERT_TRUE(crowd_.SetDestination(w.id, {-5, 0, -30}));
  // A far jump by the figure (a respawn) keeps the destination.
  w.position = {20, 0, -30};
  crowd_.SyncPosition(w.id, w.position);
  EXPECT_LT(Flat(crowd_.Position(w.id), w.position), 0.01f);
  crowd_.SetStoppingDistance(w.id, 0.3f);
  // No new destination is set after the jump, so arriving 25 m away shows that the earlier one
  // survived.
  EXPECT_TRUE(Run({&w}, 30.0f));
  EXPECT_LT(Flat(w.position, {-5, 0, -30}), 0.5f);
}

TEST_F(NavCrowdTest, RemovedAgentsAreGoneAndAFullCrowdRefuses) {
  NavCrowd small(Mesh(), 2);
  const NavAgentId a = small.AddAgent({0, 0, -20});
  const NavAgentId b = small.AddAgent({2, 0, -20});
  EXPECT_EQ(small.AddAgent({4, 0, -20}), kNoNavAgent);
  small.RemoveAgent(a);
  EXPECT_FALSE(small.Contains(a));
  // A removed id is refused, even though its place in the crowd may go to another agent.
  EXPECT_FALSE(small.SetDestination(a, {0, 0, -25}));
  const NavAgentId c = small.AddAgent({4, 0, -20});
  EXPECT_NE(c, kNoNavAgent);
  EXPECT_NE(c, a) << "ids are not reused";
  EXPECT_TRUE(small.Contains(b));
}

TEST(NavCrowdFilterTest, AgentsOnAWeightedFilterKeepOffDearGroundAndTheOthersDoNot) {
  // Round a yard of road: a path straightened by sight lines would cut across it.
  NavCrowd crowd(CornerMesh(true, false), 4);
  NavQueryFilter dearRoad;
  // Ten times the 24 m of road between the arms outweighs the roughly 100 m round the U, so the
  // long way becomes the cheaper one.
  dearRoad.SetAreaCost(kRoadArea, 10.0f);
  EXPECT_TRUE(crowd.SetQueryFilter(2, dearRoad));
  // Valid slots end one below this count.
  EXPECT_FALSE(crowd.SetQueryFilter(NavCrowd::kQueryFilters, dearRoad));
  EXPECT_EQ(crowd.QueryFilter(2), dearRoad);

  // From one arm's tip to the other's, apart so that they do not meet.
  struct Case {
    const char* name;
    int filter;
    Vector3 start, end;
    bool keepsToThePavement;
  };
  const Case cases[] = {
      {"plain", 0, {-17, 0.15f, 18}, {17, 0.15f, 18}, false},
      {"road dear", 2, {-15, 0.15f, 18}, {15, 0.15f, 18}, true},
  };
  std::vector<Walker> walkers;
  for (const Case& c : cases) {
    NavAgentParams params;
    // The agent refers to its filter by slot number, here the slot filled above or the untouched
    // slot 0.
    params.queryFilter = c.filter;
    const NavAgentId id = crowd.AddAgent(c.start, params);
    ASSERT_NE(id, kNoNavAgent);
    crowd.SetStoppingDistance(id, 0.3f);
    ASSERT_TRUE(crowd.SetDestination(id, c.end));
    walkers.push_back({crowd, id, crowd.Position(id)});
  }
  std::vector<float> off(walkers.size(), 0.0f);
  for (int step = 0; step < static_cast<int>(60.0f / kDt); ++step) {
    crowd.Step(kDt);
    for (size_t i = 0; i < walkers.size(); ++i) {
      const Vector3 before = walkers[i].position;
      walkers[i].Step();
      // Adds up the metres walked off the pavement, judging each step by where it ends.
      if (!OnPavement(walkers[i].position, 0.3f)) off[i] += Flat(before, walkers[i].position);
    }
  }
  for (size_t i = 0; i < walkers.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_LT(Flat(walkers[i].position, cases[i].end), 0.6f) << "arrived";
    if (cases[i].keepsToThePavement) {
      EXPECT_EQ(off[i], 0.0f);
    } else {
      // The gap is 24 m wide and the slack takes 0.3 m from either side, leaving about 23.4 m to
      // be counted.
      EXPECT_GT(off[i], 20.0f);
    }
  }
}

}  // namespace
}  // namespace eng
