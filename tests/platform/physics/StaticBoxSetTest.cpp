// A StaticBoxSet grouped into compound objects answers every query and raises every event exactly as
// the same set built as one object per box. Each case runs in two worlds side by side.
#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace eng::test {
namespace {

constexpr int kSetLayer = 8;

// One world holding the same small yard: a turned, stretched set of boxes of several sizes (one much
// larger than a group's square, two that overlap, one turned about two axes), a crate that falls onto
// it and slides into a wall, a character that walks into it, and a plain collider beside it.
struct Yard {
  Engine engine;
  PhysicsWorld* world;
  StaticBoxSet* set;
  StaticBoxSet* kerbs;
  Rigidbody* crate;
  EventLog* crateLog;
  EventLog* setLog;
  Rigidbody* hopper;
  EventLog* hopperLog;
  CharacterController* walker;
  EventLog* walkerLog;

  explicit Yard(float groupSize) {
    RegisterPhysicsTypes(TypeRegistry::Get());
    TypeRegistry::Get().RegisterComponent<EventLog>("PhysicsTestEventLog");
    world = &EnablePhysics(engine);
    GameObject& yard = engine.CreateObject("Yard");
    yard.SetLayer(kSetLayer);
    yard.transform().SetPositionAndRotation({2, 0, 1}, Quaternion::Euler(0, 15, 0));
    yard.transform().SetLocalScale({1, 1.5f, 1});
    set = &yard.AddComponent<StaticBoxSet>();
    set->SetGroupSize(groupSize);
    set->SetBoxes(
        {{0, -0.5f, 0}, {3, 1, 0}, {-4, 1, 3}, {6, 2, 6}, {-6, 0.1f, -6}, {12, 1, -10}, {0, 1, -5}, {0.5f, 1, -5.5f}},
        {{30, 1, 30}, {1, 2, 6}, {2, 2, 2}, {1, 4, 1}, {4, 0.2f, 1}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}},
        {{0, 0, 0}, {0, 0, 0}, {0, 30, 0}, {0, 0, 0}, {20, 0, 10}, {0, 45, 0}, {0, 0, 0}, {0, 10, 0}});
    setLog = &yard.AddComponent<EventLog>();

    // A second set on the same layer shares the yard's groups: one kerb's top is level with the top of
    // two overlapping yard boxes. A third, on a layer of its own, gets groups of its own.
    GameObject& kerbs = engine.CreateObject("Kerbs");
    kerbs.SetLayer(kSetLayer);
    auto& kerbSet = kerbs.AddComponent<StaticBoxSet>();
    this->kerbs = &kerbSet;
    kerbSet.SetGroupSize(groupSize);
    kerbSet.SetBoxes({{1, 2.9f, -3.5f}, {-9, 0.1f, 2}, {7, 0.1f, -7}}, {{3, 0.2f, 1}, {1, 0.2f, 8}, {6, 0.2f, 1}});
    GameObject& fence = engine.CreateObject("Fence");
    fence.SetLayer(kSetLayer + 1);
    auto& fenceSet = fence.AddComponent<StaticBoxSet>();
    fenceSet.SetGroupSize(groupSize);
    std::vector<Vector3> posts, postSizes;
    for (int i = 0; i < 7; ++i) {
      posts.push_back({-10.5f + i * 3.5f, 0.6f, 8});
      postSizes.push_back({0.2f, 1.2f, 3.4f});
    }
    fenceSet.SetBoxes(posts, postSizes);

    GameObject& post = engine.CreateObject("Post");
    post.transform().SetPosition({-2, 1, -2});
    post.AddComponent<BoxCollider>().SetSize({0.5f, 2, 0.5f});

    GameObject& box = engine.CreateObject("Crate");
    box.transform().SetPositionAndRotation({1, 3, 0.5f}, Quaternion::Euler(0, 20, 0));
    box.AddComponent<BoxCollider>().SetSize({0.8f, 0.8f, 0.8f});
    crate = &box.AddComponent<Rigidbody>();
    crateLog = &box.AddComponent<EventLog>();

    GameObject& ball = engine.CreateObject("Hopper");
    ball.transform().SetPosition({-8, 0.5f, 9});
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);
    hopper = &ball.AddComponent<Rigidbody>();
    hopperLog = &ball.AddComponent<EventLog>();

    GameObject& hero = engine.CreateObject("Hero");
    hero.transform().SetPosition({-3, 0.05f, -2.5f});
    walker = &hero.AddComponent<CharacterController>();
    walker->SetRadius(0.3f);
    walker->SetHeight(1.6f);
    walker->SetCenter({0, 0.8f, 0});
    walkerLog = &hero.AddComponent<EventLog>();
    world->SyncTransforms();
  }
};

