/*
 * Runs the game in an SDL window with an OpenGL context. Open creates the window, context and
 * display record, and must succeed before Attach hands them to the engine's render and input
 * systems. Each frame, PumpEvents passes SDL events on to the display, engine, input and listener,
 * FrameSeconds measures and paces time, and Present shows the picture. The destructor releases
 * things in reverse order.
 */
#include "platform/render/DesktopBackend.h"

#include <SDL2/SDL.h>

#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace eng {

// Applies display settings to the SDL window and then calls the base class, which keeps the values
// that callers read back. It borrows the window; DesktopBackend destroys it.
class DesktopBackend::WindowDisplay : public Display {
 public:
  explicit WindowDisplay(SDL_Window* w) : window_(w) {
    int ww = 0, hh = 0;
    SDL_GetWindowSize(w, &ww, &hh);
    width_ = ww;
    height_ = hh;
    fullScreen_ = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
  }
  void SetResolution(int width, int height, bool fullScreen) override {
    if (fullScreen) {
      SDL_DisplayMode mode;
      // Starts from the desktop mode so that refresh rate and pixel format carry over, and
      // replaces only the size.
      if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0) {
        mode.w = width;
        mode.h = height;
        SDL_SetWindowDisplayMode(window_, &mode);
      }
      SDL_SetWindowSize(window_, width, height);
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN);
    } else {
      // Full screen is left first, because the new size is meant for the ordinary window.
      SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowSize(window_, width, height);
    }
    Display::SetResolution(width, height, fullScreen);
  }
  void SetVSync(bool on) override {
    SDL_GL_SetSwapInterval(on ? 1 : 0);
    Display::SetVSync(on);
  }
  void SetCursorLocked(bool locked) override {
    // SDL's relative mode hides the cursor and reports movement only, so motion does not stop at
    // the screen edge.
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    Display::SetCursorLocked(locked);
  }
  void SetCursorVisible(bool visible) override {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    Display::SetCursorVisible(visible);
  }
  std::vector<Resolution> resolutions() const override {
    std::vector<Resolution> out;
    int index = SDL_GetWindowDisplayIndex(window_);
    int n = SDL_GetNumDisplayModes(index);
    for (int i = 0; i < n; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(index, i, &m) != 0) continue;
      Resolution r{m.w, m.h};
      // SDL lists a size once per refresh rate, so 1920x1080 at 60 and 144 Hz would otherwise
      // appear twice.
      if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    }
    // Also covers a failed mode count, which is negative and skips the loop.
    return out.empty() ? Display::resolutions() : out;
  }
  bool headless() const override { return false; }
  float dpi() const override {
    float diagonal = 0;
    // Not every display reports its density, so both an error and a zero value fall back to the
    // default.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &diagonal, nullptr, nullptr) != 0) return kDefaultDpi;
    return diagonal > 0 ? diagonal : kDefaultDpi;
  }
  // Only records a size the window already has. It does not ask SDL for a resize, unlike
  // SetResolution.
  void Resized(int w, int h) {
    width_ = w;
    height_ = h;
  }

 private:
  SDL_Window* window_;
};

DesktopBackend::DesktopBackend(Options options) : options_(std::move(options)) {}

DesktopBackend::~DesktopBackend() {
  // The engine may already be gone; a render system still drawing here lets go of the window first.
  RenderSystem* rs = RenderSystem::Active();
  if (rs && rs->surface() == this) rs->AttachSurface(nullptr, nullptr);
  // The context goes before its window, and video shuts down last. Each step is checked, so this
  // also cleans up after an Open that failed halfway.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Each handle is stored as soon as it exists, so that on failure the destructor can release what
// was made.
bool DesktopBackend::Open(std::string* error) {
  auto fail = [&](const std::string& what) {
    // SDL's error text is read at once, before another SDL call can replace it.
    std::string msg = what + ": " + SDL_GetError();
    if (error) *error = msg;
    Log::Error(msg);
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("Cannot start SDL video");
  sdlStarted_ = true;
  // SDL reads these attributes while creating the window and context, so they must be set
  // beforehand.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (options_.fullScreen ? SDL_WINDOW_FULLSCREEN : 0);
  SDL_Window* w = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options_.width, options_.height, flags);
  if (!w) return fail("Cannot open the window");
  window_ = w;
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) return fail("Cannot make an OpenGL 3.3 core context");
  context_ = ctx;
  // The swap interval belongs to the current context, and creating the context has just made it
  // current.
  SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
  display_ = std::make_unique<WindowDisplay>(w);
  // The qualified call only records the setting, as the swap interval was already set above.
  display_->Display::SetVSync(options_.vsync);
  // Starts the clock here so that the first FrameSeconds does not count from zero.
  lastCounter_ = SDL_GetPerformanceCounter();
  return true;
}

