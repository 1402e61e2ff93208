#pragma once
// A push button: a click (left pointer button released over the pressed button, or "Submit" while it
// is selected) runs its onClick event when the button is enabled, on an active object and
// interactable.
#include <string>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace eng {

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
 public:
  Button();
  UiEvent<>& onClick() { return onClick_; }
  // Clicks it from code (as a pointer click would).
  void Press();

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit() override;

 private:
  friend void RegisterInterfaceTypes(TypeRegistry&);
  std::vector<Handle<GameObject>> onClickTargets_;
  std::vector<std::string> onClickMethods_;
  std::vector<std::string> onClickArguments_;
  std::vector<Handle<GameObject>> onClickObjects_;
  UiEvent<> onClick_;
};

}  // namespace eng
