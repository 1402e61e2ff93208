#pragma once
// The bindings of the virtual-input layer: which keys, mouse buttons and axes and game-pad controls
// drive which named axis or button. Read from a JSON file (comments allowed), e.g.
//   { "axes": [ { "name": "Horizontal", "negative": ["A", "Left"], "positive": ["D", "Right"] },
//               { "name": "Horizontal", "pad": "leftx" },
//               { "name": "Mouse X", "mouse": "x", "sensitivity": 0.1 } ],
//     "buttons": [ { "name": "Jump", "inputs": ["Space", "Pad a"] } ] }
// An input is a key name ("Left Shift"), "Mouse Left" / "Mouse Right" / "Mouse Middle" / "Mouse 0".."Mouse 4",
// or "Pad " and a game-controller button ("Pad a", "Pad start", "Pad dpleft", "Pad leftshoulder").
// Several entries may share a name; the one with the largest magnitude wins.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class InputBindingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class InputSourceKind { Key, MouseButton, PadButton };

struct InputSource {
  InputSourceKind kind = InputSourceKind::Key;
  int code = 0;  // key code, mouse button (0 left, 1 right, 2 middle, 3, 4), or pad button
  bool operator==(const InputSource&) const = default;
};

// Parses one input name; nothing when the name is not a key, mouse button or pad button.
std::optional<InputSource> ParseInputSource(std::string_view text);
std::string ToString(const InputSource& source);

// Game-controller controls, numbered as SDL's GameController API numbers them.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class PadButton {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Misc1,
  Paddle1,
  Paddle2,
  Paddle3,
  Paddle4,
  Touchpad,
  Count
};
std::optional<PadAxis> FindPadAxis(std::string_view name);
std::optional<PadButton> FindPadButton(std::string_view name);
// The names FindPadAxis and FindPadButton read ("leftx", "a").
std::string PadAxisName(PadAxis axis);
std::string PadButtonName(PadButton button);

enum class MouseAxis { X, Y, Wheel };

struct AxisBinding {
  enum class Kind { Digital, Mouse, Pad };
  std::string name;
  Kind kind = Kind::Digital;
  // Digital: inputs pushing towards −1 and +1. The value moves towards its target at `sensitivity`
  // units per second and back to rest at `gravity`; 0 means at once. `snap` jumps to 0 on reversal.
  std::vector<InputSource> negative, positive;
  float gravity = 3.0f;
  float sensitivity = 3.0f;
  bool snap = true;
  // Mouse: pixels (or wheel notches) this frame × `sensitivity`; y and wheel are up-positive.
  MouseAxis mouseAxis = MouseAxis::X;
  // Pad: the stick or trigger in −1..1 (stick y up-positive, triggers 0..1), zero inside `deadZone`,
  // rescaled outside it, × `sensitivity`.
  PadAxis padAxis = PadAxis::LeftX;
  float deadZone = 0.19f;
  bool invert = false;
};

struct ButtonBinding {
  std::string name;
  std::vector<InputSource> inputs;
};

struct InputBindings {
  std::vector<AxisBinding> axes;
  std::vector<ButtonBinding> buttons;

  // `source` names the text in error messages (usually the file's path).
  static InputBindings Parse(std::string_view jsonText, const std::string& source);
  static InputBindings LoadFile(const std::filesystem::path& path);
};

}  // namespace eng