// Call after a successful Open, since the display and window are used here. Input is connected
// only if the engine already has an input system; otherwise input_ stays empty and PumpEvents
// skips it.
void DesktopBackend::Attach(Engine& engine) {
  engine_ = &engine;
  RenderSystem& rs = EnableRendering(engine);
  rs.AttachSurface(this, display_.get());
  if (InputSystem* input = engine.GetSystem<InputSystem>()) {
    input_ = std::make_unique<DesktopInput>(*input);
    input->SetScreenSize(drawableWidth(), drawableHeight());
  }
}

// Minimising and entering the background both count as a pause, and their opposites end it. Other
// events give no value, so PumpEvents posts nothing for them.
std::optional<ApplicationEvent> DesktopBackend::ApplicationEventFor(const SDL_Event& e) {
  using Kind = ApplicationEvent::Kind;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: return ApplicationEvent{Kind::Focus, true};
        case SDL_WINDOWEVENT_FOCUS_LOST: return ApplicationEvent{Kind::Focus, false};
        case SDL_WINDOWEVENT_MINIMIZED: return ApplicationEvent{Kind::Pause, true};
        case SDL_WINDOWEVENT_RESTORED: return ApplicationEvent{Kind::Pause, false};
        default: return std::nullopt;
      }
    case SDL_APP_WILLENTERBACKGROUND: return ApplicationEvent{Kind::Pause, true};
    case SDL_APP_DIDENTERFOREGROUND: return ApplicationEvent{Kind::Pause, false};
    default: return std::nullopt;
  }
}

// Needs a successful Open, which creates the display.
Display& DesktopBackend::display() { return *display_; }

// Returns false once a quit event was seen, but still empties the queue so that the remaining
// events reach their receivers.
bool DesktopBackend::PumpEvents() {
  SDL_Event e;
  bool keepGoing = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) keepGoing = false;
    // SDL sends this event for size changes made by the user and by the program alike. The display
    // is updated first, so later receivers of the same event see the new size.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && display_) {
      display_->Resized(e.window.data1, e.window.data2);
    }
    if (auto app = ApplicationEventFor(e)) PostApplicationEvent(*app);
    if (input_) input_->HandleEvent(e);
    if (listener_) listener_(e);
  }
  // Applied once, after the whole batch has been handled.
  if (input_) input_->ApplyCursor();
  return keepGoing;
}

double DesktopBackend::FrameSeconds() {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t now = SDL_GetPerformanceCounter();
  double seconds = static_cast<double>(now - lastCounter_) / freq;
  int target = engine_ ? engine_->time().targetFrameRate() : -1;
  bool vsync = display_ && display_->vsync();
  // Waits only when a target is set and vsync is not already pacing the frames. At a target of 50
  // with 5 ms used, the wait is about 15 ms, cut to whole milliseconds.
  if (target > 0 && !vsync && seconds < 1.0 / target) {
    SDL_Delay(static_cast<Uint32>((1.0 / target - seconds) * 1000.0));
    // Measures again so that the returned time includes the wait, whose real length can differ
    // from the request.
    now = SDL_GetPerformanceCounter();
    seconds = static_cast<double>(now - lastCounter_) / freq;
  }
  // Uses the same reading as the result, so no time is lost between frames.
  lastCounter_ = now;
  return seconds;
}

bool DesktopBackend::MakeCurrent() {
  return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

// Swaps the back buffer to the window; with vsync on, this is where the frame may wait for the
// display.
void DesktopBackend::Present() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

// Asks SDL on every call, in pixels, so the value follows a resize without any stored copy.
int DesktopBackend::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return w;
}

int DesktopBackend::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return h;
}

}  // namespace eng
