#pragma once
// The desktop back end: an SDL2 window with an OpenGL 3.3 core context (Mesa's software renderer
// where there is no GPU), real frame time (capped by the engine's target frame rate when vertical
// sync is off) and window events. Device events go to its input source (when the engine has an input
// system), focus and minimise / background events become the engine's application events, and every
// event also goes to an optional listener.
//
//   DesktopBackend backend({.width = 1280, .height = 720});
//   if (!backend.Open(&error)) ...          // no display: run headless instead
//   backend.Attach(engine);                 // drawing and input go to and from the window from now on
//   if (backend.input()) backend.input()->EnableGamepads();
//   engine.Run(backend);
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/DesktopInput.h"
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
  // Switches drawing on for the engine and sends it to this window; feeds the engine's input system,
  // when it has one, from the window's devices.
  void Attach(Engine& engine);
  Display& display();
  // The input source made by Attach; nullptr before, or when the engine has no input system.
  DesktopInput* input() { return input_.get(); }

  // Every SDL event pumped is handed to the listener after the back end's own use.
  void SetEventListener(std::function<void(const SDL_Event&)> listener) { listener_ = std::move(listener); }

  // The focus or pause change an SDL event stands for: window focus gained or lost; minimised
  // (paused) and restored (resumed); the application sent to the background and brought back.
  static std::optional<ApplicationEvent> ApplicationEventFor(const SDL_Event& event);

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
  std::unique_ptr<DesktopInput> input_;
  std::function<void(const SDL_Event&)> listener_;
  uint64_t lastCounter_ = 0;
  bool sdlStarted_ = false;
};

}  // namespace eng
