#pragma once
// What the frame loop needs from the machine: device events and the length of each frame. The desktop
// back end measures real time and shows a window; the headless one reports a fixed frame time.

#include <chrono>

namespace eng {

class Backend {
 public:
  virtual ~Backend() = default;
  // Pumps window and device events; false once the player asked to quit.
  virtual bool PumpEvents() = 0;
  // Real seconds since the previous frame.
  virtual double FrameSeconds() = 0;
  virtual bool headless() const = 0;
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

 private:
  double frameSeconds_;
  bool paced_;
  std::chrono::steady_clock::time_point next_{};
};

}  // namespace eng