std::string Describe(const std::optional<RaycastHit>& hit) {
  if (!hit) return "none";
  std::ostringstream out;
  out << (hit->gameObject() ? hit->gameObject()->name() : "?") << " box " << hit->subIndex;
  return out.str();
}

void ExpectSameHit(const std::optional<RaycastHit>& perBox, const std::optional<RaycastHit>& grouped,
                   const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(Describe(perBox), Describe(grouped));
  if (!perBox) return;
  EXPECT_EQ(perBox->GetCollider() != nullptr, grouped->GetCollider() != nullptr);
  EXPECT_EQ(perBox->rigidbody.get() != nullptr, grouped->rigidbody.get() != nullptr);
  EXPECT_NEAR(perBox->distance, grouped->distance, 1e-5f);
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(perBox->point[a], grouped->point[a], 1e-4f);
    EXPECT_NEAR(perBox->normal[a], grouped->normal[a], 1e-4f);
  }
}

class StaticBoxSetTest : public ::testing::Test {
 protected:
  Yard perBox_{0};
  Yard grouped_{4};
};

TEST_F(StaticBoxSetTest, GroupsMakeFewerObjectsButReportTheSameBoxes) {
  // The set's eight boxes fall in seven squares of 4 m (the two that overlap share one); the other
  // four objects are the post, the crate, the ball and the character.
  // Squares of 4 m: the yard's eight boxes stand in eight, the kerbs add two (one kerb shares a square
  // with a yard box), the fence's seven posts stand in six of their own layer. The other four objects
  // are the post, the crate, the ball and the character.
  EXPECT_EQ(perBox_.world->bodyCount(), 8u + 3u + 7u + 4u);
  EXPECT_EQ(grouped_.world->bodyCount(), 8u + 2u + 6u + 4u);
  for (int i = 0; i < perBox_.set->boxCount(); ++i) {
    Bounds a = perBox_.set->BoxBounds(i), b = grouped_.set->BoxBounds(i);
    EXPECT_EQ(a.center, b.center) << "box " << i;
    EXPECT_EQ(a.extents, b.extents) << "box " << i;
  }
  EXPECT_EQ(perBox_.set->bounds().center, grouped_.set->bounds().center);
  EXPECT_EQ(perBox_.set->bounds().extents, grouped_.set->bounds().extents);
}

TEST_F(StaticBoxSetTest, SetsThatShareGroupsChangeAndLeaveOnTheirOwn) {
  for (Yard* yard : {&perBox_, &grouped_}) {
    SCOPED_TRACE(yard == &perBox_ ? "one object per box" : "grouped");
    auto down = [&](float x, float z, uint32_t mask = kAllLayers) {
      return Describe(yard->world->Raycast({{x, 12, z}, Vector3::Down(), 100, mask}));
    };
    ASSERT_EQ(down(7, -7), "Kerbs box 2");
    // Moved: its boxes go along, the yard's stay.
    yard->kerbs->transform().SetPosition({0, 0, 1});
    yard->world->SyncTransforms();
    EXPECT_EQ(down(7, -7), "Yard box 0");
    EXPECT_EQ(down(7, -6), "Kerbs box 2");
    EXPECT_EQ(down(0.6f, -3.3f), "Yard box 6");
    EXPECT_EQ(down(0.6f, -2.3f), "Kerbs box 0");
    // Another layer: a mask sees each set apart.
    yard->set->gameObject().SetLayer(kSetLayer + 2);
    yard->world->SyncTransforms();
    EXPECT_EQ(down(7, -6, 1u << kSetLayer), "Kerbs box 2");
    EXPECT_EQ(down(7, -7, 1u << kSetLayer), "none");
    EXPECT_EQ(down(7, -7, 1u << (kSetLayer + 2)), "Yard box 0");
    // Gone: nothing of it is found, everything else is.
    yard->engine.Destroy(yard->kerbs->gameObject());
    yard->engine.RunFrame(0.02);
    EXPECT_EQ(down(7, -6), "Yard box 0");
    EXPECT_EQ(down(0.6f, -2.3f), "Yard box 0");
    std::vector<Collider*> found;
    yard->world->OverlapSphere({{7, 0.1f, -6}, 0.3f}, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], yard->set);
  }
}

