/*
 * Puts rays, overlaps and sweeps to scenes of known size and compares the hits with distances,
 * points and normals worked out from those sizes. Many queries follow straight after an object is
 * created or changed, with no step between, so they also show that queries see the current scene.
 * Others call SyncTransforms or run frames first, where body counts or movement matter. The last
 * test reads layer settings from files and works on the static Layers table, which it resets at
 * both ends.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "PhysicsFixture.h"
#include "platform/scene/Layers.h"

namespace eng::test {
namespace {

using QueryTest = PhysicsFixture;

TEST_F(QueryTest, RayMaskSkipsExcludedLayersAndSeesWhatIsBehind) {
  GameObject& near = StaticBox("Near", {0, 0, 5}, {4, 4, 1});
  near.SetLayer(8);
  GameObject& far = StaticBox("Far", {0, 0, 10}, {4, 4, 1});
  far.SetLayer(31);
  auto hit = world_->Raycast({{0, 0, 0}, Vector3::Forward(), 100, kAllLayers});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject(), &near);
  // The box is centred at z = 5 and 1 m deep, so its near face is at 4.5; the far one's is at 9.5
  // in the same way.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);

  hit = world_->Raycast({{0, 0, 0}, Vector3::Forward(), 100, ~(1u << 8)});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject(), &far);
  EXPECT_NEAR(hit->point.z, 9.5f, 1e-4f);
  // Layer 31 is the top bit of the mask, so the shift is done on an unsigned value.
  hit = world_->Raycast({{0, 0, 0}, Vector3::Forward(), 100, 1u << 31});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject(), &far);
  EXPECT_FALSE(world_->Raycast({{0, 0, 0}, Vector3::Forward(), 100, 1u << 30}));
  // A ray of 4.4 m ends 0.1 m short of the near face.
  EXPECT_FALSE(world_->Raycast({{0, 0, 0}, Vector3::Forward(), 4.4f}));

  // A layer changed just before a query counts at once.
  near.SetLayer(2);
  hit = world_->Raycast({{0, 0, 0}, Vector3::Forward(), 100, ~(1u << 2)});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject(), &far);

  std::vector<RaycastHit> all = {RaycastHit{}};  // left over from an earlier query
  // The list is replaced, not added to, and comes back ordered from near to far.
  world_->RaycastAll({{0, 0, 0}, Vector3::Forward(), 100}, all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject(), &near);
  EXPECT_EQ(all[1].gameObject(), &far);
  EXPECT_LT(all[0].distance, all[1].distance);
}

TEST_F(QueryTest, RaysFindTheExactFaceOfLargeAndTurnedBoxes) {
  // Short rays straight down onto a road 400 m across, and onto a ramp turned 20 degrees, from points
  // spread over them: every hit lies on the face itself, as a spring standing on the ray needs.
  StaticBox("Road", {0, -0.5f, 0}, {400, 1, 400});
  GameObject& ramp = StaticBox("Ramp", {0, 0, 300}, {20, 2, 20});
  ramp.transform().SetRotation(Quaternion::Euler(20, 0, 0));
  GameObject& block = engine_.CreateObject("Block");
  block.AddComponent<StaticBoxSet>().SetBoxes({{0, 0.5f, -300}}, {{50, 1, 50}}, {{0, 0, 0}});
  world_->SyncTransforms();
  for (int i = 0; i < 40; ++i) {
    // Over the 40 rounds x runs from -150 to 134.7 and z from -100 to 98.9, which stays on a road
    // reaching 200 m each way.
    const float x = -150.0f + 7.3f * static_cast<float>(i), z = -100.0f + 5.1f * static_cast<float>(i);
    auto hit = world_->Raycast({{x, 0.45f, z}, Vector3::Down(), 0.5f});
    ASSERT_TRUE(hit) << i;
    EXPECT_NEAR(hit->point.y, 0, 1e-4f) << "road at " << x << ", " << z;
    EXPECT_NEAR(hit->distance, 0.45f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-4f);

    // Stays within 4 m of the ramp's centre, well inside its 10 m half size even after the turn.
    const float rz = 300 + 0.2f * static_cast<float>(i - 20), rx = 0.2f * static_cast<float>(i - 20);
    hit = world_->Raycast({{rx, 5, rz}, Vector3::Down(), 10});
    ASSERT_TRUE(hit) << i;
    const Vector3 up = ramp.transform().up();
    // The ramp is 2 m thick, so its top face lies 1 m from the centre along its own up axis,
    // however it is turned.
    EXPECT_NEAR(Vector3::Dot(hit->point - ramp.transform().position(), up), 1, 1e-4f) << "on the ramp's top face";
    EXPECT_NEAR(Vector3::Dot(hit->normal, up), 1, 1e-4f);

    // Dividing by 10 brings the points within 15 m of the block's centre, inside its 25 m half
    // size. Its top is at y = 1, 0.3 m below the ray's start.
    hit = world_->Raycast({{x / 10, 1.3f, z / 10 - 300}, Vector3::Down(), 1});
    ASSERT_TRUE(hit) << i;
    EXPECT_NEAR(hit->point.y, 1, 1e-4f) << "box of a set";
  }
  std::vector<RaycastHit> all;
  world_->RaycastAll({{3, 0.45f, 7}, Vector3::Down(), 0.5f}, all);
  // The face may appear once only, even though the exact hit is asked of a very large box.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NEAR(all[0].point.y, 0, 1e-4f);
}

TEST_F(QueryTest, TriggersAreIgnoredUnlessAsked) {
  GameObject& zone = StaticBox("Zone", {0, 0, 3}, {4, 4, 1});
  zone.GetComponent<BoxCollider>()->SetTrigger(true);
  GameObject& wall = StaticBox("Wall", {0, 0, 8}, {4, 4, 1});
  // The zone stands in front of the wall, so reaching the wall shows that a query left at its
  // defaults passes through triggers.
  auto hit = world_->Raycast({{0, 0, 0}, Vector3::Forward()});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject()->name(), "Wall");
  hit = world_->Raycast({{0, 0, 0}, Vector3::Forward(), 100, kAllLayers, QueryTriggers::Collide});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject()->name(), "Zone");
  std::vector<Collider*> found;
  world_->OverlapSphere({{0, 0, 3}, 0.5f}, found);
  EXPECT_TRUE(found.empty());
  // The sphere lies wholly inside the zone, so overlap counts containment and not just a crossed
  // surface.
  world_->OverlapSphere({{0, 0, 3}, 0.5f, kAllLayers, QueryTriggers::Collide}, found);
  EXPECT_EQ(found.size(), 1u);
  // A swept sphere sees the trigger only when asked, too.
  auto swept = world_->SphereCast({{0, 0, 0}, 0.2f, Vector3::Forward()});
  ASSERT_TRUE(swept);
  EXPECT_EQ(swept->gameObject(), &wall);
  swept = world_->SphereCast({{0, 0, 0}, 0.2f, Vector3::Forward(), 100, kAllLayers, QueryTriggers::Collide});
  ASSERT_TRUE(swept);
  EXPECT_EQ(swept->gameObject(), &zone);
}

TEST_F(QueryTest, RayFromInsideACapsuleDoesNotReportIt) {
  GameObject& figure = engine_.CreateObject("Figure");
  figure.AddComponent<CapsuleCollider>();
  GameObject& walker = engine_.CreateObject("Walker");
  walker.transform().SetPosition({0, 0, -4});
  walker.AddComponent<CharacterController>();
  StaticBox("Wall", {0, 0, 6}, {4, 4, 1});
  // From the spine, out through the capsule: the wall is the first thing hit.
  auto hit = world_->Raycast({{0, 0.5f, 0}, Vector3::Forward()});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject()->name(), "Wall");
  hit = world_->Raycast({{0, 0.5f, 0}, Vector3::Back()});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject()->name(), "Walker");  // a character controller is found like any collider
  // The walker is centred at z = -4 and its capsule has a radius of 0.5, which leaves 3.5 m.
  EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
  std::vector<RaycastHit> all;
  world_->RaycastAll({{0, 0.5f, 0}, Vector3::Forward()}, all);
  // The figure must not turn up through the far side of its surface either, where the ray leaves
  // it.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].gameObject()->name(), "Wall");
  // From outside, the capsule is hit.
  hit = world_->Raycast({{0, 0.5f, 3}, Vector3::Back()});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject(), &figure);
  // From z = 3 to the figure's surface at z = 0.5.
  EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
}

TEST_F(QueryTest, OverlapSphereUsesExactShapesNotBoundingBoxes) {
  GameObject& box = StaticBox("Box", {0, 0, 0}, {2, 2, 2});
  GameObject& tilted = StaticBox("Tilted", {10, 0, 0}, {2, 2, 2}, Quaternion::Euler(0, 45, 0));
  auto overlap = [&](Vector3 c, float r) {
    std::vector<Collider*> found;
    world_->OverlapSphere({c, r}, found);
    return found;
  };
  // Near the corner of the box's bounds but outside the box itself.
  EXPECT_TRUE(overlap({1.5f, 1.5f, 1.5f}, 0.8f).empty());
  auto found = overlap({1.3f, 0, 0}, 0.35f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(&found[0]->gameObject(), &box);
  // Inside the turned box's bounds, off its corner: nothing; near its centre: found.
  EXPECT_TRUE(overlap({10 + 1.3f, 0, 1.3f}, 0.3f).empty());
  EXPECT_EQ(overlap({10 + 1.2f, 0, 0}, 0.3f).size(), 1u);
  EXPECT_TRUE(world_->CheckSphere({{10, 0, 0}, 0.1f, 1u << tilted.layer()}));
  // The same place with another layer's bit finds nothing, so the mask applies to this check as
  // well.
  EXPECT_FALSE(world_->CheckSphere({{10, 0, 0}, 0.1f, 1u << 5}));
}

TEST_F(QueryTest, OverlapSphereFindsCharactersBodyPartsAndHulls) {
  GameObject& hero = engine_.CreateObject("Hero");
  hero.AddComponent<CharacterController>();
  GameObject& car = engine_.CreateObject("Car");
  car.transform().SetPosition({5, 0, 0});
  // Without gravity the car stays at its set position during the frame below, and the distances
  // hold.
  car.AddComponent<Rigidbody>().SetUseGravity(false);
  GameObject& door = engine_.CreateObject("Door", &car.transform());
  door.transform().SetLocalPosition({1, 0, 0});
  door.AddComponent<BoxCollider>().SetSize({0.2f, 1, 1});
  GameObject& hood = engine_.CreateObject("Hood", &car.transform());
  hood.transform().SetLocalPosition({-1, 0, 0});
  hood.AddComponent<BoxCollider>();
  GameObject& rock = engine_.CreateObject("Rock");
  rock.transform().SetPosition({-5, 0, 0});
  auto& hull = rock.AddComponent<MeshCollider>();
  hull.SetConvex(true);
  // The eight corners of a 2 m cube with no triangle list; the hull is made from the points alone.
  hull.SetMesh({{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}});
  Frames(1);
  auto names = [&](Vector3 c, float r) {
    std::vector<std::string> out;
    std::vector<Collider*> found;
    world_->OverlapSphere({c, r}, found);
    for (Collider* col : found) out.push_back(col->name());
    // Sorted so that the comparisons do not depend on the order in which colliders are found.
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names({0, 0.5f, 0.8f}, 0.4f), std::vector<std::string>{"Hero"});
  // The door's outer face is at 5 + 1 + 0.1 = 6.1, so the gap of 0.1 m is within the radius.
  EXPECT_EQ(names({6.2f, 0, 0}, 0.15f), std::vector<std::string>{"Door"});
  // Both parts belong to one body yet are listed separately, by their own colliders.
  EXPECT_EQ(names({5, 0, 0}, 1.0f), (std::vector<std::string>{"Door", "Hood"}));
  EXPECT_EQ(names({-5, 0, 1.1f}, 0.2f), std::vector<std::string>{"Rock"});
  // The nearest edge, at y = 1 and z = 1, is 0.28 m away against a radius of 0.2, while the bounds
  // overlap.
  EXPECT_TRUE(names({-5, 1.2f, 1.2f}, 0.2f).empty());
}

TEST_F(QueryTest, LargeMeshesBecomeSmallHullsOfTheSameShape) {
  // 2,000 points on a sphere of radius 2.
  std::vector<Vector3> points;
  for (int i = 0; i < 2000; ++i) {
    // The heights step evenly from just under 1 to just over -1, and r is the radius of the unit
    // sphere's circle at that height, so y * y + r * r = 1 for every point. A fixed turn between
    // points winds them round in a spiral before the scaling by 2.
    float y = 1 - 2 * (i + 0.5f) / 2000, r = std::sqrt(1 - y * y), a = i * 2.39996f;
    points.push_back(Vector3(std::cos(a) * r, y, std::sin(a) * r) * 2.0f);
  }
  GameObject& ball = engine_.CreateObject("Ball");
  auto& mesh = ball.AddComponent<MeshCollider>();
  mesh.SetConvex(true);
  mesh.SetMesh(points);
  // The full sphere has 4/3 * pi * 8 = 33.5 cubic metres. A hull with flat faces holds slightly
  // less, and the tolerance limits how much simplifying may cost.
  EXPECT_NEAR(mesh.Volume(), 4.0f / 3.0f * kPi * 8, 0.2f);
  for (Vector3 dir : {Vector3::Right(), Vector3::Up(), Vector3(1, 1, 1).Normalized()}) {
    auto hit = world_->Raycast({dir * 10, -dir});
    ASSERT_TRUE(hit);
    // From 10 m out to a surface at 2 m. The slack is there because a flat face lies a little
    // inside the sphere.
    EXPECT_NEAR(hit->distance, 8.0f, 0.25f);
  }
}

TEST_F(QueryTest, SweepsReportTheFirstHitAndSkipWhatTheyStartIn) {
  StaticBox("Start", {0, 0, 0}, {1, 1, 1});
  StaticBox("Wall", {0, 0, 10}, {4, 4, 1});
  auto hit = world_->SphereCast({{0, 0, 0}, 0.5f, Vector3::Forward(), 50});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject()->name(), "Wall");
  // The wall's face is at 9.5 and the sphere's centre stops one radius earlier. The box around the
  // start would otherwise have been reported at distance zero.
  EXPECT_NEAR(hit->distance, 9.0f, 0.02f);
  hit = world_->CapsuleCast({{0, -1, 0}, {0, 1, 0}, 0.25f, Vector3::Forward(), 50});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject()->name(), "Wall");
  EXPECT_NEAR(hit->distance, 9.25f, 0.02f);
  // The wall's top is at y = 2 and the capsule's lowest point at 3 - 0.25 = 2.75, so it passes
  // over.
  EXPECT_FALSE(world_->CapsuleCast({{0, 3, 0}, {0, 4, 0}, 0.25f, Vector3::Forward(), 50}));
  EXPECT_FALSE(world_->SphereCast({{0, 0, 0}, 0.5f, Vector3::Forward(), 8.9f})) << "the wall lies beyond the sweep";
}

TEST_F(QueryTest, StaticBoxSetBuildsManyBoxesAndReportsWhichWasHit) {
  GameObject& city = engine_.CreateObject("City");
  city.transform().SetPosition({100, 0, 0});
  auto& set = city.AddComponent<StaticBoxSet>();
  std::vector<Vector3> centers, sizes, rotations;
  for (int i = 0; i < 1000; ++i) {
    // Forty boxes to a row, 5 m apart: i % 40 gives the column along x and i / 40 the row along z,
    // which makes 25 rows.
    centers.push_back({static_cast<float>(i % 40) * 5, 5, static_cast<float>(i / 40) * 5});
    sizes.push_back({2, 10, 2});
    rotations.push_back({0, i == 7 ? 45.0f : 0.0f, 0});
  }
  set.SetBoxes(centers, sizes, rotations);
  // Bodies are counted directly below, so the pending boxes have to be brought into the world
  // first. The change of group size further down needs the same.
  world_->SyncTransforms();
  // Boxes from x = 100 to 295 and z = 0 to 120: three squares of 128 m, one object each.
  EXPECT_EQ(set.groupSize(), 128.0f);
  EXPECT_EQ(world_->bodyCount(), 3u);
  auto hit = world_->Raycast({{100 + 5 * 3, 50, 5 * 2}, Vector3::Down()});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->GetCollider(), &set);
  // The ray comes down on column 3 of row 2, which is box 2 * 40 + 3 = 83. The index is the box's
  // place in the arrays, whichever group its body belongs to.
  EXPECT_EQ(hit->subIndex, 2 * 40 + 3);
  EXPECT_NEAR(hit->point.y, 10.0f, 1e-4f);
  Bounds turned = set.BoxBounds(7);
  // A half width of 1 turned by 45 degrees grows to the square root of 2 in the bounds.
  EXPECT_NEAR(turned.extents.x, 1.4142f, 1e-3f);
  // Object at 100, last column at 39 * 5 = 195, plus half a box gives 296.
  EXPECT_NEAR(set.bounds().Max().x, 100 + 39 * 5 + 1, 1e-3f);
  // One object per box, on request; the same box is found.
  set.SetGroupSize(0);
  world_->SyncTransforms();
  EXPECT_EQ(world_->bodyCount(), 1000u);
  hit = world_->Raycast({{100 + 5 * 3, 50, 5 * 2}, Vector3::Down()});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->subIndex, 2 * 40 + 3);
}

TEST_F(QueryTest, MeshCollidersAsHullAndTriangles) {
  // A tetrahedron as a convex body, and a two-triangle ground as a static mesh.
  GameObject& rock = engine_.CreateObject("Rock");
  rock.transform().SetPosition({0, 5, 0});
  auto& hull = rock.AddComponent<MeshCollider>();
  hull.SetConvex(true);
  hull.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  EXPECT_NEAR(hull.Volume(), 1.0f / 6.0f, 1e-4f);
  GameObject& ground = engine_.CreateObject("Ground");
  auto& mesh = ground.AddComponent<MeshCollider>();
  // Not marked convex, so the index list is used. Both triangles are wound so that the cross
  // product of their edges points up, toward the falling rock and the ray.
  mesh.SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
  Rigidbody& body = rock.AddComponent<Rigidbody>();
  body.SetDensity(6.0f);
  // The tetrahedron's volume is 1/6, so a density of 6 gives a mass of 1.
  EXPECT_NEAR(body.mass(), 1.0f, 1e-3f);
  // Three seconds, of which the 5 m fall takes about one; the rest lets the rock settle. Its
  // origin lies on its base, so it comes to rest at y = 0.
  Frames(150);
  EXPECT_NEAR(rock.transform().position().y, 0.0f, 0.05f);
  auto hit = world_->Raycast({{5, 3, 5}, Vector3::Down()});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject(), &ground);
  EXPECT_GE(hit->subIndex, 0);
}

TEST_F(QueryTest, DisabledAndDestroyedCollidersLeaveTheWorld) {
  GameObject& a = StaticBox("A", {0, 0, 5}, {2, 2, 1});
  GameObject& b = StaticBox("B", {0, 0, 8}, {2, 2, 1});
  RayQuery ahead{{0, 0, 0}, Vector3::Forward()};
  a.GetComponent<BoxCollider>()->SetEnabled(false);
  // The ASSERT makes sure there is a hit before the next line dereferences one.
  ASSERT_TRUE(world_->Raycast(ahead));
  EXPECT_EQ(world_->Raycast(ahead)->gameObject(), &b);
  a.GetComponent<BoxCollider>()->SetEnabled(true);
  // Here the whole object is switched off, where above it was only the collider; both must take
  // the shape out of queries.
  b.SetActive(false);
  ASSERT_TRUE(world_->Raycast(ahead));
  EXPECT_EQ(world_->Raycast(ahead)->gameObject(), &a);
  engine_.Destroy(a);  // gone for queries at once, freed at the end of the frame
  EXPECT_FALSE(world_->Raycast(ahead));
  Frames(1);
  EXPECT_FALSE(world_->Raycast(ahead));
}

TEST_F(QueryTest, LayerMatrixFileNamesTheBadEntry) {
  // The layer names are static and outlast a fixture, so names left by another test are cleared
  // first.
  Layers::Reset();
  Layers::SetName(8, "Enemies");
  Layers::SetName(31, "Triggers");
  auto dir = std::filesystem::temp_directory_path() / "tolvar_physics_settings";
  std::filesystem::create_directories(dir);
  auto good = dir / "Physics.json";
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // LoadSettings opens it.
  std::ofstream(good) << R"({"ignore": [["Enemies", "Triggers"], ["Default", "Triggers"]]})";
  world_->LoadSettings(good);
  EXPECT_TRUE(world_->GetIgnoreLayerCollision(8, 31));
  EXPECT_FALSE(world_->GetIgnoreLayerCollision(8, 8));
  // The file lists this pair as Default, Triggers, that is 0 and 31. Asking in the reverse order
  // shows that an entry works both ways.
  EXPECT_TRUE(world_->GetIgnoreLayerCollision(31, 0));
  EXPECT_FALSE(world_->GetIgnoreLayerCollision(8, 0));
  auto bad = dir / "Bad.json";
  std::ofstream(bad) << R"({"ignore": [["Enemies", "Triggers"], ["Enemies", "Ghosts"]]})";
  try {
    world_->LoadSettings(bad);
    // Reached only if the unknown layer name was accepted without an exception.
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("Bad.json"), std::string::npos) << what;
    // Entries count from zero, so the second pair is the one to blame; the first is valid and must
    // not be named.
    EXPECT_NE(what.find("ignore[1]"), std::string::npos) << what;
    EXPECT_NE(what.find("Ghosts"), std::string::npos) << what;
  }
  // The game's own file reads against the game's own layer table.
  Layers::Load(std::filesystem::path(TOLVAR_TEST_ASSETS) / "Settings" / "Layers.json");
  // Comes after the layer table is loaded, because the pairs in the settings are resolved by layer
  // name.
  world_->LoadSettings(std::filesystem::path(TOLVAR_TEST_ASSETS) / "Settings" / "Physics.json");
  int skybox = Layers::NameToLayer("Skybox");
  // A negative result means the name is missing, and it must not go on to CollisionMask as a layer
  // number.
  ASSERT_GE(skybox, 0);
  // An empty mask means the layer collides with no other, nor with itself.
  EXPECT_EQ(world_->CollisionMask(skybox), 0u);
  EXPECT_TRUE(world_->GetIgnoreLayerCollision(Layers::NameToLayer("Projectiles"), Layers::NameToLayer("Projectiles")));
  EXPECT_FALSE(world_->GetIgnoreLayerCollision(Layers::NameToLayer("Vehicles"), Layers::NameToLayer("Default")));
  Layers::Reset();
}

}  // namespace
}  // namespace eng::test
