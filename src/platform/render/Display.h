#pragma once
// The screen as the game sees it: resolution, full screen, vertical sync, pointer lock and cursor
// visibility, and the machine's memory. Headless, these are plain values; the desktop back end
// applies them to its window.
#include <string>
#include <vector>

namespace eng {

struct Resolution {
  int width = 0;
  int height = 0;
  bool operator==(const Resolution&) const = default;
};

class Display {
 public:
  virtual ~Display() = default;

  int width() const { return width_; }
  int height() const { return height_; }
  bool fullScreen() const { return fullScreen_; }
  bool vsync() const { return vsync_; }
  bool cursorLocked() const { return cursorLocked_; }
  bool cursorVisible() const { return cursorVisible_; }

  virtual void SetResolution(int width, int height, bool fullScreen);
  void SetFullScreen(bool fullScreen) { SetResolution(width_, height_, fullScreen); }
  virtual void SetVSync(bool on) { vsync_ = on; }
  // A locked pointer stays in the window and reports only motion.
  virtual void SetCursorLocked(bool locked) { cursorLocked_ = locked; }
  virtual void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  virtual std::vector<Resolution> resolutions() const;
  virtual bool headless() const { return true; }
  // Dots per inch of the screen the window is on; kDefaultDpi when the system does not say (headless,
  // or a driver that reports nothing).
  virtual float dpi() const { return kDefaultDpi; }
  static constexpr float kDefaultDpi = 96.0f;

  // Physical memory of the machine in megabytes.
  static int SystemMemoryMB();

 protected:
  int width_ = 1280;
  int height_ = 720;
  bool fullScreen_ = false;
  bool vsync_ = true;
  bool cursorLocked_ = false;
  bool cursorVisible_ = true;
};

}  // namespace eng
