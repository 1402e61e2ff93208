// Physics costs in a city of 2,000 static boxes and 200 dynamic boxes, each measured twice in the
// same run: through the engine (components, StaticBoxSet, PhysicsWorld) and with Bullet used
// directly for the same work. The raw character move is our own short collide-and-slide written with
// Bullet calls, not a full controller. Then the steady frame of a city of blocks (2,456 static boxes,
// resting crates and a character) with the city's boxes grouped into compound objects and with one
// object per box. The program ends with the medians and the ratios.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticBoxSet.h"
#include "platform/scene/Engine.h"

namespace {

using namespace eng;

constexpr int kBuildings = 2000;
constexpr int kBodies = 200;
// With kStep this is 6 s of simulated time, used both for the measured falls and for settling the
// shared cities.
constexpr int kSteps = 300;  // per measured run of the step benchmarks
constexpr int kRays = 100000;
constexpr int kMoves = 10000;
constexpr float kStep = 0.02f;
constexpr int kBodyLayer = 8;
constexpr int kWalkerGroup = 1 << 4;

// The plain description both versions are built from, so that they simulate the same scene.
// centers, sizes and rotations run in parallel, one entry per building; bodies holds the crates'
// starting positions.
struct City {
  std::vector<Vector3> centers, sizes, rotations;
  std::vector<Vector3> bodies;
};

const City& TheCity() {
  static City city = [] {
    City c;
    // One generator feeds every value, so adding, dropping or reordering a draw changes all that
    // follow. The braced lists below draw from left to right, which keeps the sequence fixed.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> footprint(3, 6), height(5, 40), turn(0, 90), jitter(-1, 1);
    for (int i = 0; i < kBuildings; ++i) {
      // Fifty columns by forty rows, 8 m apart: x runs from -200 to 192 and z from -160 to 152.
      // Building 51 is in column 1, row 1, at (-192, -152) before the jitter.
      float x = static_cast<float>(i % 50) * 8.0f - 200, z = static_cast<float>(i / 50) * 8.0f - 160;
      float h = height(rng);
      // The centre is at half the height, so each building stands on y = 0, the top of the ground
      // box.
      c.centers.push_back({x + jitter(rng), h / 2, z + jitter(rng)});
      c.sizes.push_back({footprint(rng), h, footprint(rng)});
      // Every fifth building is turned by up to 90 degrees, 400 of the 2,000, so the queries meet
      // turned boxes as well as straight ones.
      c.rotations.push_back({0, i % 5 == 0 ? turn(rng) : 0.0f, 0});
    }
    std::uniform_int_distribution<int> cell(0, kBuildings - 1);
    std::uniform_real_distribution<float> drop(2, 20);
    for (int i = 0; i < kBodies; ++i) {
      int k = cell(rng);
      // In the street beside a building.
      c.bodies.push_back({static_cast<float>(k % 50) * 8.0f - 196, drop(rng), static_cast<float>(k / 50) * 8.0f - 156});
    }
    return c;
  }();
  return city;
}

// ---- the engine's version ---------------------------------------------------------------------------

struct EngineCity {
  Engine engine;
  PhysicsWorld* world;
  std::vector<Rigidbody*> bodies;
  CharacterController* walker = nullptr;
  EngineCity() {
    world = &EnablePhysics(engine);
    const City& c = TheCity();
    GameObject& ground = engine.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    // A box 1 m thick with its centre at -0.5 has its top at y = 0; the raw city's ground uses the
    // matching half extents of 500, 0.5 and 500.
    ground.AddComponent<BoxCollider>().SetSize({1000, 1, 1000});
    GameObject& set = engine.CreateObject("Buildings");
    // No group size is set here, so the engine's runs use the set's default grouping, while the
    // raw city has one object per building.
    set.AddComponent<StaticBoxSet>().SetBoxes(c.centers, c.sizes, c.rotations);
    for (size_t i = 0; i < c.bodies.size(); ++i) {
      GameObject& go = engine.CreateObject("Crate");
      go.SetLayer(kBodyLayer);
      go.transform().SetPosition(c.bodies[i]);
      go.AddComponent<BoxCollider>();
      bodies.push_back(&go.AddComponent<Rigidbody>());
    }
    GameObject& hero = engine.CreateObject("Hero");
    hero.transform().SetPosition({-196, 0.1f, -156});
    walker = &hero.AddComponent<CharacterController>();
    walker->SetRadius(0.4f);
    walker->SetHeight(1.8f);
    // Half of the 1.8 m height, so the object's position is at the walker's feet. At y = 0.1 the
    // capsule's centre is at 1.0, which is where the raw hero starts.
    walker->SetCenter({0, 0.9f, 0});
    // Hands the poses set above to the physics world before the first Step or query.
    world->SyncTransforms();
  }
};

// ---- Bullet on its own --------------------------------------------------------------------------------

// The engine puts its material rules into Bullet's process-wide callbacks while one of its worlds
// lives (the settled engine city below lives to the end). Raw runs use Bullet's own rules.
class BulletOwnRules {
 public:
  // The callbacks in force are saved in the initialiser list, before the body overwrites them, and
  // the destructor puts them back. Instances may nest as long as they end in reverse order, as
  // scopes do: the inner one saves and restores Bullet's own rules.
  BulletOwnRules()
      : friction_(gCalculateCombinedFrictionCallback), restitution_(gCalculateCombinedRestitutionCallback) {
    gCalculateCombinedFrictionCallback = &btManifoldResult::calculateCombinedFriction;
    gCalculateCombinedRestitutionCallback = &btManifoldResult::calculateCombinedRestitution;
  }
  ~BulletOwnRules() {
    gCalculateCombinedFrictionCallback = friction_;
    gCalculateCombinedRestitutionCallback = restitution_;
  }

