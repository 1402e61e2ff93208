/*
 * Keeps a record per finger and turns the records into touches once a frame. Down, move and up
 * events just edit the records; BeginFrame alone rewrites the touch list, so readers see a steady
 * list between calls. A lifted finger's record stays until its end has been listed, and the
 * following BeginFrame drops it. The emulated mouse takes the same path under a reserved device
 * id.
 */
#include "platform/input/TouchInput.h"

#include <algorithm>

namespace eng {

namespace {
// The mouse's finger, out of the way of device ids (devices number fingers from 0 or from large values).
constexpr int64_t kMouseFinger = INT64_MIN;
}  // namespace

// Skips lifted fingers, so a device id that comes down again before its end is listed gets a new
// record.
TouchInput::Finger* TouchInput::Live(int64_t deviceFinger) {
  for (Finger& f : fingers_) {
    if (f.device == deviceFinger && !f.lifted) return &f;
  }
  return nullptr;
}

// With ids 0 and 2 held this gives 1. A lifted finger holds its id until BeginFrame erases it.
int TouchInput::FreeId() const {
  for (int id = 0;; ++id) {
    bool used = std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
    if (!used) return id;
  }
}

void TouchInput::FingerDown(int64_t deviceFinger, Vector2 position, bool fromMouse) {
  if (Finger* f = Live(deviceFinger)) {
    f->position = position;  // a repeated down: treat as a move
    return;
  }
  Finger f;
  f.device = deviceFinger;
  f.id = FreeId();
  f.fromMouse = fromMouse;
  f.position = f.framePosition = position;
  fingers_.push_back(f);
}

void TouchInput::FingerMove(int64_t deviceFinger, Vector2 position) {
  if (Finger* f = Live(deviceFinger)) f->position = position;
}

void TouchInput::FingerUp(int64_t deviceFinger, Vector2 position) {
  if (Finger* f = Live(deviceFinger)) {
    f->position = position;
    f->lifted = true;
  }
}

void TouchInput::CancelAll() {
  for (Finger& f : fingers_) {
    if (f.lifted) continue;
    f.lifted = true;
    f.canceled = true;
  }
}

void TouchInput::SetMouseEmulation(bool on) {
  mouseEmulation_ = on;
  if (!on) {
    // MouseUp is ignored from here on, so a held button must be ended now or its finger would stay
    // down.
    if (Finger* f = Live(kMouseFinger)) FingerUp(kMouseFinger, f->position);
  }
}

void TouchInput::MouseDown(Vector2 position) {
  if (mouseEmulation_) FingerDown(kMouseFinger, position, true);
}

void TouchInput::MouseMove(Vector2 position) {
  if (mouseEmulation_) FingerMove(kMouseFinger, position);
}

void TouchInput::MouseUp(Vector2 position) {
  if (mouseEmulation_) FingerUp(kMouseFinger, position);
}

void TouchInput::BeginFrame() {
  // Ends reported last frame are done; their ids are free from now on.
  std::erase_if(fingers_, [](const Finger& f) { return f.reported; });
  touches_.clear();
  for (Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.fromMouse = f.fromMouse;
    if (f.began) {
      // A lift in the same frame shows next frame.
      t.phase = TouchPhase::Began;
      f.began = false;
    } else if (f.lifted) {
      t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      t.deltaPosition = f.position - f.framePosition;
      f.reported = true;
    } else {
      t.deltaPosition = f.position - f.framePosition;
      t.phase = t.deltaPosition.x != 0 || t.deltaPosition.y != 0 ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    // Moves the baseline, so the next delta covers one frame.
    f.framePosition = f.position;
    touches_.push_back(t);
  }
}

const Touch& TouchInput::GetTouch(int index) const {
  static const Touch kNone;
  return index >= 0 && index < touchCount() ? touches_[static_cast<size_t>(index)] : kNone;
}

}  // namespace eng
