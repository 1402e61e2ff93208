/*
 * Left clicks and submits both funnel into Press, which invokes onClick only while the button is
 * enabled, active and interactable, so neither handler repeats those checks.
 */
#include "platform/ui/Button.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace eng {

Button::Button()
    : onClick_(PersistentCallLists{&onClickTargets_, &onClickMethods_, &onClickArguments_, &onClickObjects_}) {}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick_.Invoke(name());
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

void Button::OnSubmit() { Press(); }

}  // namespace eng
