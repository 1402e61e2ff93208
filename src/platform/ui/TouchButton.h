#pragma once
// An on-screen action button of touch builds: holds the named virtual button of the input layer while
// a finger (or the mouse) is pressed on it, so game code reads it like a key — held, pressed once,
// released once. It lets go when the last finger on it lifts (sliding off does not), and when the
// button is disabled or hidden. While held, its graphic is tinted by pressedColor.
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace eng {

class TypeRegistry;
void RegisterTouchControlTypes(TypeRegistry& registry);

class TouchButton : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  const std::string& buttonName() const { return buttonName_; }
  // Renaming while held lets go of the old name and holds the new one.
  void SetButtonName(std::string name);
  Color pressedColor() const { return pressedColor_; }
  void SetPressedColor(Color c) { pressedColor_ = c; }
  bool held() const { return !pointers_.empty(); }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 protected:
  void OnDisable() override;

 private:
  friend void RegisterTouchControlTypes(TypeRegistry&);
  void Press();
  void Release();

  std::string buttonName_ = "Fire1";
  Color pressedColor_{0.7f, 0.7f, 0.7f, 1.0f};
  std::vector<int> pointers_;
  Color normalColor_;
};

}  // namespace eng
