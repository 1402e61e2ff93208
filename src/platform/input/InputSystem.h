#pragma once
// The virtual-input layer: named float axes and named buttons that keyboard, mouse, game pads, touch
// controls, interface buttons, scripts and code all drive, and that game code reads by name. It is an
// engine system, so it lives across scene loads.
//
// Presses and releases are frame-stamped. One delivered before or during the frame's updates (device
// events pumped before the frame, a press from an interface button, a scripted press) counts for this
// frame; one delivered after the updates (late phase, end of frame) counts for the next. A button
// pressed in a frame reads as pressed (and held) for that whole frame even when it was released again
// before the frame ended, so a tap is never lost and is seen exactly once.
//
// Names the bindings do not define and code never set read 0 / false; the first such read of a name is
// logged. The layer knows no device library: the desktop back end's input source turns window and
// device events into the calls below (keys, mouse, pads, fingers), and applies the cursor state.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"
#include "platform/input/KeyCode.h"
#include "platform/input/TouchInput.h"
#include "platform/scene/EngineSystem.h"

namespace eng {

enum class CursorLockMode { None, Locked };

class InputSystem : public EngineSystem {
 public:
  InputSystem();
  explicit InputSystem(InputBindings bindings);
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // Replaces the device bindings; what code pressed or set stays as it is.
  void SetBindings(InputBindings bindings);
  // Throws InputBindingsError naming the file and the place of the fault.
  void LoadBindingsFile(const std::filesystem::path& path);
  const InputBindings& bindings() const { return bindings_; }

  // ---- reading ----
  // Smoothed for key axes; the largest magnitude of every binding and of the value code set.
  float GetAxis(std::string_view name) const;
  // Key axes without smoothing (−1, 0 or 1).
  float GetAxisRaw(std::string_view name) const;
  // Held; the keys of a key axis also hold the button of the axis's name.
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  bool AxisExists(std::string_view name) const;
  bool ButtonExists(std::string_view name) const;

  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  // By key name; an unknown key name reads false (logged once).
  bool GetKey(std::string_view keyName) const;
  bool GetKeyDown(std::string_view keyName) const;
  bool GetKeyUp(std::string_view keyName) const;
  // 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  // Any key, mouse button or pad button held / pressed this frame.
  bool anyKey() const;
  bool anyKeyDown() const;

  // Pointer in window pixels, origin top left, y down.
  Vector2 pointerPosition() const { return pointer_; }
  // Pointer in screen pixels, origin bottom left, y up (needs the screen height).
  Vector3 mousePosition() const { return Vector3(pointer_.x, static_cast<float>(screenHeight_) - pointer_.y, 0.0f); }
  // Pointer motion this frame in pixels (x right, y down) and wheel notches this frame (up positive).
  Vector2 mouseDelta() const { return mouseDelta_; }
  Vector2 mouseScrollDelta() const { return wheel_; }
  void SetScreenSize(int width, int height);
  // Fingers on the screen this frame (see TouchInput); the mouse can stand in for one.
  int touchCount() const { return touch_.touchCount(); }
  const Touch& GetTouch(int index) const { return touch_.GetTouch(index); }
  TouchInput& touch() { return touch_; }
  const TouchInput& touch() const { return touch_; }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

  // ---- driving by code (interface buttons, touch sticks, tests) ----
  void SetButtonDown(std::string_view name);
  void SetButtonUp(std::string_view name);
  // The value stays until code sets it again.
  void SetAxis(std::string_view name, float value);
  void SetAxisPositive(std::string_view name) { SetAxis(name, 1.0f); }
  void SetAxisNegative(std::string_view name) { SetAxis(name, -1.0f); }
  void SetAxisZero(std::string_view name) { SetAxis(name, 0.0f); }
  // Makes a name known with a code value of 0 / released. Unregistering drops what code set; a name
  // the bindings do not define becomes unknown again.
  void RegisterAxis(std::string_view name);
  void UnregisterAxis(std::string_view name);
  void RegisterButton(std::string_view name);
  void UnregisterButton(std::string_view name);

  // ---- devices (the desktop's input source, scripts and tests) ----
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  void MouseButtonDown(int button);
  void MouseButtonUp(int button);
  void MoveMouse(float dx, float dy);
  void ScrollWheel(float notches);
  void SetPointerPosition(float x, float y);
  // A pad is known by the device's id for it; events from an id seen first create it.
  void PadButtonDown(int pad, PadButton button);
  void PadButtonUp(int pad, PadButton button);
  // −1..1 as the device reports it (stick y down-positive, triggers 0..1).
  void SetPadAxis(int pad, PadAxis axis, float value);
  // A pad plugged in (named for GetJoystickNames; logged).
  void ConnectPad(int pad, std::string name);
  // A pad unplugged: its buttons are released and its sticks rest.
  void RemovePad(int pad);
  // Names of the pads plugged in, in the order they arrived.
  std::vector<std::string> GetJoystickNames() const;
  // Releases every key and mouse button (the window lost focus), except those a playing script holds.
  void ReleaseAllKeys();

