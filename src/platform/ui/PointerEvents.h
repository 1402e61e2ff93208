#pragma once
// Events the event system sends to interface objects. A component takes part by implementing one of
// the handler interfaces below; the event system finds them with dynamic_cast. Pointer events go to
// the first object, from the one hit up through its parents, that has a handler.
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Object.h"

namespace eng {

class GameObject;

enum class PointerButton { Left, Right, Middle };
enum class MoveDirection { Left, Up, Right, Down, None };

// The pointer id of the mouse; touches use their finger ids (0 and up).
inline constexpr int kMousePointerId = -1;

struct PointerEventData {
  int pointerId = kMousePointerId;
  PointerButton button = PointerButton::Left;
  Vector2 position;                         // screen pixels, origin bottom-left
  Vector2 delta;                            // since the last event of this pointer
  Vector2 pressPosition;                    // where the press began
  Handle<GameObject> pointerEnter;          // object under the pointer
  Handle<GameObject> pointerPress;          // object that received the press
  Handle<GameObject> rawPointerPress;       // object hit by the press, handler or not
  Handle<GameObject> pointerDrag;           // object receiving drag events
  Handle<GameObject> lastPress;             // object of the previous press, for double clicks
  std::vector<Handle<GameObject>> hovered;  // pointerEnter and every ancestor that was entered
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  bool pressed = false;
  int clickCount = 0;
  double clickTime = 0;
};

struct AxisEventData {
  MoveDirection moveDir = MoveDirection::None;
  Vector2 moveVector;
  bool used = false;
};

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Asked at the press, before any drag: a handler may switch off the drag threshold.
class InitializePotentialDragHandler {
 public:
  virtual ~InitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class SelectHandler {
 public:
  virtual ~SelectHandler() = default;
  virtual void OnSelect() = 0;
};
class DeselectHandler {
 public:
  virtual ~DeselectHandler() = default;
  virtual void OnDeselect() = 0;
};
class SubmitHandler {
 public:
  virtual ~SubmitHandler() = default;
  virtual void OnSubmit() = 0;
};
class MoveHandler {
 public:
  virtual ~MoveHandler() = default;
  virtual void OnMove(AxisEventData& e) = 0;
};

}  // namespace eng
