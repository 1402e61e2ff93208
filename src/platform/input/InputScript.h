#pragma once
// Timed input for headless runs, tests and replays: one event a line, a time in seconds, a command and
// its arguments; "#" starts a comment.
//   0.50 press Jump            virtual button down (name may hold spaces)
//   0.52 release Jump          virtual button up
//   1.00 axis Horizontal 1     virtual axis value, kept until set again (last word is the value)
//   2.0  key down e            keyboard key by name ("key up Left Shift")
//   2.1  mouse down left       mouse button: left, right, middle or 0..4 ("mouse up 0")
//   2.2  mouse move 12 -4      pointer motion in pixels (x right, y down); moves the pointer too
//   2.3  mouse wheel -1        wheel notches (up positive)
//   2.4  pointer 640 360       pointer position in window pixels (origin top left)
//   2.5  pad down a            button of a scripted game pad ("pad up start")
//   2.6  pad axis leftx 0.5    axis of the scripted pad, −1..1 as a device reports it
//   9.0  quit                  asks the engine to stop
//   0.0  sync MissionStart     waits for the game to signal that moment (InputSystem::RaiseSignal);
//                              the times of the lines after it count on from the frame it came in
// Times count from the first frame the script plays in and never decrease. An event at time t is
// applied at the start of the first frame that begins at or after t seconds of unscaled time.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputBindings.h"
#include "platform/input/KeyCode.h"

namespace eng {

class InputSystem;

class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct InputScriptEvent {
  enum class Kind {
    Press,
    Release,
    Axis,
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    MouseMove,
    MouseWheel,
    Pointer,
    PadDown,
    PadUp,
    PadAxis,
    Quit,
    Sync
  };
  double time = 0;
  Kind kind = Kind::Press;
  std::string name;    // button, axis or signal name
  int code = 0;        // key code, mouse button, pad button or pad axis
  float x = 0, y = 0;  // axis value, motion, wheel or position
  int line = 0;
};

class InputScript {
 public:
  // `source` names the text in error messages (usually the file's path).
  static InputScript Parse(std::string_view text, const std::string& source);
  static InputScript LoadFile(const std::filesystem::path& path);

  const std::vector<InputScriptEvent>& events() const { return events_; }
  const std::string& source() const { return source_; }

 private:
  std::vector<InputScriptEvent> events_;
  std::string source_;
};

// Reads the file and plays it on the system; throws InputScriptError naming the file and line.
void LoadInputScript(InputSystem& input, const std::filesystem::path& path);

}  // namespace eng
