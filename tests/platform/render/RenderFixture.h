/*
 * Gives each test a fresh engine and render system in SetUp and destroys the engine in TearDown.
 * The Make helpers add objects to that engine and return references to their components. A test
 * that draws must state REQUIRE_RENDER_DEVICE first, and can then measure its picture with
 * ShareNear.
 */
#pragma once
// A headless engine with drawing switched on, and helpers to make scene objects quickly.
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

namespace eng::test {

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Options o;
    o.assets = TOLVAR_TEST_ASSETS;
    engine_ = std::make_unique<Engine>(o);
    render_ = &EnableRendering(*engine_, RenderOptions{false, 320, 180});
  }
  void TearDown() override { engine_.reset(); }

  // Skips the test when this machine cannot draw off-screen at all.
  bool DeviceOrSkip() {
    if (render_->EnsureDevice()) return true;
    return false;
  }

  Camera& MakeCamera(Vector3 position, Vector3 lookAt, const char* name = "Camera") {
    GameObject& go = engine_->CreateObject(name);
    go.transform().SetPosition(position);
    // The turn is worked out from where the object stands, so the position must be set first.
    go.transform().LookAt(lookAt);
    return go.AddComponent<Camera>();
  }

  MeshRenderer& MakeBox(Vector3 position, Color color, int layer = 0, Vector3 scale = Vector3::One()) {
    GameObject& go = engine_->CreateObject("Box");
    go.SetLayer(layer);
    go.transform().SetPosition(position);
    go.transform().SetLocalScale(scale);
    auto& r = go.AddComponent<MeshRenderer>();
    TypeRegistry::Get().Find<MeshRenderer>()->Set(r, "mesh", std::string("Box"));
    r.SetColor(color);
    return r;
  }

  std::unique_ptr<Engine> engine_;
  // Not owned here: it holds the address of what EnableRendering returned for engine_, and is not
  // to be used after TearDown.
  RenderSystem* render_ = nullptr;
};

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave the helper and let the test go on.
#define REQUIRE_RENDER_DEVICE() \
  if (!DeviceOrSkip()) GTEST_SKIP() << "no off-screen OpenGL 3.3 context (EGL surfaceless) here"

// Share of pixels close to a colour.
inline double ShareNear(const Image& img, Color c, float tolerance = 0.08f) {
  // An empty image matches nothing, and returning here avoids dividing by zero below.
  if (img.empty()) return 0;
  size_t hits = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      Color p = img.GetPixel(x, y);
      // All three channels must be within the tolerance; alpha is ignored. The default of 0.08 is
      // about 20 of 255 steps.
      if (std::fabs(p.r - c.r) < tolerance && std::fabs(p.g - c.g) < tolerance && std::fabs(p.b - c.b) < tolerance)
        ++hits;
    }
  }
  return static_cast<double>(hits) / (static_cast<double>(img.width) * img.height);
}

}  // namespace eng::test
