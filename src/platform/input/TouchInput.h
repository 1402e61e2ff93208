#pragma once
// Fingers on a touch screen, frame by frame. Device events arrive whenever the back end pumps them;
// BeginFrame turns what arrived since the last frame into this frame's list of touches, each with a
// phase. A finger that goes down and up between two frames is still seen: it begins in one frame and
// ends in the next, so a quick tap is never lost.
//
// Touches get small ids (0 and up, the lowest free one), kept for as long as the finger stays down.
// Positions are screen pixels with the origin at the bottom left, y up, as the event system uses.
//
// With mouse emulation on (desktop testing), the left mouse button and the pointer act as one more
// finger, marked fromMouse (the desktop's input source leaves out mouse events made up from touches).
#include <cstdint>
#include <vector>

#include "platform/base/Math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // screen pixels, origin bottom left
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
  bool fromMouse = false;
};

class TouchInput {
 public:
  // Device fingers are known by the device's own id; positions in screen pixels (origin bottom left).
  void FingerDown(int64_t deviceFinger, Vector2 position, bool fromMouse = false);
  void FingerMove(int64_t deviceFinger, Vector2 position);
  void FingerUp(int64_t deviceFinger, Vector2 position);
  // Every finger down ends as canceled (the window lost focus).
  void CancelAll();

  // The left mouse button and the pointer (screen pixels, origin bottom left); they act only with
  // mouse emulation on.
  void MouseDown(Vector2 position);
  void MouseMove(Vector2 position);
  void MouseUp(Vector2 position);

  void SetMouseEmulation(bool on);
  bool mouseEmulation() const { return mouseEmulation_; }

  // Builds this frame's touches from the events since the last call.
  void BeginFrame();
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Out of range reads a default touch.
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }

 private:
  struct Finger {
    int64_t device = 0;
    int id = 0;
    bool fromMouse = false;
    Vector2 position;
    Vector2 framePosition;  // where it was when the last frame began
    bool began = true;      // down since the last frame began
    bool lifted = false;    // up, to be reported
    bool canceled = false;
    bool reported = false;  // its end is in this frame's list
  };
  Finger* Live(int64_t deviceFinger);
  int FreeId() const;

  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  bool mouseEmulation_ = false;
};

}  // namespace eng