 private:
  CalculateCombinedCallback friction_, restitution_;
};

// The order of the members matters: the world holds pointers to the four parts before it and so is
// destroyed ahead of them. The shapes and objects come after the world and are gone before it,
// which is why the destructor has to take them out first.
struct RawCity {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::map<std::array<int, 3>, std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btBoxShape unitBox{btVector3(0.5f, 0.5f, 0.5f)};
  btBoxShape groundBox{btVector3(500, 0.5f, 500)};
  // Bullet's capsule height leaves out the round ends: 1.0 plus twice 0.4 is the 1.8 m of the
  // engine's walker.
  btCapsuleShape capsule{0.4f, 1.0f};
  btCollisionObject hero;
  std::vector<btTransform> poses;  // what the engine writes back to its transforms

  void AddStatic(btCollisionShape* shape, const btTransform& t) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(t);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // A new collision object counts as active. Asleep, and with the forced update of all boxes
    // turned off below, the statics are passed over when a step refreshes the bounding boxes.
    o->setActivationState(ISLAND_SLEEPING);
    // Statics are in group 1 and their mask leaves out group 1, so they form no pairs with each
    // other. It also means that a query in Bullet's default group, which is 1 too, would miss
    // them; the queries below set their own group for that reason.
    world.addCollisionObject(o.get(), 1, ~1);
    statics.push_back(std::move(o));
  }

