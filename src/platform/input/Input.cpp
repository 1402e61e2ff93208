/*
 * Forwards each call to the input system of the engine that is current at that moment. The
 * forwarding methods go through Current(), which repeats the lookup on every call and keeps no
 * pointer, so a change of engine takes effect at the next call. Without a system, reads give a
 * neutral value and writes do nothing.
 */
#include "platform/input/Input.h"

#include <atomic>

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace eng {

namespace {

// Shared by the whole process and never reset, so the warning comes once even if engines come and
// go.
std::atomic<bool> gWarnedMissing{false};

InputSystem* Current() {
  Engine* engine = Engine::Current();
  InputSystem* input = engine ? engine->GetSystem<InputSystem>() : nullptr;
  // exchange returns the old value, so when several threads find no system at once, just one of
  // them logs. While a system exists the && stops before the flag is touched.
  if (!input && !gWarnedMissing.exchange(true)) Log::Warning("[Input] no input system is running; input reads as idle");
  return input;
}

}  // namespace

// Does the same lookup as Current() but without the warning, so a caller can test for a system
// without using up the single message.
InputSystem* Input::System() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetSystem<InputSystem>() : nullptr;
}

float Input::GetAxis(std::string_view name) {
  auto* s = Current();
  return s ? s->GetAxis(name) : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
  auto* s = Current();
  return s ? s->GetAxisRaw(name) : 0.0f;
}
bool Input::GetButton(std::string_view name) {
  auto* s = Current();
  // The && stops at a null system, so the call through s is never made on nullptr.
  return s && s->GetButton(name);
}
bool Input::GetButtonDown(std::string_view name) {
  auto* s = Current();
  return s && s->GetButtonDown(name);
}
bool Input::GetButtonUp(std::string_view name) {
  auto* s = Current();
  return s && s->GetButtonUp(name);
}

bool Input::GetKey(KeyCode key) {
  auto* s = Current();
  return s && s->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
  auto* s = Current();
  return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
  auto* s = Current();
  return s && s->GetKeyUp(key);
}
bool Input::GetKey(std::string_view keyName) {
  auto* s = Current();
  return s && s->GetKey(keyName);
}
bool Input::GetKeyDown(std::string_view keyName) {
  auto* s = Current();
  return s && s->GetKeyDown(keyName);
}
bool Input::GetKeyUp(std::string_view keyName) {
  auto* s = Current();
  return s && s->GetKeyUp(keyName);
}

bool Input::GetMouseButton(int button) {
  auto* s = Current();
  return s && s->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
  auto* s = Current();
  return s && s->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
  auto* s = Current();
  return s && s->GetMouseButtonUp(button);
}
Vector3 Input::mousePosition() {
  auto* s = Current();
  return s ? s->mousePosition() : Vector3();
}
Vector2 Input::mouseScrollDelta() {
  auto* s = Current();
  return s ? s->mouseScrollDelta() : Vector2();
}
bool Input::anyKey() {
  auto* s = Current();
  return s && s->anyKey();
}
bool Input::anyKeyDown() {
  auto* s = Current();
  return s && s->anyKeyDown();
}
std::vector<std::string> Input::GetJoystickNames() {
  auto* s = Current();
  return s ? s->GetJoystickNames() : std::vector<std::string>{};
}

void Input::SetButtonDown(std::string_view name) {
  if (auto* s = Current()) s->SetButtonDown(name);
}
void Input::SetButtonUp(std::string_view name) {
  if (auto* s = Current()) s->SetButtonUp(name);
}
void Input::SetAxis(std::string_view name, float value) {
  if (auto* s = Current()) s->SetAxis(name, value);
}

void Input::SetCursorVisible(bool visible) {
  if (auto* s = Current()) s->SetCursorVisible(visible);
}
bool Input::cursorVisible() {
  auto* s = Current();
  // Unlike the other bool reads, this one answers true without a system: the cursor counts as
  // visible until a system says otherwise.
  return !s || s->cursorVisible();
}
void Input::SetCursorLockMode(CursorLockMode mode) {
  if (auto* s = Current()) s->SetCursorLockMode(mode);
}
CursorLockMode Input::cursorLockMode() {
  auto* s = Current();
  return s ? s->cursorLockMode() : CursorLockMode::None;
}

}  // namespace eng
