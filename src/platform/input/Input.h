#pragma once
// Game-side access to the virtual-input layer of the running engine (Engine::Current()). Without an
// engine or an input system every read is 0 / false and every write is dropped.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/input/InputSystem.h"
#include "platform/input/KeyCode.h"

namespace eng {

class Input {
 public:
  // The running engine's input system, or nullptr.
  static InputSystem* System();

  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetKey(std::string_view keyName);
  static bool GetKeyDown(std::string_view keyName);
  static bool GetKeyUp(std::string_view keyName);

  // 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Screen pixels, origin bottom left.
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool anyKey();
  static bool anyKeyDown();
  static std::vector<std::string> GetJoystickNames();

  // Virtual buttons and axes pressed, released and set by code (interface buttons, touch sticks).
  static void SetButtonDown(std::string_view name);
  static void SetButtonUp(std::string_view name);
  static void SetAxis(std::string_view name, float value);
  static void SetAxisPositive(std::string_view name) { SetAxis(name, 1.0f); }
  static void SetAxisNegative(std::string_view name) { SetAxis(name, -1.0f); }
  static void SetAxisZero(std::string_view name) { SetAxis(name, 0.0f); }

  static void SetCursorVisible(bool visible);
  static bool cursorVisible();
  static void SetCursorLockMode(CursorLockMode mode);
  static CursorLockMode cursorLockMode();
};

}  // namespace eng
