/*
 * Maps any number of pointers on one control to a single virtual button. pointers_ holds the ids
 * now pressing; Press runs when it gains its first entry and Release when it loses its last, so
 * the two stay paired.
 */
#include "platform/ui/TouchButton.h"

#include <algorithm>

#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Graphic.h"

namespace eng {

void TouchButton::SetButtonName(std::string name) {
  if (held()) {
    if (InputSystem* in = engine().GetSystem<InputSystem>(); in && !buttonName_.empty()) in->SetButtonUp(buttonName_);
  }
  buttonName_ = std::move(name);
  if (held()) {
    if (InputSystem* in = engine().GetSystem<InputSystem>(); in && !buttonName_.empty()) in->SetButtonDown(buttonName_);
  }
}

void TouchButton::OnPointerDown(PointerEventData& e) {
  // A repeated down of the same id would otherwise need two lifts.
  if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) != pointers_.end()) return;
  pointers_.push_back(e.pointerId);
  if (pointers_.size() == 1) Press();
}

void TouchButton::OnPointerUp(PointerEventData& e) {
  auto it = std::find(pointers_.begin(), pointers_.end(), e.pointerId);
  if (it == pointers_.end()) return;
  pointers_.erase(it);
  if (pointers_.empty()) Release();
}

void TouchButton::OnDisable() {
  if (pointers_.empty()) return;
  // Emptied before releasing, so a later lift of one of these fingers finds no entry and cannot
  // release twice.
  pointers_.clear();
  Release();
}

void TouchButton::Press() {
  if (InputSystem* in = engine().GetSystem<InputSystem>(); in && !buttonName_.empty()) in->SetButtonDown(buttonName_);
  if (Graphic* g = gameObject().GetComponent<Graphic>()) {
    // Saved before tinting, so Press must not run twice in a row: the second call would save the
    // tinted colour as normal. A green of 0.5 times 0.7 shows as 0.35.
    normalColor_ = g->color();
    const Color c = normalColor_;
    g->SetColor(Color(c.r * pressedColor_.r, c.g * pressedColor_.g, c.b * pressedColor_.b, c.a * pressedColor_.a));
  }
}

void TouchButton::Release() {
  if (InputSystem* in = engine().GetSystem<InputSystem>(); in && !buttonName_.empty()) in->SetButtonUp(buttonName_);
  if (Graphic* g = gameObject().GetComponent<Graphic>()) g->SetColor(normalColor_);
}

}  // namespace eng
