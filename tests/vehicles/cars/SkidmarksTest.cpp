// The tyre-mark ring: strips of sections, the quads they make, the ring overwriting its oldest
// sections, and the intensity bounds.
#include <gtest/gtest.h>

#include <memory>

#include "core/CoreTestSupport.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "vehicles/VehicleTypes.h"
#include "vehicles/cars/Skidmarks.h"

namespace tolvar {
namespace {

using eng::Vector3;

class SkidmarksTest : public ::testing::Test {
 protected:
  SkidmarksTest() {
    testing::FreshCoreState();
    eng::RegisterRenderTypes(eng::TypeRegistry::Get());
    RegisterVehicleTypes(eng::TypeRegistry::Get());
    eng::Engine::Options options;
    options.assets = testing::kAssets;
    engine_ = std::make_unique<eng::Engine>(options);
    eng::GameObject& object = engine_->CreateObject("Skidmark");
    object.AddComponent<eng::MeshRenderer>();
    marks_ = &object.AddComponent<Skidmarks>();
  }

  // A straight strip along +z from z0, one section a metre, the first starting the strip.
  int Strip(float z0, int sections, float intensity = 0.5f) {
    int last = -1;
    for (int i = 0; i < sections; ++i) last = marks_->AddSkidMark({0, 0, z0 + i}, Vector3::Up(), intensity, last);
    return last;
  }

  size_t Quads() {
    eng::Mesh mesh;
    marks_->BuildMesh(mesh);
    return mesh.triangles().size() / 6;
  }

  std::unique_ptr<eng::Engine> engine_;
  Skidmarks* marks_ = nullptr;
};

TEST_F(SkidmarksTest, AStripOfSectionsMakesOneQuadPerJoinAndBreaksWhereANewStripStarts) {
  EXPECT_EQ(Strip(0, 1), 0);
  EXPECT_EQ(Quads(), 0u) << "a lone section is no quad";
  marks_->AddSkidMark({0, 0, 1}, Vector3::Up(), 0.5f, 0);
  marks_->AddSkidMark({0, 0, 2}, Vector3::Up(), 0.5f, 1);
  EXPECT_EQ(Quads(), 2u);
  Strip(10, 3);  // released and pressed again: a new strip
  EXPECT_EQ(Quads(), 4u) << "no quad joins the two strips";
  EXPECT_EQ(marks_->numMarks, 6);
  EXPECT_TRUE(marks_->updated);
}

TEST_F(SkidmarksTest, AWheelThatHasNotMovedSinceTheLastSectionAddsNoneAndTheStripKeepsItsWidth) {
  // Frames without a physics step see the wheel where it was: a section there would have no direction.
  int last = marks_->AddSkidMark({0, 0, 0}, Vector3::Up(), 0.5f, -1);
  last = marks_->AddSkidMark({0, 0, 1}, Vector3::Up(), 0.5f, last);
  EXPECT_EQ(marks_->AddSkidMark({0, 0, 1}, Vector3::Up(), 0.5f, last), last) << "the strip goes on from the last";
  EXPECT_EQ(marks_->AddSkidMark({0, 0, 1.05f}, Vector3::Up(), 0.5f, last), last);
  marks_->AddSkidMark({0, 0, 2}, Vector3::Up(), 0.5f, last);
  EXPECT_EQ(marks_->numMarks, 3);
  eng::Mesh mesh;
  marks_->BuildMesh(mesh);
  ASSERT_EQ(mesh.vertices().size(), 8u);
  for (size_t v = 0; v < mesh.vertices().size(); v += 2) {
    EXPECT_NEAR((mesh.vertices()[v] - mesh.vertices()[v + 1]).Magnitude(), marks_->markWidth, 1e-4f)
        << "edge " << v / 2 << " narrows";
  }
}

TEST_F(SkidmarksTest, QuadsLieOnTheGroundAcrossTheStripWithTheSectionsDarkness) {
  marks_->AddSkidMark({0, 0, 0}, Vector3::Up(), 0.2f, -1);
  marks_->AddSkidMark({0, 0, 1}, Vector3::Up(), 0.6f, 0);
  eng::Mesh mesh;
  marks_->BuildMesh(mesh);
  ASSERT_EQ(mesh.vertices().size(), 4u);
  const auto& v = mesh.vertices();
  // The strip's first quad is as wide as any other: the first section's edges lie at its own place.
  EXPECT_NEAR(Vector3::Distance(v[0], v[1]), 0.5f, 1e-5f);
  EXPECT_NEAR(Vector3::Distance(v[2], v[3]), 0.5f, 1e-5f);
  EXPECT_NEAR(v[0].z, 0, 1e-5f);
  EXPECT_NEAR(v[2].z, 1, 1e-5f);
  for (const Vector3& p : v) EXPECT_NEAR(p.y, 0.02f, 1e-5f) << "lifted by the ground offset";
  EXPECT_LT(v[0].x, v[1].x) << "left edge first";
  EXPECT_NEAR(mesh.colors()[0].a, 0.2f, 1e-5f);
  EXPECT_NEAR(mesh.colors()[3].a, 0.6f, 1e-5f);
  EXPECT_EQ(mesh.colors()[3].r, 0);
  // Both triangles face up (clockwise seen from above).
  const auto& t = mesh.triangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    const Vector3 n = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    EXPECT_GT(n.y, 0) << "triangle " << i / 3;
  }
}

TEST_F(SkidmarksTest, TheRingOverwritesItsOldestSectionsAndDropsQuadsWhosePredecessorIsGone) {
  const int last = Strip(0, 1030);
  EXPECT_EQ(last, 1029);
  EXPECT_EQ(marks_->numMarks, 1030);
  EXPECT_NEAR(marks_->Section(1024).pos.z, 1024, 1e-3f) << "the 1025th section took the first one's place";
  EXPECT_NEAR(marks_->skidmarks[0].pos.z, 1024, 1e-3f);
  // Sections 6..1029 are left; a quad needs its predecessor in the ring (index above 1030 - 1024).
  EXPECT_EQ(Quads(), 1022u);
}

TEST_F(SkidmarksTest, IntensityIsAtMostOneAndANegativeOneWritesNothing) {
  EXPECT_EQ(marks_->AddSkidMark({}, Vector3::Up(), -0.1f, -1), -1);
  EXPECT_EQ(marks_->numMarks, 0);
  EXPECT_EQ(marks_->AddSkidMark({}, Vector3::Up(), 1.5f, -1), 0);
  EXPECT_EQ(marks_->Section(0).intensity, 1);
}

TEST_F(SkidmarksTest, TheMeshIsRebuiltOnceInTheLatePhaseOfAFrameThatAddedSections) {
  auto* renderer = marks_->gameObject().GetComponent<eng::MeshRenderer>();
  ASSERT_NE(marks_->mesh(), nullptr);
  EXPECT_EQ(renderer->mesh(), marks_->mesh());
  Strip(0, 3);
  engine_->RunFrame(1.0 / 60);
  EXPECT_FALSE(marks_->updated);
  EXPECT_EQ(marks_->mesh()->triangles().size(), 12u);
  const uint64_t version = marks_->mesh()->version();
  engine_->RunFrame(1.0 / 60);
  EXPECT_EQ(marks_->mesh()->version(), version) << "nothing new, nothing rebuilt";
}

}  // namespace
}  // namespace tolvar