TEST_F(StaticBoxSetTest, RaysHitTheSameBoxAtTheSamePoint) {
  struct Case {
    Vector3 origin, direction;
    float maxDistance;
    uint32_t mask;
  };
  std::vector<Case> cases;
  // Straight down over the whole yard, and slanting, on every layer and with the set's layer left out.
  for (float x = -15; x <= 16; x += 1.3f) {
    for (float z = -15; z <= 16; z += 1.3f) {
      cases.push_back({{x, 12, z}, Vector3::Down(), 100, kAllLayers});
      cases.push_back({{x, 12, z}, {0.3f, -1, 0.2f}, 100, kAllLayers});
      cases.push_back({{x, 12, z}, Vector3::Down(), 100, ~(1u << kSetLayer)});
      cases.push_back({{x, 12, z}, Vector3::Down(), 100, 1u << (kSetLayer + 1)});
    }
  }
  // Level rays in sixteen directions from points in the streets and from inside boxes (a box that
  // holds the origin is not reported; what lies beyond it is).
  for (Vector3 from : {Vector3{0, 1, 1}, Vector3{5, 1.5f, 1}, Vector3{-1, 1, -4}, Vector3{2.5f, 2, -4.5f},
                       Vector3{-8, 0.5f, 8}, Vector3{9, 3, 7}}) {
    for (int k = 0; k < 16; ++k) {
      float a = k * kPi / 8;
      cases.push_back({from, {std::cos(a), 0, std::sin(a)}, 30, kAllLayers});
      cases.push_back({from, {std::cos(a), -0.1f, std::sin(a)}, 2.5f, kAllLayers});
    }
  }
  // Straight down onto a kerb whose top is level with a yard box's: the set made first wins, in both.
  for (Yard* yard : {&perBox_, &grouped_}) {
    EXPECT_EQ(Describe(yard->world->Raycast({{0.6f, 12, -3.3f}, Vector3::Down()})), "Yard box 6");
  }
  for (const Case& c : cases) {
    std::ostringstream what;
    what << "ray from " << c.origin.x << "," << c.origin.y << "," << c.origin.z << " along " << c.direction.x << ","
         << c.direction.y << "," << c.direction.z << " mask " << c.mask;
    RayQuery query{c.origin, c.direction, c.maxDistance, c.mask};
    ExpectSameHit(perBox_.world->Raycast(query), grouped_.world->Raycast(query), what.str());
    std::vector<RaycastHit> all, allGrouped;
    perBox_.world->RaycastAll(query, all);
    grouped_.world->RaycastAll(query, allGrouped);
    ASSERT_EQ(all.size(), allGrouped.size()) << what.str();
    for (size_t i = 0; i < all.size(); ++i) ExpectSameHit(all[i], allGrouped[i], what.str() + " (all)");
  }
}

TEST_F(StaticBoxSetTest, SweepsAndOverlapsFindTheSameBoxes) {
  int sweepHits = 0;
  for (float x = -12; x <= 12; x += 1.7f) {
    for (float z = -12; z <= 12; z += 1.7f) {
      Vector3 from{x, 1.2f, z};
      for (Vector3 dir : {Vector3::Forward(), Vector3::Right(), Vector3(-1, -0.2f, 0.7f)}) {
        std::ostringstream what;
        what << "sweep from " << x << "," << z << " along " << dir.x << "," << dir.y << "," << dir.z;
        auto a = perBox_.world->SphereCast({from, 0.3f, dir, 20});
        auto b = grouped_.world->SphereCast({from, 0.3f, dir, 20});
        ExpectSameHit(a, b, what.str() + " (sphere)");
        sweepHits += a.has_value();
        ExpectSameHit(perBox_.world->CapsuleCast({from, from + Vector3(0, 1, 0), 0.25f, dir, 20}),
                      grouped_.world->CapsuleCast({from, from + Vector3(0, 1, 0), 0.25f, dir, 20}),
                      what.str() + " (capsule)");
      }
      for (float r : {0.2f, 0.9f}) {
        std::vector<Collider*> a, b;
        perBox_.world->OverlapSphere({from, r}, a);
        grouped_.world->OverlapSphere({from, r}, b);
        std::vector<std::string> namesA, namesB;
        for (Collider* c : a) namesA.push_back(c->gameObject().name());
        for (Collider* c : b) namesB.push_back(c->gameObject().name());
        std::sort(namesA.begin(), namesA.end());
        std::sort(namesB.begin(), namesB.end());
        EXPECT_EQ(namesA, namesB) << "overlap at " << x << "," << z << " radius " << r;
        EXPECT_EQ(perBox_.world->CheckSphere({from, r, ~(1u << kSetLayer)}),
                  grouped_.world->CheckSphere({from, r, ~(1u << kSetLayer)}));
      }
    }
  }
  EXPECT_GT(sweepHits, 50);  // the yard is really in the way of the sweeps
}

