#pragma once
// The desktop back end's input source: turns SDL's device and window events into the calls of the
// virtual-input layer (keys, mouse, game pads, fingers, screen size, focus loss), opens and closes the
// game pads, and applies the layer's cursor state to the window. The back end makes one when it is
// attached to an engine with an input system; tests make their own and feed it events.
#include <map>

union SDL_Event;

namespace eng {

class InputSystem;

class DesktopInput {
 public:
  explicit DesktopInput(InputSystem& input);
  ~DesktopInput();
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  void HandleEvent(const SDL_Event& event);
  // Starts SDL's game-controller subsystem (if nobody did) and opens the pads plugged in; pads plugged
  // in later open when SDL announces them. False when the subsystem cannot start.
  bool EnableGamepads();
  // Shows, hides or captures the pointer as the input layer asks, when that changed (or the window
  // got the focus back). Nothing without a window.
  void ApplyCursor();

 private:
  void OpenPad(int deviceIndex);
  void ClosePad(int instanceId);
  // The input layer's screen size, or the window's when the layer does not know it yet.
  void ScreenSize(unsigned windowId, int& width, int& height) const;

  InputSystem& input_;
  std::map<int, void*> pads_;  // SDL_GameController by joystick instance id
  bool ownsControllerSubsystem_ = false;
  bool cursorApplied_ = false;
  bool cursorVisible_ = true;
  bool cursorLocked_ = false;
};

}  // namespace eng
