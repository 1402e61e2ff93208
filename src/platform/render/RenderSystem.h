#pragma once
// Drawing for one engine: the render settings (ambient light, fog, sky, sun), quality levels, the
// display, materials and textures by path, and the frame's drawing after the late phase. Every
// enabled camera draws in depth order (cameras with a picture first), each culling the renderers by
// layer mask, per-layer distance and frustum, then drawing one instanced call per mesh and material.
//
// With a window (AttachSurface from the desktop back end) every frame is drawn and shown. Headless,
// nothing is drawn unless a picture is asked for (a screenshot, Render(), a camera picture read
// back); pictures then come from an off-screen EGL context (Mesa's surfaceless platform).
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/render/Display.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/scene/EngineSystem.h"

namespace eng {

class Camera;
class Engine;
class Light;
class Renderer;
class MeshRenderer;
class RenderSurface;
class TypeRegistry;
class Transform;

struct RenderOptions {
  // Headless: draw every frame off-screen (benchmarks) instead of only when a picture is asked for.
  bool drawEveryFrameHeadless = false;
  int width = 1280;  // headless screen size
  int height = 720;
};

// Counts of the last drawn frame.
struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;  // draw calls for scene geometry (batches, particles, trails)
  int batches = 0;    // instanced batches
  int instances = 0;  // mesh instances drawn
  int culled = 0;     // instances left out by mask, distance or frustum
  int particles = 0;
  int imageEffects = 0;
  int triangles = 0;
};

class RenderSystem : public EngineSystem {
 public:
  explicit RenderSystem(Engine& engine, RenderOptions options = {});
  ~RenderSystem() override;
  // The most recently made render system still alive.
  static RenderSystem* Active();

  Engine& engine() const { return engine_; }
  RenderSettings& settings() { return settings_; }
  QualitySettings& quality() { return quality_; }
  Display& display() { return *display_; }
  MaterialLibrary& materials() { return materials_; }
  const RenderStats& stats() const { return stats_; }
  uint64_t renderedFrames() const { return renderedFrames_; }
  // Physics steps seen so far: a mesh renderer not sampled in the last one stands still.
  uint64_t physicsSteps() const { return physicsSteps_; }
  // The drawing device's name ("llvmpipe ..."), empty before one exists.
  const std::string& deviceName() const { return deviceName_; }

  // The desktop back end hands over its window; nullptr goes back to headless.
  void AttachSurface(RenderSurface* surface, Display* display);
  bool headless() const { return surface_ == nullptr; }
  RenderSurface* surface() const { return surface_; }
  // Makes the drawing device (headless: the off-screen context) if there is none; false when it
  // cannot be made (logged once).
  bool EnsureDevice();

  // Draws every camera now; false when there is no drawing device.
  bool Render();
  // Waits for the device to finish drawing (benchmarks).
  void Finish();
  // Draws the frame now and returns the screen's picture.
  Image CaptureScreen();
  // Draws the frame now and writes it as PNG.
  bool SaveScreenshot(const std::filesystem::path& path);
  // Writes the picture of the frame drawn `afterFrames` frames from now (0: this frame).
  void RequestScreenshot(std::filesystem::path path, int afterFrames = 0);
  bool screenshotPending() const { return !screenshots_.empty(); }
  Image ReadRenderTexture(const RenderTexture& texture);

  // Registration by the components themselves.
  void Add(Renderer& r);
  void Remove(Renderer& r);
  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(Light& l);
  void Remove(Light& l);
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  // Cameras in drawing order.
  std::vector<Camera*> SortedCameras() const;

  void PhysicsStep(Engine& engine, float step) override;
  void LateFrame(Engine& engine) override;
  void SceneLoaded(Engine& engine) override;
  // Drawn onto the screen after every camera (the interface), with the screen's size in pixels.
  void SetOverlay(std::function<void(int width, int height)> overlay) { overlay_ = std::move(overlay); }

  // Applies a scene's "render" section over the defaults.
  void ApplySceneSettings(const nlohmann::json& section);

 private:
  struct Device;
  bool DrawFrame();
  void WriteDueScreenshots(bool drewThisFrame);

  Engine& engine_;
  RenderOptions options_;
  RenderSettings settings_;
  QualitySettings quality_;
  Display ownDisplay_;
  Display* display_ = &ownDisplay_;
  MaterialLibrary materials_;
  RenderStats stats_;
  uint64_t renderedFrames_ = 0;
  std::string deviceName_;
  RenderSurface* surface_ = nullptr;
  std::unique_ptr<RenderSurface> headlessSurface_;
  std::unique_ptr<Device> device_;
  bool deviceFailed_ = false;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  // The mesh renderers sampled after every physics step, with the version of their placement that
  // was sampled last: the check for a move reads only the placement's version.
  struct Sampled {
    MeshRenderer* renderer;
    const Transform* transform;
    uint64_t version;
  };
  std::vector<Sampled> sampled_;
  uint64_t physicsSteps_ = 0;
  std::vector<Light*> lights_;
  bool sceneHadSettings_ = false;
  std::function<void(int, int)> overlay_;
  struct Screenshot {
    std::filesystem::path path;
    uint64_t frame;
  };
  std::vector<Screenshot> screenshots_;
  RenderSystem* previousActive_ = nullptr;
};

// Registers every drawing component (MeshRenderer, BoxSetRenderer, Camera, Light, ImageEffect,
// ParticleSystem, TrailRenderer) and the RenderSettings record.
void RegisterRenderTypes(TypeRegistry& registry);
// Adds the render system to the engine (or returns the one it has), registers the scene files'
// "render" section and picks up drawing components that already exist.
RenderSystem& EnableRendering(Engine& engine, RenderOptions options = {});
// Draws the current frame and writes it as PNG (headless through the off-screen context).
bool SaveScreenshot(Engine& engine, const std::filesystem::path& path);

}  // namespace eng
