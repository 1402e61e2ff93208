#pragma once
// What the frame loop needs from the machine: device events, the application's focus and pause
// changes, and the length of each frame. The desktop back end measures real time and shows a window;
// the headless one reports a fixed frame time, and takes focus and pause changes from code.

#include <chrono>
#include <vector>

namespace eng {

// The application got or lost the focus (value: has the focus now), or was sent to the background and
// back (value: paused now).
struct ApplicationEvent {
  enum class Kind { Focus, Pause };
  Kind kind = Kind::Focus;
  bool value = false;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Pumps window and device events; false once the player asked to quit.
  virtual bool PumpEvents() = 0;
  // Real seconds since the previous frame.
  virtual double FrameSeconds() = 0;
  virtual bool headless() const = 0;

  // Focus and pause changes pumped since the last clear, oldest first; the frame loop hands them to
  // the components and clears them.
  const std::vector<ApplicationEvent>& applicationEvents() const { return applicationEvents_; }
  void ClearApplicationEvents() { applicationEvents_.clear(); }

 protected:
  void PostApplicationEvent(ApplicationEvent event) { applicationEvents_.push_back(event); }

 private:
  std::vector<ApplicationEvent> applicationEvents_;
};

class HeadlessBackend : public Backend {
 public:
  // Paced: frames are also spread out in real time (a run without a window that someone watches);
  // otherwise they follow each other as fast as the machine allows (tests, benchmarks).
  explicit HeadlessBackend(double frameSeconds = 1.0 / 60.0, bool paced = false)
      : frameSeconds_(frameSeconds), paced_(paced) {}
  bool PumpEvents() override;
  double FrameSeconds() override { return frameSeconds_; }
  bool headless() const override { return true; }
  // What a desktop would report; delivered at the next frame.
  void InjectFocus(bool hasFocus) { PostApplicationEvent({ApplicationEvent::Kind::Focus, hasFocus}); }
  void InjectPause(bool paused) { PostApplicationEvent({ApplicationEvent::Kind::Pause, paused}); }

 private:
  double frameSeconds_;
  bool paced_;
  std::chrono::steady_clock::time_point next_{};
};

}  // namespace eng
