/*
 * Turns device events, scripted events and calls from game code into frame-stamped buttons and
 * per-frame axis values that are read by name. Keys, mouse buttons and pad buttons share one array
 * of raw slots; a slot that changes refreshes the named buttons bound to it, which also mix in
 * what code holds down. Axes are instead recomputed once per frame from those slots, the gathered
 * mouse motion and the pad sticks. BeginFrame must run before the frame's reads, since it sets the
 * frame number that stamps are compared with, and AfterUpdate then moves later stamps on to the
 * next frame.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace eng {

namespace {

// The larger in magnitude; ties keep the first.
float Stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

float MoveTowards(float value, float target, float speedTimesDt, bool instant) {
  if (instant) return target;
  if (std::fabs(target - value) <= speedTimesDt) return target;
  return value + (target > value ? speedTimesDt : -speedTimesDt);
}

// Rescales what lies beyond the dead zone so that output starts at 0 at its edge instead of
// jumping. With a dead zone of 0.2, an input of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives
// -0.5. Pad values are clamped to 1 in magnitude, so a dead zone of 1 returns 0 before the
// division by zero is reached.
float DeadZoned(float v, float deadZone) {
  float a = std::fabs(v);
  if (a <= deadZone) return 0.0f;
  float scaled = std::min(1.0f, (a - deadZone) / (1.0f - deadZone));
  return v < 0 ? -scaled : scaled;
}

}  // namespace

InputSystem::InputSystem() : InputSystem(InputBindings{}) {}

InputSystem::InputSystem(InputBindings bindings) { SetBindings(std::move(bindings)); }

// ---- bindings ---------------------------------------------------------------------------------

int InputSystem::KeySlot(KeyCode key) {
  int code = static_cast<int>(key);
  // Code 0 has no slot, and the upper bound matters because the mouse slots begin at
  // kKeyCodeCount: a larger code would press a mouse or pad button.
  return code > 0 && code < kKeyCodeCount ? code : -1;
}

// Returns -1 for a source whose code is out of range for its kind; SetBindings skips such sources,
// so the slots stored in buttons and axis entries are valid indexes into raw_.
int InputSystem::SlotOf(const InputSource& s) {
  switch (s.kind) {
    case InputSourceKind::Key: return KeySlot(static_cast<KeyCode>(s.code));
    case InputSourceKind::MouseButton: return s.code >= 0 && s.code < kMouseButtons ? kMouseSlot0 + s.code : -1;
    case InputSourceKind::PadButton:
      return s.code >= 0 && s.code < static_cast<int>(PadButton::Count) ? kPadSlot0 + s.code : -1;
  }
  return -1;
}

void InputSystem::SetBindings(InputBindings bindings) {
  bindings_ = std::move(bindings);
  // Forget what the old bindings made known; keep what code set.
  for (auto it = buttons_.begin(); it != buttons_.end();) {
    // These slots must go together with the pointers in slotButtons_, which is rebuilt below;
    // until then it may still point at buttons erased here, so nothing in this loop may call
    // SetRaw.
    it->second.slots.clear();
    if (!it->second.codeRegistered)
      it = buttons_.erase(it);
    else
      ++it;
  }
  for (auto it = axes_.begin(); it != axes_.end();) {
    it->second.entries.clear();
    it->second.bound = false;
    // Only the device part is reset. The code value stays, so an axis that code registered keeps
    // reading it while the bindings change.
    it->second.value = it->second.raw = 0;
    if (!it->second.codeRegistered)
      it = axes_.erase(it);
    else
      ++it;
  }
  axisEntries_.clear();
  slotButtons_.assign(kSlotCount, {});

  // The button takes each slot once, however often it is bound, so it is refreshed once per
  // change. The axis lists get the slot every time: a key listed as both negative and positive is
  // in both lists but drives the button once. The stored Button pointers stay good because a
  // std::map does not move its elements when others are inserted or erased.
  auto bind = [&](Button& b, const std::vector<InputSource>& sources, std::vector<int>* slotsOut) {
    for (const InputSource& s : sources) {
      int slot = SlotOf(s);
      if (slot < 0) continue;
      if (slotsOut) slotsOut->push_back(slot);
      if (std::find(b.slots.begin(), b.slots.end(), slot) == b.slots.end()) {
        b.slots.push_back(slot);
        slotButtons_[static_cast<size_t>(slot)].push_back(&b);
      }
    }
  };
  for (const ButtonBinding& bb : bindings_.buttons) {
    // Bindings that repeat a name add their inputs to the same button, and a button kept from
    // before for its code state is reused.
    auto [it, inserted] = buttons_.try_emplace(bb.name);
    bind(it->second, bb.inputs, nullptr);
  }
  for (const AxisBinding& ab : bindings_.axes) {
    Axis& axis = axes_[ab.name];
    axis.bound = true;
    // The index is taken before the push_back below, so it is the position the new entry will
    // have. An index stays valid when the vector grows, where a pointer would not.
    axis.entries.push_back(axisEntries_.size());
    AxisEntry entry;
    entry.binding = ab;
    if (ab.kind == AxisBinding::Kind::Digital) {
      // The keys of a key axis also hold the button of the same name.
      Button& b = buttons_[ab.name];
      bind(b, ab.negative, &entry.negative);
      bind(b, ab.positive, &entry.positive);
    }
    axisEntries_.push_back(std::move(entry));
  }
  // Brings the buttons in line with inputs already down: a button newly bound to a held key gets a
  // press, and a kept button that has lost its held key gets a release unless code holds it.
  for (auto& [name, b] : buttons_) RefreshButton(b);
}

void InputSystem::LoadBindingsFile(const std::filesystem::path& path) { SetBindings(InputBindings::LoadFile(path)); }

// ---- state -------------------------------------------------------------------------------------

void InputSystem::SetEdges(Edges& e, bool held) {
  // Only a change is stamped, so a repeated key-down for a held key does not count as a new press.
  if (e.held == held) return;
  e.held = held;
  (held ? e.pressed : e.released) = Stamp();
}

void InputSystem::SetRaw(int slot, bool held) {
  if (slot < 0 || slot >= kSlotCount) return;
  Edges& e = raw_[static_cast<size_t>(slot)];
  // Leaving here on no change also spares the bound buttons a refresh.
  if (e.held == held) return;
  SetEdges(e, held);
  if (static_cast<size_t>(slot) < slotButtons_.size()) {
    for (Button* b : slotButtons_[static_cast<size_t>(slot)]) RefreshButton(*b);
  }
}

// A button is held while code or at least one bound slot holds it. With two keys bound and both
// down, releasing one changes nothing; the release is stamped when the last holder lets go, and
// pressing the second key gives no second press.
void InputSystem::RefreshButton(Button& b) {
  bool held = b.codeHeld;
  for (int slot : b.slots) held = held || raw_[static_cast<size_t>(slot)].held;
  SetEdges(b.edges, held);
}

InputSystem::Button& InputSystem::ButtonFor(std::string_view name) {
  auto it = buttons_.find(name);
  // The name is copied into a std::string only when the button is new; the map's transparent
  // comparison lets the lookup use the view itself.
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
  return it->second;
}

InputSystem::Axis& InputSystem::AxisFor(std::string_view name) {
  auto it = axes_.find(name);
  if (it == axes_.end()) it = axes_.emplace(std::string(name), Axis{}).first;
  return it->second;
}

const InputSystem::Button* InputSystem::FindButton(std::string_view name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : &it->second;
}

const InputSystem::Axis* InputSystem::FindAxis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? nullptr : &it->second;
}

void InputSystem::WarnOnce(const char* kind, std::string_view name) const {
  std::string key = std::string(kind) + ":" + std::string(name);
  // The kind is part of the key, so an axis and a button of the same unknown name are each logged
  // once. The set is mutable because the const readers come through here.
  if (!warned_.insert(key).second) return;
  Log::Warning(std::string("[Input] no ") + kind + " named \"" + std::string(name) + "\"; it reads as " +
               (std::string_view(kind) == "axis" ? "0" : "not pressed"));
}

// ---- reading -----------------------------------------------------------------------------------

float InputSystem::GetAxis(std::string_view name) const {
  const Axis* a = FindAxis(name);
  if (!a) {
    WarnOnce("axis", name);
    return 0.0f;
  }
  // Code and devices compete by magnitude: code 0.5 against a device value of -0.8 reads -0.8. On
  // a tie such as 1 against -1 the code value wins, being the first argument.
  return Stronger(a->code, a->value);
}

float InputSystem::GetAxisRaw(std::string_view name) const {
  const Axis* a = FindAxis(name);
  if (!a) {
    WarnOnce("axis", name);
    return 0.0f;
  }
  return Stronger(a->code, a->raw);
}

bool InputSystem::GetButton(std::string_view name) const {
  const Button* b = FindButton(name);
  if (!b) {
    WarnOnce("button", name);
    return false;
  }
  // Also true when the press is stamped with this frame but the button is already up again, which
  // is how a short tap stays visible.
  return HeldThisFrame(b->edges);
}

bool InputSystem::GetButtonDown(std::string_view name) const {
  const Button* b = FindButton(name);
  if (!b) {
    WarnOnce("button", name);
    return false;
  }
  return b->edges.pressed == frame_;
}

bool InputSystem::GetButtonUp(std::string_view name) const {
  const Button* b = FindButton(name);
  if (!b) {
    WarnOnce("button", name);
    return false;
  }
  // A tap within one frame stamps both edges with the same number, so down and up can both read
  // true in that frame.
  return b->edges.released == frame_;
}

bool InputSystem::AxisExists(std::string_view name) const { return FindAxis(name) != nullptr; }
bool InputSystem::ButtonExists(std::string_view name) const { return FindButton(name) != nullptr; }

bool InputSystem::GetKey(KeyCode key) const {
  int s = KeySlot(key);
  // The slot test comes first because KeySlot returns -1 for a key without a slot, which must not
  // reach the array.
  return s >= 0 && HeldThisFrame(raw_[static_cast<size_t>(s)]);
}
bool InputSystem::GetKeyDown(KeyCode key) const {
  int s = KeySlot(key);
  return s >= 0 && raw_[static_cast<size_t>(s)].pressed == frame_;
}
bool InputSystem::GetKeyUp(KeyCode key) const {
  int s = KeySlot(key);
  return s >= 0 && raw_[static_cast<size_t>(s)].released == frame_;
}

bool InputSystem::GetKey(std::string_view keyName) const {
  auto k = FindKey(keyName);
  if (!k) WarnOnce("key", keyName);
  // An unknown name leaves k empty, and the test before the dereference turns that into false.
  return k && GetKey(*k);
}
bool InputSystem::GetKeyDown(std::string_view keyName) const {
  auto k = FindKey(keyName);
  if (!k) WarnOnce("key", keyName);
  return k && GetKeyDown(*k);
}
bool InputSystem::GetKeyUp(std::string_view keyName) const {
  auto k = FindKey(keyName);
  if (!k) WarnOnce("key", keyName);
  return k && GetKeyUp(*k);
}

bool InputSystem::GetMouseButton(int button) const {
  // The range test keeps a button number of 5 or more from reading the pad slots, which follow
  // directly after the five mouse slots.
  return button >= 0 && button < kMouseButtons && HeldThisFrame(raw_[static_cast<size_t>(kMouseSlot0 + button)]);
}
bool InputSystem::GetMouseButtonDown(int button) const {
  return button >= 0 && button < kMouseButtons && raw_[static_cast<size_t>(kMouseSlot0 + button)].pressed == frame_;
}
bool InputSystem::GetMouseButtonUp(int button) const {
  return button >= 0 && button < kMouseButtons && raw_[static_cast<size_t>(kMouseSlot0 + button)].released == frame_;
}

bool InputSystem::anyKey() const {
  // Scans the raw slots, so a button held by code alone does not count, and neither do sticks or
  // triggers, which have no slot.
  return std::any_of(raw_.begin(), raw_.end(), [&](const Edges& e) { return HeldThisFrame(e); });
}
bool InputSystem::anyKeyDown() const {
  return std::any_of(raw_.begin(), raw_.end(), [&](const Edges& e) { return e.pressed == frame_; });
}

// ---- code --------------------------------------------------------------------------------------

void InputSystem::SetButtonDown(std::string_view name) {
  Button& b = ButtonFor(name);
  // Marks the button as known to code, which keeps it and its held state through a later
  // SetBindings.
  b.codeRegistered = true;
  b.codeHeld = true;
  RefreshButton(b);
}

void InputSystem::SetButtonUp(std::string_view name) {
  Button& b = ButtonFor(name);
  b.codeRegistered = true;
  b.codeHeld = false;
  // The button stays held if a bound key is still down, since the refresh looks at the devices as
  // well.
  RefreshButton(b);
}

void InputSystem::SetAxis(std::string_view name, float value) {
  Axis& a = AxisFor(name);
  a.codeRegistered = true;
  // A NaN must not be stored: comparisons with it are false, so Stronger would keep returning it
  // and hide each device value.
  a.code = std::isfinite(value) ? value : 0.0f;
}

void InputSystem::RegisterAxis(std::string_view name) {
  Axis& a = AxisFor(name);
  a.codeRegistered = true;
  // Registering again resets a value set earlier, unlike RegisterButton, which leaves a held
  // button held.
  a.code = 0;
}

void InputSystem::UnregisterAxis(std::string_view name) {
  auto it = axes_.find(name);
  if (it == axes_.end()) return;
  it->second.code = 0;
  it->second.codeRegistered = false;
  // A bound axis stays, because its entries still feed it from the devices.
  if (!it->second.bound) axes_.erase(it);
}

void InputSystem::RegisterButton(std::string_view name) { ButtonFor(name).codeRegistered = true; }

void InputSystem::UnregisterButton(std::string_view name) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) return;
  Button& b = it->second;
  b.codeHeld = false;
  b.codeRegistered = false;
  // Dropping the code hold may release the button, so the edge is stamped while it still exists; a
  // button that a device holds stays held.
  RefreshButton(b);
  if (b.slots.empty()) buttons_.erase(it);  // nothing else points at an unbound button
}

// ---- devices -----------------------------------------------------------------------------------

namespace {

// Numbers as a recording writes them: exact for the floats devices report.
std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

}  // namespace

void InputSystem::KeyDown(KeyCode key) {
  // Recorded before the slot check, so repeats and keys without a slot are written too, though
  // SetRaw then ignores them.
  Record("key down " + KeyName(key));
  SetRaw(KeySlot(key), true);
}

void InputSystem::KeyUp(KeyCode key) {
  Record("key up " + KeyName(key));
  SetRaw(KeySlot(key), false);
}

void InputSystem::MouseButtonDown(int button) {
  // Checked before recording, so a number out of range is neither written nor applied to a
  // neighbouring slot.
  if (button < 0 || button >= kMouseButtons) return;
  Record("mouse down " + std::to_string(button));
  SetRaw(kMouseSlot0 + button, true);
}

void InputSystem::MouseButtonUp(int button) {
  if (button < 0 || button >= kMouseButtons) return;
  Record("mouse up " + std::to_string(button));
  SetRaw(kMouseSlot0 + button, false);
}

void InputSystem::MoveMouse(float dx, float dy) {
  Record("mouse move " + Number(dx) + " " + Number(dy));
  // Motion adds up until BeginFrame takes it: events of 3 and 4 pixels read as a delta of 7. The
  // pointer position is separate and is not moved here.
  pendingDelta_.x += dx;
  pendingDelta_.y += dy;
}

void InputSystem::ScrollWheel(float notches) {
  Record("mouse wheel " + Number(notches));
  pendingWheel_ += notches;
}

void InputSystem::SetPointerPosition(float x, float y) {
  Record("pointer " + Number(x) + " " + Number(y));
  pointer_ = Vector2(x, y);
}

void InputSystem::PadButtonDown(int pad, PadButton button) { SetPadButton(pad, button, true); }
void InputSystem::PadButtonUp(int pad, PadButton button) { SetPadButton(pad, button, false); }

void InputSystem::StartRecording(const std::filesystem::path& path, const std::vector<std::string>& header) {
  // The new recorder is built before the old one is replaced, so if its constructor throws, a
  // recording already running stays in place.
  recorder_ = std::make_unique<InputRecorder>(path, header);
  Log::Info("[Input] recording to " + path.string());
}

void InputSystem::StopRecording() {
  if (!recorder_) return;
  recorder_->Finish();
  recorder_.reset();
}

void InputSystem::SetScreenSize(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

InputSystem::Pad& InputSystem::PadById(int id) {
  for (Pad& p : pads_) {
    if (p.id == id) return p;
  }
  // Adding a pad may move the others in memory, so a reference from this method must not be kept
  // across a call that can add one.
  Pad& p = pads_.emplace_back();
  p.id = id;
  return p;
}

void InputSystem::SetPadButton(int pad, PadButton button, bool held) {
  const auto index = static_cast<size_t>(button);
  // The cast makes a negative value huge, so one comparison rejects both ends of the range.
  if (index >= static_cast<size_t>(PadButton::Count)) return;
  Record(std::string("pad ") + (held ? "down " : "up ") + PadButtonName(button));
  PadById(pad).buttons[index] = held;
  // All pads share one slot per button. If two pads hold the same button and one lets go, the slot
  // stays held and no release is stamped.
  bool any = std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.buttons[index]; });
  SetRaw(kPadSlot0 + static_cast<int>(index), any);
}

void InputSystem::SetPadAxis(int pad, PadAxis axis, float value) {
  const auto index = static_cast<size_t>(axis);
  if (index >= static_cast<size_t>(PadAxis::Count)) return;
  Record("pad axis " + PadAxisName(axis) + " " + Number(value));
  // The stored value stands until the pad reports again; UpdateAxes reads it each frame and
  // applies the dead zone there.
  PadById(pad).axes[index] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void InputSystem::RemovePad(int pad) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == pad; });
  if (it == pads_.end()) return;
  Log::Info("[Input] game pad removed: " + (it->name.empty() ? std::string("unnamed") : it->name));
  pads_.erase(it);
  // The pad must already be erased here, so that a button stays held only if one of the remaining
  // pads holds it. Its sticks need no reset, because UpdateAxes goes through pads_.
  for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
    bool any = std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.buttons[static_cast<size_t>(b)]; });
    SetRaw(kPadSlot0 + b, any);
  }
}

void InputSystem::ConnectPad(int pad, std::string name) {
  // An id already known keeps its buttons and sticks and is only renamed.
  Pad& p = PadById(pad);
  p.name = name.empty() ? "Game pad" : std::move(name);
  Log::Info("[Input] game pad connected: " + p.name);
}

std::vector<std::string> InputSystem::GetJoystickNames() const {
  std::vector<std::string> names;
  for (const Pad& p : pads_) names.push_back(p.name);
  return names;
}

void InputSystem::ReleaseAllKeys() {
  // What a script holds down is not on the keyboard: a watched scripted run keeps playing when the
  // window loses the focus.
  for (int slot = 0; slot < kPadSlot0; ++slot) SetRaw(slot, scriptHeld_.count(slot) > 0);
}

// ---- cursor ------------------------------------------------------------------------------------

void InputSystem::SetCursorVisible(bool visible) { cursorVisible_ = visible; }

void InputSystem::SetCursorLockMode(CursorLockMode mode) { lockMode_ = mode; }

// ---- scripts -----------------------------------------------------------------------------------

void InputSystem::PlayScript(const InputScript& script) {
  script_ = script.events();
  scriptNext_ = 0;
  // The start time is taken in the next BeginFrame, so time that passes before that frame is not
  // counted against the script.
  scriptStarted_ = false;
}

// A signal may be raised before the script reaches its sync. Raising it again before it is taken
// replaces the earlier time.
void InputSystem::RaiseSignal(std::string_view name) {
  // Counted from the start of the frame in progress, on the clock the script plays by.
  signals_.insert_or_assign(std::string(name), frameStartTime_);
}

// Named presses and axis values take the path of game code, while key, mouse and pad events go
// through the device calls and are therefore recorded like real ones.
void InputSystem::ApplyScriptEvent(Engine& engine, const InputScriptEvent& e) {
  using Kind = InputScriptEvent::Kind;
  constexpr int kScriptPad = -1;
  switch (e.kind) {
    case Kind::Press: SetButtonDown(e.name); break;
    case Kind::Release: SetButtonUp(e.name); break;
    case Kind::Axis: SetAxis(e.name, e.x); break;
    case Kind::KeyDown:
      KeyDown(static_cast<KeyCode>(e.code));
      // Remembered by slot, so that ReleaseAllKeys can tell the script's keys from those on the
      // keyboard.
      scriptHeld_.insert(KeySlot(static_cast<KeyCode>(e.code)));
      break;
    case Kind::KeyUp:
      KeyUp(static_cast<KeyCode>(e.code));
      scriptHeld_.erase(KeySlot(static_cast<KeyCode>(e.code)));
      break;
    case Kind::MouseDown:
      MouseButtonDown(e.code);
      scriptHeld_.insert(kMouseSlot0 + e.code);
      break;
    case Kind::MouseUp:
      MouseButtonUp(e.code);
      scriptHeld_.erase(kMouseSlot0 + e.code);
      break;
    case Kind::MouseMove:
      MoveMouse(e.x, e.y);
      // MoveMouse gathers only the delta, so the pointer is moved along by hand: from (100, 50), a
      // move of (10, -5) puts it at (110, 45).
      SetPointerPosition(pointer_.x + e.x, pointer_.y + e.y);
      break;
    case Kind::MouseWheel: ScrollWheel(e.x); break;
    case Kind::Pointer: SetPointerPosition(e.x, e.y); break;
    case Kind::PadDown:
    case Kind::PadUp: {
      bool known = std::any_of(pads_.begin(), pads_.end(), [](const Pad& p) { return p.id == kScriptPad; });
      // The name is given only when the pad is first created; SetPadButton would create it too,
      // but without a name.
      if (!known) PadById(kScriptPad).name = "Scripted pad";
      SetPadButton(kScriptPad, static_cast<PadButton>(e.code), e.kind == Kind::PadDown);
      break;
    }
    case Kind::PadAxis: {
      bool known = std::any_of(pads_.begin(), pads_.end(), [](const Pad& p) { return p.id == kScriptPad; });
      if (!known) PadById(kScriptPad).name = "Scripted pad";
      SetPadAxis(kScriptPad, static_cast<PadAxis>(e.code), e.x);
      break;
    }
    case Kind::Quit: engine.Quit(); break;
    case Kind::Sync: break;  // taken in BeginFrame
  }
}

// ---- frame -------------------------------------------------------------------------------------

void InputSystem::UpdateAxes(float dt) {
  for (auto& [name, axis] : axes_) {
    float value = 0, raw = 0;
    for (size_t index : axis.entries) {
      AxisEntry& entry = axisEntries_[index];
      const AxisBinding& b = entry.binding;
      float v = 0, r = 0;
      switch (b.kind) {
        case AxisBinding::Kind::Digital: {
          // Counts a slot tapped and released within the frame as held, so a quick tap still moves
          // the axis.
          auto any = [&](const std::vector<int>& slots) {
            return std::any_of(slots.begin(), slots.end(),
                               [&](int s) { return HeldThisFrame(raw_[static_cast<size_t>(s)]); });
          };
          // Both directions held cancel to 0, and the value then falls back at the gravity rate as
          // if no key were down.
          const float target = (any(entry.positive) ? 1.0f : 0.0f) - (any(entry.negative) ? 1.0f : 0.0f);
          float& s = entry.smoothed;
          if (target != 0.0f) {
            // Snap drops the old direction at once. With s = 0.8, target -1, sensitivity 3 and dt
            // 0.1, the value becomes -0.3; without snap it would first fall to 0.5.
            if (b.snap && s * target < 0.0f) s = 0.0f;
            s = MoveTowards(s, target, b.sensitivity * dt, b.sensitivity == 0.0f);
          } else {
            // With gravity 3 and dt 0.1, a released axis goes from 1 to 0.7; a gravity of 0
            // returns it to rest at once.
            s = MoveTowards(s, 0.0f, b.gravity * dt, b.gravity == 0.0f);
          }
          v = s;
          r = target;
          break;
        }
        case AxisBinding::Kind::Mouse:
          if (b.mouseAxis == MouseAxis::X)
            v = mouseDelta_.x;
          else if (b.mouseAxis == MouseAxis::Y)
            v = -mouseDelta_.y;
          else
            v = wheel_.y;
          // Not multiplied by dt: the delta is already the whole motion of the frame, so scaling
          // it would tie the result to the frame rate.
          v *= b.sensitivity;
          r = v;
          break;
        case AxisBinding::Kind::Pad: {
          const auto a = static_cast<size_t>(b.padAxis);
          const bool trigger = b.padAxis == PadAxis::LeftTrigger || b.padAxis == PadAxis::RightTrigger;
          const bool vertical = b.padAxis == PadAxis::LeftY || b.padAxis == PadAxis::RightY;
          for (const Pad& pad : pads_) {
            float p = pad.axes[a];
            if (trigger) p = std::max(p, 0.0f);
            if (vertical) p = -p;  // up is positive, as for the mouse
            // The dead zone is applied to each pad before they compete. With 0.2, pads at 0.6 and
            // -0.8 give 0.5 and -0.75, and -0.75 wins.
            v = Stronger(v, DeadZoned(p, b.deadZone));
          }
          v *= b.sensitivity;
          r = v;
          break;
        }
      }
      // Inverting comes after smoothing and leaves entry.smoothed alone, so the stored value keeps
      // matching the sign of the keys in the next frame.
      if (b.invert) {
        v = -v;
        r = -r;
      }
      // Bindings of one axis do not add up: a key at 1 and a stick at 0.5 read as 1.
      value = Stronger(value, v);
      raw = Stronger(raw, r);
    }
    axis.value = value;
    axis.raw = raw;
  }
}

void InputSystem::BeginFrame(Engine& engine) {
  frame_ = engine.time().frameCount();
  // Must be cleared before the script plays, or its presses would be stamped for the next frame.
  lateInFrame_ = false;

  frameStartTime_ = engine.time().unscaledTime();
  if (scriptNext_ < script_.size()) {
    const double now = frameStartTime_;
    if (!scriptStarted_) {
      scriptStarted_ = true;
      scriptStart_ = now;
    }
    // The clock sums float frame times; a little slack keeps 30 frames of 1/60 s at 0.5 s.
    constexpr double kSlack = 1e-5;
    // Plays each event that is due, in order, so a long frame catches up on several at once.
    while (scriptNext_ < script_.size() && script_[scriptNext_].time <= now - scriptStart_ + kSlack) {
      const InputScriptEvent& e = script_[scriptNext_];
      if (e.kind == InputScriptEvent::Kind::Sync) {
        // A sync at script time 2 whose signal came at clock time 10 sets the start to 8, so a
        // line at 2.5 falls due at 10.5.
        auto signal = signals_.find(e.name);
        if (signal == signals_.end()) break;  // not yet: the rest of the script waits for it
        // The lines after the sync count on from the frame the signal came in.
        scriptStart_ = signal->second - e.time;
        // A signal serves one sync; a later sync of the same name waits until it is raised again.
        signals_.erase(signal);
        ++scriptNext_;
        continue;
      }
      ApplyScriptEvent(engine, script_[scriptNext_++]);
    }
  }

  // What the devices did before this frame (and the script's lines of it) is what it reads.
  if (recorder_) recorder_->BeginFrame(frameStartTime_);

  // Taken after the script so that its moves count in this frame, and before UpdateAxes, which
  // reads the delta and the wheel. Motion that arrives later in the frame waits for the next one.
  mouseDelta_ = pendingDelta_;
  pendingDelta_ = Vector2();
  wheel_ = Vector2(0.0f, pendingWheel_);
  pendingWheel_ = 0;
  touch_.BeginFrame();
  // The previous frame's length: the time over which the keys were held until now.
  UpdateAxes(engine.time().unscaledDeltaTime());
}

// From here until the next BeginFrame, Stamp gives frame_ + 1: a press during the updates of frame
// 10 is stamped 10, one after them 11, so the updates of frame 11 still see it as new.
void InputSystem::AfterUpdate(Engine&) { lateInFrame_ = true; }

}  // namespace eng