  // ---- cursor (the desktop applies it to its window at each event pump; remembered without one) ----
  void SetCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }
  void SetCursorLockMode(CursorLockMode mode);
  CursorLockMode cursorLockMode() const { return lockMode_; }

  // ---- scripted input ----
  // Plays the script against the engine's unscaled time, counted from the first frame after this call.
  void PlayScript(const InputScript& script);
  bool scriptPlaying() const { return scriptNext_ < script_.size(); }
  // The game marks a moment a script can wait for ("sync <name>"), such as the start of a mission,
  // whose time in frames a script cannot know. A signal waits until a sync takes it.
  void RaiseSignal(std::string_view name);
  // Records the devices' events (keys, mouse, wheel, pointer, pads; scripted ones too) to the file
  // from the next frame on, in the script format with the header lines at its top; throws
  // std::runtime_error when the file cannot be written. StopRecording ends the file with a "quit" in
  // the frame that began last.
  void StartRecording(const std::filesystem::path& path, const std::vector<std::string>& header);
  void StopRecording();

  // ---- frame hooks ----
  void BeginFrame(Engine& engine) override;
  void AfterUpdate(Engine& engine) override;

 private:
  struct Edges {
    bool held = false;
    uint64_t pressed = 0;  // frame the last press counts for (frames start at 1)
    uint64_t released = 0;
  };
  struct Button {
    Edges edges;
    bool codeHeld = false;
    bool codeRegistered = false;
    std::vector<int> slots;  // raw inputs bound to it
  };
  struct Axis {
    float code = 0;
    bool codeRegistered = false;
    bool bound = false;
    float value = 0;  // this frame, from the devices
    float raw = 0;
    std::vector<size_t> entries;
  };
  struct AxisEntry {
    AxisBinding binding;
    std::vector<int> negative, positive;  // raw slots
    float smoothed = 0;
  };
  struct Pad {
    int id = 0;
    std::string name;
    std::array<bool, static_cast<size_t>(PadButton::Count)> buttons{};
    std::array<float, static_cast<size_t>(PadAxis::Count)> axes{};
  };
  // Raw input slots: keys, then mouse buttons, then pad buttons (held on any pad).
  static constexpr int kMouseSlot0 = kKeyCodeCount;
  static constexpr int kMouseButtons = 5;
  static constexpr int kPadSlot0 = kMouseSlot0 + kMouseButtons;
  static constexpr int kSlotCount = kPadSlot0 + static_cast<int>(PadButton::Count);
  static int KeySlot(KeyCode key);
  static int SlotOf(const InputSource& source);

  uint64_t Stamp() const { return lateInFrame_ ? frame_ + 1 : frame_; }
  bool HeldThisFrame(const Edges& e) const { return e.held || e.pressed == frame_; }
  void SetEdges(Edges& e, bool held);
  void SetRaw(int slot, bool held);
  void RefreshButton(Button& b);
  void SetPadButton(int pad, PadButton button, bool held);
  Pad& PadById(int id);
  void UpdateAxes(float dt);
  void ApplyScriptEvent(Engine& engine, const InputScriptEvent& e);
  Button& ButtonFor(std::string_view name);
  Axis& AxisFor(std::string_view name);
  const Button* FindButton(std::string_view name) const;
  const Axis* FindAxis(std::string_view name) const;
  void WarnOnce(const char* kind, std::string_view name) const;

  InputBindings bindings_;
  std::map<std::string, Button, std::less<>> buttons_;
  std::map<std::string, Axis, std::less<>> axes_;
  std::vector<AxisEntry> axisEntries_;
  std::vector<std::vector<Button*>> slotButtons_;  // per raw slot, the buttons it drives
  std::array<Edges, kSlotCount> raw_{};
  std::vector<Pad> pads_;
  TouchInput touch_;

  uint64_t frame_ = 0;
  bool lateInFrame_ = true;  // before the first frame, presses count for frame 1

  Vector2 pointer_;
  Vector2 pendingDelta_, mouseDelta_;
  float pendingWheel_ = 0;
  Vector2 wheel_;
  int screenWidth_ = 0, screenHeight_ = 0;

  bool cursorVisible_ = true;
  CursorLockMode lockMode_ = CursorLockMode::None;

  std::vector<InputScriptEvent> script_;
  size_t scriptNext_ = 0;
  bool scriptStarted_ = false;
  double scriptStart_ = 0;
  void Record(std::string command) {
    if (recorder_) recorder_->Add(std::move(command));
  }
  std::unique_ptr<InputRecorder> recorder_;
  double frameStartTime_ = 0;                           // unscaled time at the start of this frame
  std::map<std::string, double, std::less<>> signals_;  // raised and not yet taken: unscaled time
  std::set<int> scriptHeld_;  // key and mouse-button slots the script pressed and has not released

  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace eng