TEST_F(StaticBoxSetTest, BodiesAndCharactersMeetTheSameBoxes) {
  for (Yard* yard : {&perBox_, &grouped_}) {
    yard->crate->SetVelocity({1.5f, 0, 0.3f});  // down onto the ground, sliding toward the wall
    yard->hopper->SetVelocity({0, 4, 0});       // off the ground and back
  }
  for (int frame = 0; frame < 150; ++frame) {
    for (Yard* yard : {&perBox_, &grouped_}) {
      if (frame == 70) yard->crate->SetVelocity({0, 4, 0});  // up and away, and back
      yard->walker->Move(Quaternion::Euler(0, frame * 2.0f, 0) * Vector3(0.06f, -0.05f, 0.04f));
      yard->engine.RunFrame(0.02);
    }
    Vector3 a = perBox_.crate->transform().position(), b = grouped_.crate->transform().position();
    // Bullet keeps a compound's contacts a little differently from a lone box's, so the bodies may
    // part by a few millimetres; what touches what must not change.
    ASSERT_LT((a - b).Magnitude(), 0.01f) << "frame " << frame;
    Vector3 ha = perBox_.hopper->transform().position(), hb = grouped_.hopper->transform().position();
    ASSERT_LT((ha - hb).Magnitude(), 0.01f) << "frame " << frame;
    Vector3 wa = perBox_.walker->transform().position(), wb = grouped_.walker->transform().position();
    ASSERT_LT((wa - wb).Magnitude(), 1e-4f) << "frame " << frame;
    ASSERT_EQ(perBox_.walker->collisionFlags(), grouped_.walker->collisionFlags()) << "frame " << frame;
  }
  EXPECT_EQ(perBox_.crateLog->order, grouped_.crateLog->order);
  EXPECT_EQ(perBox_.crateLog->order, (std::vector<std::string>{"CollisionEnter:Yard", "CollisionEnter:Yard"}));
  EXPECT_EQ(perBox_.setLog->order, grouped_.setLog->order);
  EXPECT_EQ(perBox_.hopperLog->order, grouped_.hopperLog->order);
  EXPECT_EQ(perBox_.hopperLog->order,
            (std::vector<std::string>{"CollisionEnter:Yard", "CollisionEnter:Yard"}));  // left in between
  EXPECT_EQ(perBox_.hopperLog->collisionExit, 1);
  EXPECT_EQ(grouped_.hopperLog->collisionExit, 1);
  EXPECT_EQ(perBox_.crateLog->collisionStay, grouped_.crateLog->collisionStay);
  EXPECT_EQ(perBox_.setLog->collisionExit, grouped_.setLog->collisionExit);
  ASSERT_FALSE(perBox_.crateLog->enters.empty());
  ASSERT_EQ(perBox_.crateLog->enters.size(), grouped_.crateLog->enters.size());
  for (size_t i = 0; i < perBox_.crateLog->enters.size(); ++i) {
    const Collision& a = perBox_.crateLog->enters[i];
    const Collision& b = grouped_.crateLog->enters[i];
    EXPECT_EQ(a.gameObject()->name(), b.gameObject()->name());
    ASSERT_EQ(a.contacts.size(), b.contacts.size());
    for (size_t k = 0; k < a.contacts.size(); ++k) {
      EXPECT_LT((a.contacts[k].point - b.contacts[k].point).Magnitude(), 0.01f);
      EXPECT_LT((a.contacts[k].normal - b.contacts[k].normal).Magnitude(), 0.01f);
    }
    EXPECT_LT((a.relativeVelocity - b.relativeVelocity).Magnitude(), 0.01f);
  }
  // The walker touched the same boxes the same way.
  const auto& hitsA = perBox_.walkerLog->controllerHits;
  const auto& hitsB = grouped_.walkerLog->controllerHits;
  ASSERT_EQ(hitsA.size(), hitsB.size());
  EXPECT_GT(hitsA.size(), 10u);
  for (size_t i = 0; i < hitsA.size(); ++i) {
    EXPECT_EQ(hitsA[i].gameObject()->name(), hitsB[i].gameObject()->name()) << "contact " << i;
    EXPECT_LT((hitsA[i].point - hitsB[i].point).Magnitude(), 1e-3f) << "contact " << i;
    EXPECT_LT((hitsA[i].normal - hitsB[i].normal).Magnitude(), 1e-3f) << "contact " << i;
  }
}

}  // namespace
}  // namespace eng::test
