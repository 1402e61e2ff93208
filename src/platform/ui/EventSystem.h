#pragma once
// The interface's input: one object named "EventSystem" carries this component. It holds the current
// selection (what pad and keyboard act on), moves it with the "Horizontal" / "Vertical" axes (a first
// step at once, then repeats after repeatDelay at inputActionsPerSecond), clicks it with "Submit", and
// sends pointer and touch events to the topmost graphic under each pointer that is a raycast target:
// enter, exit, down, up, click, and drags past a threshold in pixels.
//
// A touch release sends exit to what the finger was over (pressed objects included), and an object
// that is deactivated while pointed at or pressed gets its exit too.
//
// Each frame it reads the engine's input layer (InputSystem: the mouse, the axes and "Submit"), or an
// InputReader when one is set (touch devices, tools); code and tests may also call PointerDown /
// PointerMove / PointerUp, Navigate and Submit directly. Screen
// positions are pixels with the origin at the bottom-left.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace eng {

class TypeRegistry;
void RegisterInterfaceTypes(TypeRegistry& registry);

class EventSystem : public Component {
 public:
  // The most recently enabled event system that is still enabled (of the running engine when there
  // is one), or nullptr.
  static EventSystem* current();
  // The same for one engine.
  static EventSystem* For(const Engine& engine);

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Sends deselect to the old selection and select to the new one (when they differ).
  void SetSelectedGameObject(GameObject* go);
  GameObject* firstSelectedGameObject() const { return firstSelected_.get(); }
  void SetFirstSelectedGameObject(GameObject* go) { firstSelected_ = go; }

  int pixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(int pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }
  bool sendNavigationEvents() const { return sendNavigationEvents_; }
  void SetSendNavigationEvents(bool on) { sendNavigationEvents_ = on; }
  float repeatDelay() const { return repeatDelay_; }
  void SetRepeatDelay(float s) { repeatDelay_ = s; }
  float inputActionsPerSecond() const { return actionsPerSecond_; }
  void SetInputActionsPerSecond(float n) { actionsPerSecond_ = n; }

  // Raycast-target graphics under a screen point, topmost first (their objects).
  std::vector<GameObject*> RaycastAll(Vector2 screen) const;
  GameObject* Raycast(Vector2 screen) const;
  bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;
  // The state of a pointer, or nullptr when it is not known (a lifted finger).
  const PointerEventData* pointer(int pointerId) const;

  // ---- feeding input ----
  void PointerMove(int pointerId, Vector2 position);
  void PointerDown(int pointerId, Vector2 position, PointerButton button = PointerButton::Left);
  void PointerUp(int pointerId, Vector2 position, PointerButton button = PointerButton::Left);
  // One navigation step from the selection (or, with nothing selected, selects the first selected).
  void Navigate(MoveDirection direction);
  // Axis values of this frame; steps with the repeat rule.
  void NavigateAxes(float horizontal, float vertical);
  // Clicks the selection.
  void Submit();
  // Exits for pointed-at objects that are no longer active, and cancels their presses.
  void ReleaseInactiveObjects();

  // What Update reads each frame; any part may be empty.
  struct InputReader {
    std::function<float(const std::string&)> axis;
    std::function<bool(const std::string&)> buttonDown;  // pressed this frame
    std::function<bool(Vector2&)> mousePosition;         // false: no mouse
    std::function<bool(int)> mouseButtonDown;            // 0 left, 1 right, 2 middle: pressed this frame
    std::function<bool(int)> mouseButtonUp;              // released this frame
  };
  void SetInputReader(InputReader reader) { reader_ = std::move(reader); }
  // The reader used by every event system made later (the desktop back end sets it once).
  static void SetDefaultInputReader(InputReader reader);

  const std::string& horizontalAxis() const { return horizontalAxis_; }
  const std::string& verticalAxis() const { return verticalAxis_; }
  const std::string& submitButton() const { return submitButton_; }

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend void RegisterInterfaceTypes(TypeRegistry&);
  PointerEventData& State(int pointerId);
  void UpdateHover(PointerEventData& e, GameObject* over);
  void ProcessDrag(PointerEventData& e);

  Handle<GameObject> selected_;
  Handle<GameObject> firstSelected_;
  int dragThreshold_ = 10;
  bool sendNavigationEvents_ = true;
  float repeatDelay_ = 0.5f;
  float actionsPerSecond_ = 10.0f;
  std::string horizontalAxis_ = "Horizontal";
  std::string verticalAxis_ = "Vertical";
  std::string submitButton_ = "Submit";
  std::map<int, PointerEventData> pointers_;
  InputReader reader_;
  bool selecting_ = false;
  // Navigation repeat.
  Vector2 lastMove_;
  int consecutiveMoves_ = 0;
  double lastMoveTime_ = 0;
  Vector2 lastMouse_{-1, -1};
  uint64_t order_ = 0;
};

}  // namespace eng
