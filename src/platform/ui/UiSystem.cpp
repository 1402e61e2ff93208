/*
 * Lays out an engine's canvases, collects their graphics in drawing order and passes them to an
 * OpenGL renderer that is built the first time there is something to draw. Of() does the wiring:
 * it registers the component types, makes sure a render system exists and sets Draw as that
 * system's overlay. Screen size and textures come from the render system while there is one, and
 * from this object's own fallbacks otherwise.
 */
#include "platform/ui/UiSystem.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "platform/base/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRenderer.h"

namespace eng {

UiSystem::UiSystem(Engine& engine) : engine_(engine), sprites_(engine.resources().root()) {}

UiSystem::~UiSystem() {
  // The overlay callback captures a reference to this object, so it must be cleared before the
  // object is gone.
  if (auto* rs = engine_.GetSystem<RenderSystem>()) rs->SetOverlay(nullptr);
}

UiSystem& UiSystem::Of(Engine& engine) {
  if (auto* existing = engine.GetSystem<UiSystem>()) return *existing;
  RegisterInterfaceTypes(TypeRegistry::Get());
  RenderSystem& rs = EnableRendering(engine);
  UiSystem& ui = engine.AddSystem<UiSystem>(engine);
  // The interface is drawn over every frame the render system draws, window and pictures alike.
  rs.SetOverlay([&ui](int width, int height) { ui.Draw(width, height); });
  return ui;
}

std::shared_ptr<Texture> UiSystem::LoadTexture(std::string_view path) {
  if (auto* rs = engine_.GetSystem<RenderSystem>()) return rs->materials().LoadTexture(path);
  return sprites_.LoadTexture(path);
}

int UiSystem::screenWidth() const {
  if (auto* rs = engine_.GetSystem<RenderSystem>()) return rs->display().width();
  return width_;
}

int UiSystem::screenHeight() const {
  if (auto* rs = engine_.GetSystem<RenderSystem>()) return rs->display().height();
  return height_;
}

void UiSystem::SetScreenSize(int width, int height) {
  width_ = width;
  height_ = height;
  if (auto* rs = engine_.GetSystem<RenderSystem>()) {
    // Only a headless display is resized; with a window the display keeps its own size, and the
    // stored numbers count only without a render system.
    if (rs->headless()) rs->display().SetResolution(width, height, false);
  }
}

void UiSystem::UpdateLayout() {
  int w = screenWidth(), h = screenHeight();
  for (Canvas* c : Canvas::RootCanvases(engine_)) c->UpdateLayout(w, h);
}

std::vector<Graphic*> UiSystem::DrawOrder() {
  std::vector<Graphic*> out;
  int w = screenWidth(), h = screenHeight();
  for (Canvas* c : Canvas::RootCanvases(engine_)) c->UpdateLayout(w, h, &out);
  return out;
}

void UiSystem::Draw(int width, int height) {
  std::vector<Graphic*> order;
  for (Canvas* c : Canvas::RootCanvases(engine_)) c->UpdateLayout(width, height, &order);
  // Layout has already run at this point, so the canvases are up to date even when nothing is
  // drawn.
  if (order.empty() || rendererFailed_) return;
  if (!renderer_) {
    auto r = std::make_unique<UiRenderer>();
    std::string error;
    if (!r->Init(error)) {
      // Remembering the failure keeps the program from being built, and the error logged, again on
      // every frame.
      rendererFailed_ = true;
      Log::Error("The interface cannot be drawn: " + error);
      return;
    }
    renderer_ = std::move(r);
  }
  renderer_->Draw(order, width, height);
}

Image UiSystem::CaptureScreen() { return EnableRendering(engine_).CaptureScreen(); }

bool UiSystem::SaveScreenshot(const std::filesystem::path& path) {
  Image img = CaptureScreen();
  if (img.empty()) {
    Log::Error(path.string() + ": no screenshot written, nothing could be drawn");
    return false;
  }
  return img.SavePng(path);
}

}  // namespace eng
