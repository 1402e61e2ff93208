/*
 * Translates SDL events into calls on the input layer held by reference in input_, which must
 * outlive this object because each handler uses it. HandleEvent is the single entry for events. It
 * sends keys, buttons, wheel and pad data to the layer itself, and mouse or finger positions to
 * its touch part in pixels counted from the bottom left. OpenPad and ClosePad keep pads_ in step
 * with the controllers SDL has open, and the destructor closes whatever is left. ApplyCursor works
 * the other way, from the layer's wishes to SDL.
 */
#include "platform/render/DesktopInput.h"

#include <SDL2/SDL.h>

#include <string>

#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"

namespace eng {

namespace {

// SDL counts left, middle, right as 1, 2, 3, while the input layer gets left, right, middle as 0,
// 1, 2, so subtracting one would swap the last two.
int MouseButtonFromSdl(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

// Window pixels (y down) to screen pixels (origin bottom left).
Vector2 FromWindow(int x, int y, int height) { return {static_cast<float>(x), static_cast<float>(height - y)}; }

}  // namespace

DesktopInput::DesktopInput(InputSystem& input) : input_(input) {}

DesktopInput::~DesktopInput() {
  // Controllers are closed before their subsystem is shut down, and the subsystem is shut down
  // only if EnableGamepads started it here.
  for (auto& [id, controller] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
  if (ownsControllerSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DesktopInput::ScreenSize(unsigned windowId, int& width, int& height) const {
  width = input_.screenWidth();
  height = input_.screenHeight();
  // With no video or no such window the layer's own values stand, even if they are zero.
  if ((width <= 0 || height <= 0) && SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &width, &height);
  }
}

void DesktopInput::HandleEvent(const SDL_Event& ev) {
  TouchInput& touch = input_.touch();
  int width = 0, height = 0;
  switch (ev.type) {
    case SDL_KEYDOWN:
      // Key repeat is dropped so that a held key counts as one press. The cast passes SDL's
      // scancode straight through, so KeyCode has to use the same numbers.
      if (!ev.key.repeat) input_.KeyDown(static_cast<KeyCode>(ev.key.keysym.scancode));
      break;
    case SDL_KEYUP: input_.KeyUp(static_cast<KeyCode>(ev.key.keysym.scancode)); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      // The pointer position goes in as SDL gives it, with y down; the touch point below is
      // flipped. In a window 720 high, y = 20 becomes 700 for touch.
      input_.SetPointerPosition(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      const int b = MouseButtonFromSdl(ev.button.button);
      if (down) {
        input_.MouseButtonDown(b);
      } else {
        input_.MouseButtonUp(b);
      }
      // Mouse events SDL makes up from real touches would add a second finger.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      ScreenSize(ev.button.windowID, width, height);
      const Vector2 p = FromWindow(ev.button.x, ev.button.y, height);
      if (down) {
        touch.MouseDown(p);
      } else {
        touch.MouseUp(p);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      // Until a screen size is known, the first mouse motion takes it from the window that
      // reported it.
      if (input_.screenHeight() == 0 && SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_Window* w = SDL_GetWindowFromID(ev.motion.windowID)) {
          SDL_GetWindowSize(w, &width, &height);
          input_.SetScreenSize(width, height);
        }
      }
      input_.SetPointerPosition(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      input_.MoveMouse(static_cast<float>(ev.motion.xrel), static_cast<float>(ev.motion.yrel));
      if (ev.motion.which != SDL_TOUCH_MOUSEID) {
        ScreenSize(ev.motion.windowID, width, height);
        touch.MouseMove(FromWindow(ev.motion.x, ev.motion.y, height));
      }
      break;
    case SDL_MOUSEWHEEL: {
      // The fractional amount is preferred, with the whole steps as the fallback when it is zero.
      // A flipped wheel reports the opposite sign, which is undone here.
      float y = ev.wheel.preciseY != 0.0f ? ev.wheel.preciseY : static_cast<float>(ev.wheel.y);
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      input_.ScrollWheel(y);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL reports fingers in 0..1 of the window with y down.
      ScreenSize(ev.tfinger.windowID, width, height);
      // In a 1280 by 720 window, a finger at (0.25, 0.25) becomes (320, 540).
      const Vector2 p{ev.tfinger.x * static_cast<float>(width), (1.0f - ev.tfinger.y) * static_cast<float>(height)};
      if (ev.type == SDL_FINGERDOWN) {
        touch.FingerDown(ev.tfinger.fingerId, p);
      } else if (ev.type == SDL_FINGERMOTION) {
        touch.FingerMove(ev.tfinger.fingerId, p);
      } else {
        touch.FingerUp(ev.tfinger.fingerId, p);
      }
      break;
    }
    // SDL fills `which` with a device index when a pad is added but with an instance id when one
    // is removed, hence the different parameters of OpenPad and ClosePad.
    case SDL_CONTROLLERDEVICEADDED: OpenPad(ev.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: ClosePad(ev.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto button = static_cast<PadButton>(ev.cbutton.button);
      if (ev.type == SDL_CONTROLLERBUTTONDOWN) {
        input_.PadButtonDown(ev.cbutton.which, button);
      } else {
        input_.PadButtonUp(ev.cbutton.which, button);
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      // SDL reports −32768..32767; triggers 0..32767.
      input_.SetPadAxis(ev.caxis.which, static_cast<PadAxis>(ev.caxis.axis),
                        static_cast<float>(ev.caxis.value) / 32767.0f);
      break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) {
        input_.SetScreenSize(ev.window.data1, ev.window.data2);
      } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys and fingers let go while another window has focus never report their release.
        touch.CancelAll();
        input_.ReleaseAllKeys();
      } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        cursorApplied_ = false;  // the window manager may have reset the pointer meanwhile
      }
      break;
    default: break;
  }
}

void DesktopInput::OpenPad(int deviceIndex) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || !SDL_IsGameController(deviceIndex)) return;
  // SDL announces the pads present at start-up too.
  if (pads_.count(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
  SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
  if (!gc) {
    Log::Warning(std::string("[Input] cannot open game pad ") + std::to_string(deviceIndex) + ": " + SDL_GetError());
    return;
  }
  // The instance id stays the same while the pad is connected, whereas device indices shift as
  // pads come and go. Button and axis events carry this id too.
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
  pads_[id] = gc;
  const char* name = SDL_GameControllerName(gc);
  input_.ConnectPad(id, name ? name : "");
}

void DesktopInput::ClosePad(int instanceId) {
  if (auto it = pads_.find(instanceId); it != pads_.end()) {
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
    pads_.erase(it);
  }
  input_.RemovePad(instanceId);
}

bool DesktopInput::EnableGamepads() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      Log::Warning(std::string("[Input] game pads unavailable: ") + SDL_GetError());
      return false;
    }
    ownsControllerSubsystem_ = true;
  }
  // OpenPad skips pads that are already open, so calling this again does not connect them twice.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenPad(i);
  return true;
}

void DesktopInput::ApplyCursor() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  const bool locked = input_.cursorLockMode() == CursorLockMode::Locked;
  // A locked pointer is hidden whatever the layer's visibility flag says.
  const bool visible = input_.cursorVisible() && !locked;
  // Unchanged state returns early, so this can be called often; clearing cursorApplied_ forces the
  // SDL calls again.
  if (cursorApplied_ && visible == cursorVisible_ && locked == cursorLocked_) return;
  cursorApplied_ = true;
  cursorVisible_ = visible;
  cursorLocked_ = locked;
  SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace eng