  RawCity() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    const City& c = TheCity();
    AddStatic(&groundBox, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    for (size_t i = 0; i < c.centers.size(); ++i) {
      btVector3 half(c.sizes[i].x / 2, c.sizes[i].y / 2, c.sizes[i].z / 2);
      // Half extents in tenths of a millimetre, rounded, so that boxes of equal size share one
      // shape: a height of 10 m has the half extent 5 and the key 50000. The map owns the shapes
      // and the objects only point to them.
      std::array<int, 3> key{int(std::lround(half.x() * 1e4f)), int(std::lround(half.y() * 1e4f)),
                             int(std::lround(half.z() * 1e4f))};
      auto& shape = shapes[key];
      if (!shape) shape = std::make_unique<btBoxShape>(half);
      Quaternion q = Quaternion::Euler(c.rotations[i]);
      AddStatic(shape.get(), btTransform(btQuaternion(q.x, q.y, q.z, q.w),
                                         btVector3(c.centers[i].x, c.centers[i].y, c.centers[i].z)));
    }
    btVector3 inertia;
    // For mass 1 and a cube of side 1 this gives 1/6 about each axis. A body built with zero
    // inertia would not turn when struck.
    unitBox.calculateLocalInertia(1, inertia);
    for (Vector3 p : c.bodies) {
      // There is no motion state, so the body starts from m_startWorldTransform and Step reads its
      // pose straight from the body.
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &unitBox, inertia);
      info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
      info.m_linearSleepingThreshold = 0.2f;  // the engine's thresholds: the same simulation
      info.m_angularSleepingThreshold = 0.2f;
      info.m_friction = 0.6f;
      auto b = std::make_unique<btRigidBody>(info);
      world.addRigidBody(b.get(), 1 << kBodyLayer, -1);
      bodies.push_back(std::move(b));
    }
    poses.resize(bodies.size());
    hero.setCollisionShape(&capsule);
    hero.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-196, 1.0f, -156)));
    hero.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    // The hero is moved by hand and must stay active, or the steps would stop refreshing its
    // bounding box.
    hero.setActivationState(DISABLE_DEACTIVATION);
    world.addCollisionObject(&hero, kWalkerGroup, -1);
  }
  // Everything is taken out while it still exists; otherwise the world's own destructor would walk
  // over objects that have already been freed.
  ~RawCity() {
    world.removeCollisionObject(&hero);
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& s : statics) world.removeCollisionObject(s.get());
  }
  void Step() {
    // With 0 as the most substeps Bullet advances by exactly the time given, in one step and
    // without interpolating, so each call is one step of 0.02 s.
    world.stepSimulation(kStep, 0, kStep);
    for (size_t i = 0; i < bodies.size(); ++i) {
      // Sleeping bodies have not moved, so their last copied pose still holds and only the active
      // ones cost a copy.
      if (bodies[i]->isActive()) poses[i] = bodies[i]->getWorldTransform();
    }
  }
};

// ---- steps --------------------------------------------------------------------------------------------

void BM_Step_Engine(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass needs a fresh city, because the crates fall and come to rest during the 300 steps.
    // Building it and tearing it down are both kept off the clock.
    auto city = std::make_unique<EngineCity>();
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) city->world->Step(kStep);
    state.PauseTiming();
    city.reset();
    state.ResumeTiming();
  }
  // A rate turned over is seconds per step: three passes of 300 steps divide the measured time by
  // 900.
  state.counters["per_step"] = benchmark::Counter(double(state.iterations()) * kSteps,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Step_Bullet(benchmark::State& state) {
  // Declared ahead of the loop so that it covers every contact worked out in the steps. Without it
  // a living engine world would lend its material rules to the raw run.
  BulletOwnRules rules;
  for (auto _ : state) {
    state.PauseTiming();
    auto city = std::make_unique<RawCity>();
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) city->Step();
    state.PauseTiming();
    city.reset();
    state.ResumeTiming();
  }
  state.counters["per_step"] = benchmark::Counter(double(state.iterations()) * kSteps,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- rays ---------------------------------------------------------------------------------------------

struct RaySet {
  std::vector<Vector3> from, dir;
  RaySet() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-200, 200), z(-160, 160), y(1, 30), angle(0, 2 * kPi), pitch(-0.3f, 0.3f);
    for (int i = 0; i < kRays; ++i) {
      from.push_back({x(rng), y(rng), z(rng)});
      float a = angle(rng), p = pitch(rng);
      // A unit vector for any a and p, so multiplying by kRayLength gives a ray of exactly 100 m.
      // The pitch of at most 0.3 radians keeps the rays fairly level, running along the streets
      // and into walls.
      dir.push_back(Vector3(std::cos(a) * std::cos(p), std::sin(p), std::sin(a) * std::cos(p)));
    }
  }
};
const RaySet& Rays() {
  static RaySet rays;
  return rays;
}
constexpr float kRayLength = 100;
constexpr uint32_t kRayMask = ~(1u << 2);  // everything but "IgnoreRays"

// Built and settled on first use and never deleted, so the ray and move runs share one city. They
// fetch it before their loops, which keeps the 300 settling steps out of the measured time.
EngineCity& SettledEngineCity() {
  static EngineCity* city = [] {
    auto* c = new EngineCity();
    for (int i = 0; i < kSteps; ++i) c->world->Step(kStep);
    return c;
  }();
  return *city;
}
RawCity& SettledRawCity() {
  static RawCity* city = [] {
    // Settling needs Bullet's own rules as much as the measured runs do, since friction decides
    // where the crates come to rest.
    BulletOwnRules rules;
    auto* c = new RawCity();
    for (int i = 0; i < kSteps; ++i) c->Step();
    return c;
  }();
  return *city;
}

