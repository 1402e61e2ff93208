/*
 * Keeps the interaction state of a widget, tints its graphic to match and finds the neighbour that
 * a move goes to. Event callbacks set the pointer and selection flags, currentState ranks them
 * into one state, and UpdateVisual fades to that state's colour. Enabled widgets sit in one list
 * shared by all engines, which the automatic search filters by engine and scores by direction and
 * distance.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <limits>

#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace eng {

namespace {
// Holds raw pointers, so OnDisable has to take each one out again.
std::vector<Selectable*>& Enabled() {
  static std::vector<Selectable*> all;
  return all;
}
uint64_t gNextOrder = 1;

// Centre of the element and the point on its edge in a screen direction, in screen pixels.
bool EdgePoint(const RectTransform& rt, Vector2 dir, Vector2& edge, Vector2& center) {
  const Affine2& m = rt.localToScreen();
  Rect r = rt.rect();
  Vector2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  center = m.Apply(c);
  Affine2 inv;
  if (!m.Invert(inv)) return false;
  // The direction in the element's own space (linear part only).
  Vector2 local{inv.a * dir.x + inv.c * dir.y, inv.b * dir.x + inv.d * dir.y};
  // Dividing by the larger component puts the point on the rectangle's border, not on an ellipse:
  // for an unturned 200 by 40 element, right gives the middle of the right side, 100 from the
  // centre, and an even diagonal gives a corner.
  float big = std::max(std::fabs(local.x), std::fabs(local.y));
  // A zero direction has no edge point, so the search finds nothing.
  if (big <= 0) return false;
  local = local / big;
  edge = m.Apply({c.x + r.width * 0.5f * local.x, c.y + r.height * 0.5f * local.y});
  return true;
}
}  // namespace

std::vector<Selectable*> Selectable::AllSelectables(const Engine& engine) {
  std::vector<Selectable*> out;
  for (Selectable* s : Enabled()) {
    if (s->isActiveAndEnabled() && &s->engine() == &engine) out.push_back(s);
  }
  return out;
}

void Selectable::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  if (!on) {
    EventSystem* es = EventSystem::For(engine());
    // A widget that no longer reacts must not stay selected, so the selection is given up before
    // the tint is refreshed.
    if (es && es->currentSelectedGameObject() == &gameObject()) es->SetSelectedGameObject(nullptr);
  }
  UpdateVisual(false);
}

bool Selectable::IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

Graphic* Selectable::targetGraphic() const {
  if (Graphic* g = targetGraphic_.get()) return g;
  // A graphic that was assigned but no longer exists yields nullptr; only a handle never assigned
  // falls back to the object's own graphic.
  if (targetGraphic_.assigned()) return nullptr;
  return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }

SelectionState Selectable::currentState() const {
  // The order is the priority. After a click with the pointer still inside, the state goes from
  // Pressed to Selected, not to Highlighted.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::UpdateVisual(bool instant) {
  if (transition_ != SelectableTransition::ColorTint) return;
  Graphic* g = targetGraphic();
  if (!g) return;
  Color c = normalColor_;
  switch (currentState()) {
    case SelectionState::Normal: c = normalColor_; break;
    case SelectionState::Highlighted: c = highlightedColor_; break;
    case SelectionState::Pressed: c = pressedColor_; break;
    case SelectionState::Selected: c = selectedColor_; break;
    case SelectionState::Disabled: c = disabledColor_; break;
  }
  g->CrossFadeColor(c, instant ? 0.0f : fadeDuration_);
}

void Selectable::OnEnable() {
  order_ = gNextOrder++;
  Enabled().push_back(this);
  // Takes the right colour at once, so a widget does not appear in the middle of a fade.
  UpdateVisual(true);
}

void Selectable::OnDisable() {
  auto& v = Enabled();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  // Clears the pointer flags so that the widget does not come back highlighted or pressed when
  // enabled again.
  pointerInside_ = pointerDown_ = false;
  if (EventSystem* es = EventSystem::For(engine())) es->ReleaseInactiveObjects();
  // A switched-off selectable leaves its graphic in the normal colour, not the disabled one.
  if (Graphic* g = targetGraphic(); g && transition_ == SelectableTransition::ColorTint)
    g->CrossFadeColor(normalColor_, 0);
}

Selectable* Selectable::FindSelectable(Vector2 dir) {
  dir = dir.Normalized();
  // The search reads rectangles and screen maps, so the layout must be current before the first of
  // them is used.
  UiSystem::Of(engine()).UpdateLayout();
  RectTransform* rt = GetComponent<RectTransform>();
  Vector2 from, center;
  if (!rt || !EdgePoint(*rt, dir, from, center)) return nullptr;
  float best = -std::numeric_limits<float>::infinity();
  Selectable* found = nullptr;
  for (Selectable* s : AllSelectables(engine())) {
    // Mode None also hides a widget from the searches of others, not just from its own.
    if (s == this || !s->IsInteractable() || s->navigationMode_ == NavigationMode::None) continue;
    RectTransform* srt = s->GetComponent<RectTransform>();
    if (!srt) continue;
    Rect r = srt->rect();
    Vector2 c = srt->localToScreen().Apply({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    Vector2 v = c - from;
    float dot = Vector2::Dot(dir, v);
    // Centres level with the starting edge point or behind it are out.
    if (dot <= 0) continue;
    // Near and straight ahead beats far or off to the side.
    float score = dot / std::max(v.SqrMagnitude(), 1e-6f);
    // On equal scores the widget enabled earlier wins.
    if (score > best) {
      best = score;
      found = s;
    }
  }
  return found;
}

Selectable* Selectable::FindSelectableOnLeft() {
  // Explicit targets are returned unchecked, even if not interactable; OnMove does that check.
  if (navigationMode_ == NavigationMode::Explicit) return selectOnLeft_.get();
  if (navigationMode_ == NavigationMode::Automatic || navigationMode_ == NavigationMode::Horizontal)
    return FindSelectable({-1, 0});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() {
  if (navigationMode_ == NavigationMode::Explicit) return selectOnRight_.get();
  if (navigationMode_ == NavigationMode::Automatic || navigationMode_ == NavigationMode::Horizontal)
    return FindSelectable({1, 0});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnUp() {
  if (navigationMode_ == NavigationMode::Explicit) return selectOnUp_.get();
  if (navigationMode_ == NavigationMode::Automatic || navigationMode_ == NavigationMode::Vertical)
    return FindSelectable({0, 1});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() {
  if (navigationMode_ == NavigationMode::Explicit) return selectOnDown_.get();
  if (navigationMode_ == NavigationMode::Automatic || navigationMode_ == NavigationMode::Vertical)
    return FindSelectable({0, -1});
  return nullptr;
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::For(engine())) es->SetSelectedGameObject(&gameObject());
}

void Selectable::OnMove(AxisEventData& e) {
  Selectable* next = nullptr;
  switch (e.moveDir) {
    case MoveDirection::Left: next = FindSelectableOnLeft(); break;
    case MoveDirection::Right: next = FindSelectableOnRight(); break;
    case MoveDirection::Up: next = FindSelectableOnUp(); break;
    case MoveDirection::Down: next = FindSelectableOnDown(); break;
    case MoveDirection::None: break;
  }
  // The event is marked used only when the selection is really passed on, so a move with no usable
  // target stays unused.
  if (next && next->IsInteractable()) {
    next->Select();
    e.used = true;
  }
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  UpdateVisual(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  UpdateVisual(false);
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // Selecting comes before the pressed flag. A widget that is not interactable still records the
  // press, but shows as Disabled.
  if (IsInteractable() && navigationMode_ != NavigationMode::None) Select();
  pointerDown_ = true;
  UpdateVisual(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  pointerDown_ = false;
  UpdateVisual(false);
}

void Selectable::OnSelect() {
  // Set by the event rather than by Select, so the flag follows selections made elsewhere too.
  selected_ = true;
  UpdateVisual(false);
}

void Selectable::OnDeselect() {
  selected_ = false;
  UpdateVisual(false);
}

}  // namespace eng
