#pragma once
// The desktop back end: an SDL2 window with an OpenGL 3.3 core context (Mesa's software renderer
// where there is no GPU), real frame time (capped by the engine's target frame rate when vertical
// sync is off) and window events; every event also goes to a listener (the input layer).
//
//   DesktopBackend backend({.width = 1280, .height = 720});
//   if (!backend.Open(&error)) ...          // no display: run headless instead
//   backend.Attach(engine);                 // drawing goes to the window from now on
//   backend.SetEventListener([&](const SDL_Event& e) { input.HandleSdlEvent(e); });
//   engine.Run(backend);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/Display.h"
#include "platform/render/RenderSurface.h"
#include "platform/scene/Backend.h"

union SDL_Event;

namespace eng {

class Engine;

class DesktopBackend : public Backend, public RenderSurface {
 public:
  struct Options {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    std::string title = "Tolvar";
  };
  explicit DesktopBackend(Options options);
  ~DesktopBackend() override;
  DesktopBackend(const DesktopBackend&) = delete;
  DesktopBackend& operator=(const DesktopBackend&) = delete;

  // Opens the window and its context; false with `error` when there is no display or no OpenGL 3.3.
  bool Open(std::string* error = nullptr);
  bool isOpen() const { return window_ != nullptr; }
  // Switches drawing on for the engine and sends it to this window.
  void Attach(Engine& engine);
  Display& display();

  // Every SDL event pumped is handed to the listener (the input layer) after the back end's own use.
  void SetEventListener(std::function<void(const SDL_Event&)> listener) { listener_ = std::move(listener); }

  bool PumpEvents() override;
  double FrameSeconds() override;
  bool headless() const override { return false; }

  bool MakeCurrent() override;
  void Present() override;
  int drawableWidth() const override;
  int drawableHeight() const override;
  bool offscreen() const override { return false; }

 private:
  class WindowDisplay;
  Options options_;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  std::unique_ptr<WindowDisplay> display_;
  Engine* engine_ = nullptr;
  std::function<void(const SDL_Event&)> listener_;
  uint64_t lastCounter_ = 0;
  bool sdlStarted_ = false;
};

}  // namespace eng