void BM_Rays_Engine(benchmark::State& state) {
  EngineCity& city = SettledEngineCity();
  const RaySet& rays = Rays();
  int hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRays; ++i) {
      hits += city.world->Raycast({rays.from[i], rays.dir[i], kRayLength, kRayMask}).has_value();
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["per_ray"] =
      benchmark::Counter(double(state.iterations()) * kRays, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Shows whether the pair did comparable work: both versions shoot the same rays at the same
  // city, so shares far apart would make the ratio of their times meaningless.
  state.counters["hit_share"] = double(hits) / (double(state.iterations()) * kRays);
}

void BM_Rays_Bullet(benchmark::State& state) {
  BulletOwnRules rules;
  RawCity& city = SettledRawCity();
  const RaySet& rays = Rays();
  int hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRays; ++i) {
      Vector3 f = rays.from[i], t = rays.from[i] + rays.dir[i] * kRayLength;
      btVector3 from(f.x, f.y, f.z), to(t.x, t.y, t.z);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      // All group bits are set, so the statics' mask, which leaves out group 1, still lets the ray
      // through. The default group would pass through every building.
      cb.m_collisionFilterGroup = -1;
      cb.m_collisionFilterMask = static_cast<int>(kRayMask);
      city.world.rayTest(from, to, cb);
      hits += cb.hasHit();
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["per_ray"] =
      benchmark::Counter(double(state.iterations()) * kRays, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["hit_share"] = double(hits) / (double(state.iterations()) * kRays);
}

// ---- character moves ------------------------------------------------------------------------------------

// A walk through the streets: 0.1 m per move plus a push down, turning every 40 moves.
Vector3 WalkMove(int i) {
  static const std::vector<Vector3> turns = [] {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> angle(0, 2 * kPi);
    std::vector<Vector3> out;
    // For 10,000 moves this makes 251 headings, and the last move uses index 249. i must stay
    // within the table: moves 0 to 39 share the first heading, move 40 takes the second.
    for (int k = 0; k < kMoves / 40 + 1; ++k) {
      float a = angle(rng);
      out.push_back({std::cos(a) * 0.1f, -0.2f, std::sin(a) * 0.1f});
    }
    return out;
  }();
  return turns[i / 40];
}

void BM_Moves_Engine(benchmark::State& state) {
  EngineCity& city = SettledEngineCity();
  for (auto _ : state) {
    // Every pass starts from the same spot and so walks the same route; the raw run does the same
    // with the capsule's centre at y = 1.0.
    city.walker->transform().SetPosition({-196, 0.1f, -156});
    for (int i = 0; i < kMoves; ++i) city.walker->Move(WalkMove(i));
  }
  state.counters["per_move"] = benchmark::Counter(double(state.iterations()) * kMoves,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A short collide-and-slide of our own, done with Bullet calls only: a penetration check, up to four
// sweeps sliding along what is hit, and a sweep down. It has no step up, slope limit, contact reports
// or skipping of triggers, so it is a floor for the engine's move rather than a full controller.
struct RawSweep : btCollisionWorld::ClosestConvexResultCallback {
  const btCollisionObject* self;
  RawSweep(const btVector3& a, const btVector3& b, const btCollisionObject* s)
      : ClosestConvexResultCallback(a, b), self(s) {
    m_collisionFilterGroup = kWalkerGroup;
  }
  // The sweep starts inside the hero's own capsule in the world, so without this test the hero
  // would block itself at once.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self && ClosestConvexResultCallback::needsCollision(proxy);
  }
};
struct RawContacts : btCollisionWorld::ContactResultCallback {
  btVector3 push{0, 0, 0};
  const btCollisionObject* self;
  explicit RawContacts(const btCollisionObject* s) : self(s) { m_collisionFilterGroup = kWalkerGroup; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet's normal points from the second object towards the first, so the sign is turned when
    // the hero is the second. A distance of -0.02 adds 0.02 m along the way out. Contacts are
    // summed, so several points on one box each add their share.
    if (cp.getDistance() < 0)
      push += (w0->getCollisionObject() == self ? 1.0f : -1.0f) * cp.m_normalWorldOnB * -cp.getDistance();
    return 0;
  }
};

void RawMove(RawCity& city, btVector3& pos, btVector3 motion) {
  // The gap kept to whatever is hit, so that the next sweep does not start in contact.
  const float skin = 0.08f;
  // Returns the share of delta that is free, 1 when nothing is hit, and writes normal only on a
  // hit.
  auto sweep = [&](btVector3 from, btVector3 delta, btVector3& normal) -> float {
    RawSweep cb(from, from + delta, &city.hero);
    city.world.convexSweepTest(&city.capsule, btTransform(btQuaternion::getIdentity(), from),
                               btTransform(btQuaternion::getIdentity(), from + delta), cb);
    if (!cb.hasHit()) return 1.0f;
    normal = cb.m_hitNormalWorld;
    return cb.m_closestHitFraction;
  };
  // The contact test works from the object's own transform, so the hero must be at pos before it
  // runs. The sweeps further down take their start from pos and do not need this.
  city.hero.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
  RawContacts contacts(&city.hero);
  city.world.contactTest(&city.hero, contacts);
  pos += contacts.push;
  btVector3 delta(motion.x(), 0, motion.z());
  // The lower limit ends the loop once nothing is left to slide, and keeps the division by len
  // away from zero.
  for (int i = 0; i < 4 && delta.length2() > 1e-12f; ++i) {
    btVector3 n(0, 1, 0);
    float f = sweep(pos, delta, n);
    float len = delta.length();
    if (f >= 1.0f) {
      pos += delta;
      break;
    }
    // A move of 0.1 m with f = 0.9 goes 0.09 - 0.08 = 0.01 m; when the free way is shorter than
    // the skin it stays put instead of backing off.
    pos += delta / len * std::max(0.0f, f * len - skin);
    btVector3 rest = delta * (1 - f);
    // Removes the part of the remaining way that points into the surface. Straight into a wall
    // nothing is left and the loop ends; at 45 degrees the part along the wall goes into the next
    // sweep.
    delta = rest - n * rest.dot(n);
  }
  btVector3 n(0, 1, 0);
  btVector3 down(0, motion.y(), 0);
  float f = sweep(pos, down, n);
  // The skin comes off only when something is below: f = 0.5 of 0.2 m goes down 0.1 - 0.08 = 0.02
  // m, while a free fall takes the full 0.2 m. The motion needs a downward part, since normalising
  // a zero vector divides by zero; WalkMove gives -0.2 each time.
  pos += down.normalized() * std::max(0.0f, f * down.length() - (f < 1 ? skin : 0));
  city.hero.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
  // No step runs between the moves, so the broadphase would otherwise keep the hero's old bounding
  // box.
  city.world.updateSingleAabb(&city.hero);
}

void BM_Moves_Bullet(benchmark::State& state) {
  BulletOwnRules rules;
  RawCity& city = SettledRawCity();
  for (auto _ : state) {
    btVector3 pos(-196, 1.0f, -156);
    for (int i = 0; i < kMoves; ++i) {
      Vector3 m = WalkMove(i);
      RawMove(city, pos, btVector3(m.x, m.y, m.z));
    }
    benchmark::DoNotOptimize(pos);
  }
  state.counters["per_move"] = benchmark::Counter(double(state.iterations()) * kMoves,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- the steady frame of a city of blocks ---------------------------------------------------------------

// Eight by eight blocks of 50 m, each with its pavement (5 boxes), buildings (20) and lamps (12) as
// three sets, and the lane markings of the streets as one more set: 2,456 static boxes. Crates rest
// in the streets and a character stands at a corner; after settling, everything sleeps.
constexpr int kBlocks = 8;
constexpr int kCrates = 10;

struct BlockCity {
  Engine engine;
  PhysicsWorld* world;
  int boxes = 0;

  // Builds the city and runs it until it is at rest, so what is timed afterwards is the frame in
  // which nothing moves. groupSize goes to every box set and is the one thing that differs between
  // the two runs compared.
  explicit BlockCity(float groupSize) {
    world = &EnablePhysics(engine);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0, 1);
    // The vectors are taken by value: the caller's lists are copied, so the block loop can clear
    // them and use them again. boxes keeps the running total that the lane markings are later
    // counted from.
    auto addSet = [&](Transform& parent, const char* name, std::vector<Vector3> centers, std::vector<Vector3> sizes) {
      GameObject& go = engine.CreateObject(name, &parent);
      auto& set = go.AddComponent<StaticBoxSet>();
      set.SetGroupSize(groupSize);
      boxes += static_cast<int>(centers.size());
      set.SetBoxes(std::move(centers), std::move(sizes));
    };
    GameObject& city = engine.CreateObject("City");
    GameObject& ground = engine.CreateObject("Ground", &city.transform());
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({kBlocks * 50.0f + 40, 1, kBlocks * 50.0f + 40});
    for (int bx = 0; bx < kBlocks; ++bx) {
      for (int bz = 0; bz < kBlocks; ++bz) {
        GameObject& block = engine.CreateObject("Block", &city.transform());
        // Block centres run from -175 to 175, so the streets lie on the multiples of 50 from -200
        // to 200, nine each way.
        block.transform().SetPosition({(bx - kBlocks / 2 + 0.5f) * 50, 0, (bz - kBlocks / 2 + 0.5f) * 50});
        Transform& t = block.transform();
        addSet(t, "Pavement", {{0, 0.1f, 0}, {-19.9f, 0.1f, 0}, {19.9f, 0.1f, 0}, {0, 0.1f, -19.9f}, {0, 0.1f, 19.9f}},
               {{38, 0.2f, 38}, {2, 0.2f, 40}, {2, 0.2f, 40}, {40, 0.2f, 2}, {40, 0.2f, 2}});
        std::vector<Vector3> centers, sizes;
        for (int i = 0; i < 20; ++i) {
          float h = 5 + 35 * unit(rng);
          // Five by four buildings, 7 m and 8 m apart. Each stands on the pavement's top at y =
          // 0.2, and with footprints of at most 6 m neighbours stay at least 1 m apart.
          centers.push_back({(i % 5 - 2) * 7.0f, 0.2f + h / 2, (i / 5 - 1.5f) * 8.0f});
          sizes.push_back({4 + 2 * unit(rng), h, 4 + 2 * unit(rng)});
        }
        addSet(t, "Buildings", centers, sizes);
        centers.clear();
        sizes.clear();
        for (int i = 0; i < 12; ++i) {
          float along = (i % 3 - 1) * 15.0f;
          // Three lamps to a side, with i / 3 choosing the side: lamp 7 is on the side at x =
          // -20.5, in the middle with along = 0.
          Vector3 side = i / 3 == 0   ? Vector3{along, 0, -20.5f}
                         : i / 3 == 1 ? Vector3{along, 0, 20.5f}
                         : i / 3 == 2 ? Vector3{-20.5f, 0, along}
                                      : Vector3{20.5f, 0, along};
          centers.push_back(side + Vector3{0, 2.2f, 0});
          sizes.push_back({0.2f, 4, 0.2f});
        }
        addSet(t, "Lamps", centers, sizes);
      }
    }
    std::vector<Vector3> marks, markSizes;
    // The 64 blocks bring 37 boxes each, 2,368 in all, so 88 markings fill up the total. The
    // subtraction is unsigned: with more than 2,456 boxes from the blocks it would wrap to a huge
    // number and the loop would run on, so the total has to grow with the blocks.
    for (int i = 0; marks.size() < 2456u - static_cast<size_t>(boxes); ++i) {
      int street = i % (kBlocks + 1);
      // The first nine markings go one to each street at -180, the next nine at -144: i = 10 is
      // street 1, so across = -150 and along = -144.
      float along = (i / (kBlocks + 1) % 11 - 5) * 36.0f;
      float across = (street - kBlocks / 2) * 50.0f;
      bool northSouth = (i / (kBlocks + 1) / 11) % 2 == 0;
      marks.push_back(northSouth ? Vector3{across, 0.01f, along} : Vector3{along, 0.01f, across});
      markSizes.push_back(northSouth ? Vector3{0.15f, 0.02f, 3} : Vector3{3, 0.02f, 0.15f});
    }
    addSet(city.transform(), "LaneMarkings", marks, markSizes);
    for (int i = 0; i < kCrates; ++i) {
      GameObject& go = engine.CreateObject("Crate");
      go.SetLayer(kBodyLayer);
      int street = i % (kBlocks + 1);
      // Crates 0 to 8 stand one to a street at z = -82, and crate 9 is back on the first street at
      // z = -65. The 1.5 m keeps them beside the centre line, where the markings run.
      go.transform().SetPosition({(street - kBlocks / 2) * 50.0f + 1.5f, 0.6f, (i / (kBlocks + 1) - 5) * 17.0f + 3});
      go.AddComponent<BoxCollider>();
      go.AddComponent<Rigidbody>();
    }
    GameObject& hero = engine.CreateObject("Hero");
    hero.transform().SetPosition({-kBlocks * 25.0f, 0.1f, -kBlocks * 25.0f});
    auto& walker = hero.AddComponent<CharacterController>();
    walker.SetCenter({0, 1, 0});
    const double frame = engine.time().fixedDeltaTime();
    for (int i = 0; i < 300; ++i) engine.RunFrame(frame);  // settle: every crate asleep
  }
};

// Arg: the sets' group size in metres; 0 is one Bullet object per box.
void BM_SteadyFrame(benchmark::State& state) {
  BlockCity city(static_cast<float>(state.range(0)));
  const double frame = city.engine.time().fixedDeltaTime();
  // Settling has already added steps, so the check below compares the difference. A frame with no
  // step or with two would make the time per frame mean something else, and the run is then
  // reported as an error.
  uint64_t steps = city.world->stepCount();
  for (auto _ : state) city.engine.RunFrame(frame);
  if (city.world->stepCount() - steps != static_cast<uint64_t>(state.iterations()))
    state.SkipWithError("not one physics step per frame");
  state.counters["static_boxes"] = city.boxes;
  // The count falls as boxes are joined into compound objects, while static_boxes stays at 2,456.
  state.counters["bullet_objects"] = static_cast<double>(city.world->bodyCount());
}

BENCHMARK(BM_Step_Engine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Step_Bullet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Rays_Engine)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Rays_Bullet)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Moves_Engine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Moves_Bullet)->Unit(benchmark::kMillisecond)->Iterations(3);
// The argument's name becomes part of the key the reporter looks up, so changing it here means
// changing it in Finalize too.
BENCHMARK(BM_SteadyFrame)
    ->ArgName("group_m")
    ->Arg(0)
    ->Arg(StaticBoxSet::kDefaultGroupSize)
    ->Unit(benchmark::kMicrosecond);

// Keeps the medians and prints the engine/Bullet ratio of each pair at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Prints as usual, then keeps one time per benchmark: the median when there are repetitions,
  // otherwise the single run. The key is built from the function's name and arguments and leaves
  // out the iteration count that the full name carries, as in BM_Step_Engine or
  // BM_SteadyFrame/group_m:0.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
      if (median || single)
        times_[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
            r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nengine / Bullet (median wall time):\n");
    for (const char* what : {"Step", "Rays", "Moves"}) {
      // Looking up a benchmark that was filtered out gives 0, and its line is then left out. The
      // times are in each benchmark's own unit, so both halves of a pair must keep the same one.
      double ours = times_["BM_" + std::string(what) + "_Engine"];
      double raw = times_["BM_" + std::string(what) + "_Bullet"];
      if (ours > 0 && raw > 0) std::printf("  %-6s %.3fx\n", what, ours / raw);
    }
    double perBox = times_["BM_SteadyFrame/group_m:0"];
    double grouped =
        times_["BM_SteadyFrame/group_m:" + std::to_string(static_cast<int>(StaticBoxSet::kDefaultGroupSize))];
    if (perBox > 0 && grouped > 0) {
      // Here the larger number speaks for grouping: 2.00x means that one object per box takes
      // twice as long. In the pairs above a larger number means a slower engine.
      std::printf("steady city frame, one object per box / grouped (median wall time): %.2fx\n", perBox / grouped);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

// Written out instead of using the library's main macro so that the run reports through
// RatioReporter, whose Finalize prints the ratios after the last benchmark.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
