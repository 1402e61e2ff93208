/*
 * Runs particle systems and a trail through engine frames of 0.05 s and checks their counts,
 * playing state, motion and draw statistics. MakeSystem writes the settings by field name through
 * the type registry before any frame runs, so they are in place when playback starts on awake.
 * Frames advances the whole engine, while Emit and Simulate act on the system at once. Only the
 * last test draws, and it is skipped where no render device is available.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/ParticleSystem.h"

namespace eng::test {
namespace {

class ParticleTest : public RenderFixture {
 protected:
  ParticleSystem& MakeSystem(std::initializer_list<std::pair<const char*, FieldValue>> fields) {
    GameObject& go = engine_->CreateObject("Sparks");
    auto& ps = go.AddComponent<ParticleSystem>();
    const ClassInfo* info = TypeRegistry::Get().Find<ParticleSystem>();
    for (auto& [name, value] : fields) info->Set(ps, name, value);
    return ps;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(0.05);
  }
};

TEST_F(ParticleTest, OneShotEmitsForItsDurationThenDiesWithItsLastParticle) {
  auto& ps = MakeSystem({{"looping", false}, {"duration", 1.0f}, {"emissionRate", 20.0f}, {"startLifetime", 0.5f}});
  Frames(1);  // Start: plays on awake
  EXPECT_TRUE(ps.isPlaying());
  Frames(19);  // 1 s in total
  EXPECT_TRUE(ps.IsAlive());
  EXPECT_GT(ps.particleCount(), 0);
  // The steady count is 20 × 0.5 = 10; the limit of 12 leaves room for particles born or dying at
  // a frame's edge.
  EXPECT_LE(ps.particleCount(), 12) << "0.5 s of life at 20 per second";
  // Twenty frames make exactly 1 s, so two more carry the time clearly past the duration despite
  // rounding.
  Frames(2);
  EXPECT_FALSE(ps.isPlaying()) << "a one-shot stops emitting after its duration";
  // 12 × 0.05 = 0.6 s, longer than the 0.5 s that the last particle can live.
  Frames(12);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleTest, EmitStopAndEmissionSwitch) {
  auto& ps = MakeSystem({{"playOnAwake", false}, {"startLifetime", 1.0f}, {"emissionRate", 100.0f}});
  Frames(2);
  EXPECT_FALSE(ps.IsAlive());
  ps.Emit(7);
  EXPECT_EQ(ps.particleCount(), 7);
  EXPECT_TRUE(ps.IsAlive());
  // 21 × 0.05 = 1.05 s, just over the lifetime of 1 s.
  Frames(21);
  EXPECT_EQ(ps.particleCount(), 0) << "aged out after their lifetime";

  ps.Play();
  ps.SetEmissionEnabled(false);
  Frames(5);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.IsAlive()) << "playing with emission off and no particles";
  ps.SetEmissionEnabled(true);
  // 0.25 s at 100 per second would give about 25, well above the 10 asked for.
  Frames(5);
  EXPECT_GT(ps.particleCount(), 10);
  ps.Stop();
  int n = ps.particleCount();
  Frames(1);
  EXPECT_LE(ps.particleCount(), n) << "no new particles after Stop";
  EXPECT_TRUE(ps.IsAlive());
  // A plain Stop lets living particles finish; passing true removes them at once.
  ps.Stop(true);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleTest, ParticlesFlyForwardAndFallWithGravity) {
  auto& ps = MakeSystem({{"playOnAwake", false},
                         {"startSpeed", 10.0f},
                         {"shapeAngle", 0.0f},
                         {"gravityModifier", 1.0f},
                         {"startLifetime", 5.0f}});
  ps.transform().SetPosition({0, 10, 0});
  ps.Emit(1);
  ps.Simulate(1.0f);
  const auto& p = ps.particles().at(0);
  EXPECT_NEAR(p.position.z, 10.0f, 1e-3f);
  // An ideal fall lasts 4.9 units in 1 s, but the distance depends on how the time is stepped, so
  // only a fall of more than 4 is required. The final speed is checked closely.
  EXPECT_LT(p.position.y, 10.0f - 4.0f);
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
}

TEST_F(ParticleTest, ParticlesAndTrailsAreDrawnAsCameraFacingGeometry) {
  REQUIRE_RENDER_DEVICE();
  MakeCamera({0, 0, -10}, {0, 0, 0});
  auto& ps = MakeSystem({{"playOnAwake", false}, {"startSpeed", 0.0f}, {"startSize", 2.0f}});
  ps.Emit(3);
  GameObject& mover = engine_->CreateObject("Mover");
  auto& trail = mover.AddComponent<TrailRenderer>();
  // The mover changes place before each frame, so the trail has a new point to record every time.
  for (int i = 0; i < 5; ++i) {
    mover.transform().SetPosition({i * 0.5f, 1, 0});
    engine_->RunFrame(0.05);
  }
  EXPECT_GE(trail.positionCount(), 4);
  ASSERT_TRUE(render_->Render());
  EXPECT_EQ(render_->stats().particles, 3);
  // Three particles and a trail in two calls means that the particles are drawn together.
  EXPECT_EQ(render_->stats().drawCalls, 2);
  EXPECT_TRUE(ps.isVisible());
  // The trail forgets points older than its time.
  for (int i = 0; i < 30; ++i) engine_->RunFrame(0.05);
  EXPECT_LE(trail.positionCount(), 1);
}

}  // namespace
}  // namespace eng::test
