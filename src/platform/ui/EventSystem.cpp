/*
 * Turns pointer, axis and submit input into interface events on scene objects. Update reads either
 * the supplied reader or the engine's input layer and feeds PointerMove, PointerDown, PointerUp,
 * NavigateAxes and Submit. Presses and releases run a move first, so hover and drag state match
 * the position before they are judged. Each pointer id has its own record in pointers_, while one
 * selection serves both pointer and navigation input. Records hold handles, and a handle that
 * yields null is treated as a target that has gone.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace eng {

namespace {
// Kept in enabling order; the lookups walk it from the back, so the most recently enabled system
// wins.
std::vector<EventSystem*>& Enabled() {
  static std::vector<EventSystem*> all;
  return all;
}
EventSystem::InputReader& DefaultReader() {
  static EventSystem::InputReader reader;
  return reader;
}
uint64_t gNextOrder = 1;
constexpr double kDoubleClickSeconds = 0.3;

bool Receives(const Component& c, bool allowInactive) {
  if (c.destroyed()) return false;
  return allowInactive || c.isActiveAndEnabled();
}

template <class H>
bool HasHandler(GameObject& go, bool allowInactive = false) {
  for (auto& c : go.components()) {
    if (Receives(*c, allowInactive) && dynamic_cast<H*>(c.get())) return true;
  }
  return false;
}

// Calls `fn` on every handler of type H on the object.
template <class H, class F>
bool Execute(GameObject* go, F&& fn, bool allowInactive = false) {
  if (!go || go->destroyed()) return false;
  // Targets are gathered before any handler runs, because a handler may add or remove components
  // and upset a walk over the live list. One that is gone by its turn is skipped.
  std::vector<Handle<Component>> targets;
  for (auto& c : go->components()) {
    if (Receives(*c, allowInactive) && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
  }
  for (auto& h : targets) {
    Component* c = h.get();
    if (!c) continue;
    go->engine().Guarded(c, "interface event", [&] { fn(*dynamic_cast<H*>(c)); });
  }
  // Tells whether handlers were found, not whether they all ran.
  return !targets.empty();
}

// The first object from `go` up through its parents with a handler of type H.
template <class H>
GameObject* HandlerObject(GameObject* go) {
  for (GameObject* t = go; t; t = t->transform().parent() ? &t->transform().parent()->gameObject() : nullptr) {
    if (HasHandler<H>(*t)) return t;
  }
  return nullptr;
}

// Only the nearest object with a handler gets the event; it does not travel further up. A press on
// a label inside a button thus reaches the button, which is returned so the caller can remember
// it.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
  GameObject* target = HandlerObject<H>(go);
  if (target) Execute<H>(target, fn);
  return target;
}

GameObject* ParentOf(GameObject* go) {
  Transform* p = go ? go->transform().parent() : nullptr;
  return p ? &p->gameObject() : nullptr;
}

// An empty handle counts as gone too, so callers that care about the difference must test
// assigned() first.
bool Gone(const Handle<GameObject>& h) {
  GameObject* go = h.get();
  return !go || !go->activeInHierarchy();
}
}  // namespace

EventSystem* EventSystem::current() {
  // With a current engine its answer is final, even when null; the search across engines is only
  // for when there is none.
  if (Engine* e = Engine::Current()) return For(*e);
  auto& v = Enabled();
  for (auto it = v.rbegin(); it != v.rend(); ++it) {
    if ((*it)->isActiveAndEnabled()) return *it;
  }
  return nullptr;
}

EventSystem* EventSystem::For(const Engine& engine) {
  auto& v = Enabled();
  for (auto it = v.rbegin(); it != v.rend(); ++it) {
    if ((*it)->isActiveAndEnabled() && &(*it)->engine() == &engine) return *it;
  }
  return nullptr;
}

void EventSystem::SetDefaultInputReader(InputReader reader) { DefaultReader() = std::move(reader); }

void EventSystem::OnEnable() {
  order_ = gNextOrder++;
  Enabled().push_back(this);
  // A reader that was already supplied survives disabling and enabling.
  if (!reader_.axis && !reader_.buttonDown && !reader_.mousePosition) reader_ = DefaultReader();
}

// The first selection shows from the start, so the keyboard and pad have a place to move from.
void EventSystem::Start() {
  // A selection made before Start takes precedence over the configured first one.
  if (selected_.get()) return;
  if (GameObject* first = firstSelected_.get(); first && first->activeInHierarchy()) SetSelectedGameObject(first);
}

void EventSystem::OnDisable() {
  auto& v = Enabled();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selecting_) return;  // a select handler selecting again
  if (selected_.get() == go) return;
  selecting_ = true;
  GameObject* old = selected_.get();
  // Stored before the handlers run, so both OnDeselect and OnSelect already see the new selection.
  selected_ = go;
  Execute<DeselectHandler>(old, [](DeselectHandler& h) { h.OnDeselect(); });
  Execute<SelectHandler>(go, [](SelectHandler& h) { h.OnSelect(); });
  selecting_ = false;
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screen) const {
  std::vector<GameObject*> hits;
  UiSystem& ui = UiSystem::Of(engine());
  std::vector<Graphic*> order = ui.DrawOrder();
  // Walks the draw order backwards, so the topmost graphic comes first and Raycast can simply take
  // the front hit.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget()) continue;
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    Vector2 local;
    if (!rt->ScreenPointToLocal(screen, local)) continue;
    Rect r = rt->rect();
    // Edges count as inside: with x = -50 and width 100, local x from -50 to 50 inclusive is a
    // hit.
    if (local.x < r.x || local.y < r.y || local.x > r.x + r.width || local.y > r.y + r.height) continue;
    if (!g->IsRaycastLocationValid(local)) continue;
    hits.push_back(&g->gameObject());
  }
  return hits;
}

GameObject* EventSystem::Raycast(Vector2 screen) const {
  auto hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.pointerEnter.get() != nullptr;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

PointerEventData& EventSystem::State(int pointerId) {
  // An existing record is kept with its press and hover state; only a new one needs its id filled
  // in.
  auto [it, added] = pointers_.try_emplace(pointerId);
  if (added) it->second.pointerId = pointerId;
  return it->second;
}

// Sends exits and enters only for the difference between the two parent chains. Moving from button
// A to its sibling B under panel P exits A and enters B, while P hears nothing.
void EventSystem::UpdateHover(PointerEventData& e, GameObject* over) {
  GameObject* current = e.pointerEnter.get();
  if (!over || !current) {
    // Leave everything that was entered.
    std::vector<Handle<GameObject>> hovered = std::move(e.hovered);
    // A moved-from vector has no guaranteed content, hence the explicit clear. Both fields are
    // emptied before the exit handlers run, so those see nothing hovered.
    e.hovered.clear();
    e.pointerEnter.reset();
    for (auto& h : hovered) Execute<PointerExitHandler>(h.get(), [&](PointerExitHandler& x) { x.OnPointerExit(e); });
    if (!over) return;
    // With no current object there is no common ancestor, so the whole chain above the new object
    // is entered.
    current = nullptr;
  }
  if (current == over) return;
  // The nearest object above both stays entered.
  GameObject* common = nullptr;
  for (GameObject* a = current; a && !common; a = ParentOf(a)) {
    for (GameObject* b = over; b; b = ParentOf(b)) {
      if (a == b) {
        common = a;
        break;
      }
    }
  }
  // Exits run from the innermost object outwards, and each object leaves the hovered list only
  // after its handler has run.
  for (GameObject* t = current; t && t != common; t = ParentOf(t)) {
    Execute<PointerExitHandler>(t, [&](PointerExitHandler& x) { x.OnPointerExit(e); });
    std::erase_if(e.hovered, [t](const Handle<GameObject>& h) { return h.get() == t; });
  }
  e.pointerEnter = over;
  for (GameObject* t = over; t && t != common; t = ParentOf(t)) {
    e.hovered.emplace_back(t);
    Execute<PointerEnterHandler>(t, [&](PointerEnterHandler& x) { x.OnPointerEnter(e); });
  }
}

void EventSystem::ProcessDrag(PointerEventData& e) {
  GameObject* drag = e.pointerDrag.get();
  if (!e.pressed || !drag) return;
  if (!e.dragging) {
    float dist2 = (e.position - e.pressPosition).SqrMagnitude();
    float t = static_cast<float>(dragThreshold_);
    // Squared lengths avoid a root. With a threshold of 10, a move of (6, 8) gives 100, which is
    // not below 100, so the drag begins.
    if (e.useDragThreshold && dist2 < t * t) return;
    Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(e); });
    e.dragging = true;
  }
  // A drag that is not the pressed object's own cancels the press and its click.
  GameObject* press = e.pointerPress.get();
  // Dragging a list by one of its buttons, for instance, releases the button without clicking it.
  if (press && press != drag) {
    Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    e.eligibleForClick = false;
    e.pointerPress.reset();
    e.rawPointerPress.reset();
  }
  // The move that precedes a press or release at an unchanged position has zero delta and sends no
  // drag event.
  if (e.delta.SqrMagnitude() > 0) Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(e); });
}

void EventSystem::PointerMove(int pointerId, Vector2 position) {
  // Cleans up first, so the hover comparison does not start from objects deactivated since the
  // last event.
  ReleaseInactiveObjects();
  PointerEventData& e = State(pointerId);
  e.delta = position - e.position;
  e.position = position;
  // Hover comes before dragging, so drag handlers read the object now under the pointer.
  UpdateHover(e, Raycast(position));
  ProcessDrag(e);
}

void EventSystem::PointerDown(int pointerId, Vector2 position, PointerButton button) {
  PointerMove(pointerId, position);
  PointerEventData& e = State(pointerId);
  // Returns before e.button is overwritten, so the record keeps the button that started the press.
  if (e.pressed) return;  // one press per pointer at a time
  e.button = button;
  e.pressed = true;
  e.eligibleForClick = true;
  e.delta = {};
  e.dragging = false;
  e.useDragThreshold = true;
  e.pressPosition = position;
  GameObject* over = e.pointerEnter.get();

  // Pressing elsewhere than on the selection clears it.
  GameObject* selectable = HandlerObject<SelectHandler>(over);
  // Must precede OnPointerDown, or a selection made by that handler would be cleared again.
  // Pressing a child of the selected object keeps the selection, since the search goes up through
  // parents.
  if (selectable != selected_.get()) SetSelectedGameObject(nullptr);

  GameObject* pressed = ExecuteHierarchy<PointerDownHandler>(over, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
  // An object that handles clicks but not presses still has to be remembered, or PointerUp could
  // not click it.
  if (!pressed) pressed = HandlerObject<PointerClickHandler>(over);
  double now = engine().time().realtimeSinceStartup();
  // Measured from press to press: presses on one object at 1.0, 1.2 and 1.6 seconds count 1, 2 and
  // 1, because the last gap of 0.4 is too long.
  if (pressed && pressed == e.lastPress.get() && now - e.clickTime < kDoubleClickSeconds) {
    ++e.clickCount;
  } else {
    e.clickCount = 1;
  }
  e.clickTime = now;
  e.pointerPress = pressed;
  // Unlike pointerPress this outlives the release, which is what lets the next press be recognised
  // as a repeat.
  e.lastPress = pressed;
  e.rawPointerPress = over;
  // Searched separately from the press target, so a button may be pressed while a parent of it
  // stands ready to be dragged.
  e.pointerDrag = HandlerObject<DragHandler>(over);
  if (GameObject* drag = e.pointerDrag.get()) {
    Execute<InitializePotentialDragHandler>(drag,
                                            [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
  }
}

void EventSystem::PointerUp(int pointerId, Vector2 position, PointerButton button) {
  PointerMove(pointerId, position);
  PointerEventData& e = State(pointerId);
  e.button = button;
  if (e.pressed) {
    GameObject* press = e.pointerPress.get();
    GameObject* over = e.pointerEnter.get();
    Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* clickTarget = HandlerObject<PointerClickHandler>(over);
    // The nearest click handler under the release point must be the pressed object. Sliding off a
    // button and releasing elsewhere does not click, while sliding back first does, unless a drag
    // cancelled the press.
    if (press && press == clickTarget && e.eligibleForClick) {
      Execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (e.dragging) {
      if (GameObject* drag = e.pointerDrag.get())
        Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(e); });
    }
    // Cleared only after the up, click and end-drag handlers, which can still read the press state
    // from the record.
    e.pressed = false;
    e.eligibleForClick = false;
    e.dragging = false;
    e.pointerPress.reset();
    e.rawPointerPress.reset();
    e.pointerDrag.reset();
  }
  if (pointerId != kMousePointerId) {
    // A lifted finger points at nothing any more.
    UpdateHover(e, nullptr);
    // Comes last because e refers to the erased record. The mouse keeps its record, and with it
    // its hover state, between clicks.
    pointers_.erase(pointerId);
  }
}

void EventSystem::ReleaseInactiveObjects() {
  for (auto& entry : pointers_) {
    auto& e = entry.second;
    bool any = std::any_of(e.hovered.begin(), e.hovered.end(), [](const Handle<GameObject>& h) { return Gone(h); });
    if (any) {
      // Iterates over a copy, since the loop erases from the original.
      std::vector<Handle<GameObject>> hovered = e.hovered;
      for (auto& h : hovered) {
        if (!Gone(h)) continue;
        // Deactivated objects still hear that the pointer left them.
        Execute<PointerExitHandler>(
            h.get(), [&](PointerExitHandler& x) { x.OnPointerExit(e); }, true);
        std::erase(e.hovered, h);
      }
      // Falls back to a surviving hovered object, or to none, until the next move determines it
      // afresh.
      if (Gone(e.pointerEnter)) e.pointerEnter = e.hovered.empty() ? Handle<GameObject>() : e.hovered.front();
    }
    // The assigned() test separates a press target that vanished from a press that had no target
    // to begin with.
    if (e.pressed && e.pointerPress.assigned() && Gone(e.pointerPress)) {
      e.eligibleForClick = false;
      e.pointerPress.reset();
      e.rawPointerPress.reset();
      // A drag target that is still active keeps its drag, as when a pressed item disappears from
      // a list being scrolled.
      if (Gone(e.pointerDrag)) {
        e.pointerDrag.reset();
        e.dragging = false;
      }
    }
  }
}

void EventSystem::Navigate(MoveDirection direction) {
  if (!sendNavigationEvents_) return;
  GameObject* sel = selected_.get();
  // Without a usable selection the input only picks the starting object; moving on from there
  // takes another step.
  if (!sel || !sel->activeInHierarchy()) {
    if (GameObject* first = firstSelected_.get(); first && first->activeInHierarchy()) SetSelectedGameObject(first);
    return;
  }
  AxisEventData e;
  e.moveDir = direction;
  switch (direction) {
    case MoveDirection::Left: e.moveVector = {-1, 0}; break;
    case MoveDirection::Right: e.moveVector = {1, 0}; break;
    case MoveDirection::Up: e.moveVector = {0, 1}; break;
    case MoveDirection::Down: e.moveVector = {0, -1}; break;
    case MoveDirection::None: break;
  }
  Execute<MoveHandler>(sel, [&](MoveHandler& h) { h.OnMove(e); });
}

// Turns a held axis into separate steps: one at once, a second after repeatDelay_, then a steady
// rate. With a delay of 0.5 and 10 actions per second, steps fall at 0, 0.5, 0.6 and 0.7 seconds.
void EventSystem::NavigateAxes(float horizontal, float vertical) {
  Vector2 move{horizontal, vertical};
  constexpr float kDeadZone = 0.5f;
  // Both axes below the dead zone count as released, so the next push acts at once.
  if (std::fabs(horizontal) < kDeadZone && std::fabs(vertical) < kDeadZone) {
    consecutiveMoves_ = 0;
    return;
  }
  double now = engine().time().unscaledTime();
  // A positive dot product means less than 90 degrees apart. Turning from right to straight up
  // gives 0, counts as a new direction and skips the wait.
  bool sameDirection = Vector2::Dot(move, lastMove_) > 0;
  bool allow;
  if (!sameDirection || consecutiveMoves_ == 0) {
    allow = true;
  } else if (consecutiveMoves_ == 1) {
    allow = now >= lastMoveTime_ + repeatDelay_;
  } else {
    // The lower bound prevents division by zero; a rate of 0 becomes one step per 100 seconds.
    allow = now >= lastMoveTime_ + 1.0 / std::max(actionsPerSecond_, 0.01f);
  }
  if (!allow) return;
  // Equal magnitudes go to the vertical axis, so (0.7, 0.7) moves up.
  MoveDirection dir = std::fabs(horizontal) > std::fabs(vertical)
                          ? (horizontal > 0 ? MoveDirection::Right : MoveDirection::Left)
                          : (vertical > 0 ? MoveDirection::Up : MoveDirection::Down);
  // Reset before the increment below, so a new direction counts as its first step and gets the
  // initial delay again.
  if (!sameDirection) consecutiveMoves_ = 0;
  Navigate(dir);
  ++consecutiveMoves_;
  lastMove_ = move;
  lastMoveTime_ = now;
}

void EventSystem::Submit() {
  if (!sendNavigationEvents_) return;
  GameObject* sel = selected_.get();
  if (!sel || !sel->activeInHierarchy()) return;
  // Goes to the selected object alone; parents are not searched.
  Execute<SubmitHandler>(sel, [](SubmitHandler& h) { h.OnSubmit(); });
}

void EventSystem::Update() {
  ReleaseInactiveObjects();
  if (!reader_.axis && !reader_.buttonDown && !reader_.mousePosition) {
    // No reader given: the engine's input layer, when it has one.
    if (InputSystem* in = engine().GetSystem<InputSystem>()) {
      Vector3 p = in->mousePosition();
      Vector2 mouse{p.x, p.y};
      if (in->screenHeight() > 0 && (mouse.x != lastMouse_.x || mouse.y != lastMouse_.y))
        PointerMove(kMousePointerId, mouse);
      lastMouse_ = mouse;
      static constexpr PointerButton kButtons[] = {PointerButton::Left, PointerButton::Right, PointerButton::Middle};
      for (int b = 0; b < 3; ++b) {
        // Down is handled before up, so a press and release reported in the same update still make
        // a click.
        if (in->GetMouseButtonDown(b)) PointerDown(kMousePointerId, mouse, kButtons[b]);
        if (in->GetMouseButtonUp(b)) PointerUp(kMousePointerId, mouse, kButtons[b]);
      }
      NavigateAxes(in->GetAxisRaw(horizontalAxis_), in->GetAxisRaw(verticalAxis_));
      if (in->GetButtonDown(submitButton_)) Submit();
    }
    // A supplied reader and the engine's input layer are never mixed within one update.
    return;
  }
  if (reader_.mousePosition) {
    Vector2 p;
    // When no position is reported the mouse buttons are skipped as well, but axes and submit are
    // still read below.
    if (reader_.mousePosition(p)) {
      if (p.x != lastMouse_.x || p.y != lastMouse_.y) PointerMove(kMousePointerId, p);
      lastMouse_ = p;
      static constexpr PointerButton kButtons[] = {PointerButton::Left, PointerButton::Right, PointerButton::Middle};
      for (int b = 0; b < 3; ++b) {
        if (reader_.mouseButtonDown && reader_.mouseButtonDown(b)) PointerDown(kMousePointerId, p, kButtons[b]);
        if (reader_.mouseButtonUp && reader_.mouseButtonUp(b)) PointerUp(kMousePointerId, p, kButtons[b]);
      }
    }
  }
  if (reader_.axis) NavigateAxes(reader_.axis(horizontalAxis_), reader_.axis(verticalAxis_));
  if (reader_.buttonDown && reader_.buttonDown(submitButton_)) Submit();
}

}  // namespace eng
