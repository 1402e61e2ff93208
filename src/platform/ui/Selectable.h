#pragma once
// Base of the widgets a player can point at, press and reach with the pad: the interactable flag
// (separate from the component's enabled flag), colour transitions of the target graphic for the
// normal, highlighted, pressed, selected and disabled states, and navigation to the neighbour in a
// direction, explicit or automatic (the nearest interactable selectable that way).
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace eng {

class Graphic;
class TypeRegistry;
void RegisterInterfaceTypes(TypeRegistry& registry);

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class SelectableTransition { None, ColorTint };
enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };

class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler,
                   public MoveHandler {
 public:
  // Enabled selectables on active objects of that engine, in the order they were enabled.
  static std::vector<Selectable*> AllSelectables(const Engine& engine);

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Interactable, enabled and on an active object.
  bool IsInteractable() const;

  // The graphic tinted by the transitions; the object's own graphic when none is set.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g);
  SelectableTransition transition() const { return transition_; }
  void SetTransition(SelectableTransition t) { transition_ = t; }
  Color normalColor() const { return normalColor_; }
  void SetNormalColor(Color c) { normalColor_ = c; }
  Color highlightedColor() const { return highlightedColor_; }
  void SetHighlightedColor(Color c) { highlightedColor_ = c; }
  Color pressedColor() const { return pressedColor_; }
  void SetPressedColor(Color c) { pressedColor_ = c; }
  Color selectedColor() const { return selectedColor_; }
  void SetSelectedColor(Color c) { selectedColor_ = c; }
  Color disabledColor() const { return disabledColor_; }
  void SetDisabledColor(Color c) { disabledColor_ = c; }
  float fadeDuration() const { return fadeDuration_; }
  void SetFadeDuration(float s) { fadeDuration_ = s; }

  NavigationMode navigationMode() const { return navigationMode_; }
  void SetNavigationMode(NavigationMode m) { navigationMode_ = m; }
  // Targets of explicit navigation.
  void SetSelectOnUp(Selectable* s) { selectOnUp_ = s; }
  void SetSelectOnDown(Selectable* s) { selectOnDown_ = s; }
  void SetSelectOnLeft(Selectable* s) { selectOnLeft_ = s; }
  void SetSelectOnRight(Selectable* s) { selectOnRight_ = s; }
  Selectable* selectOnUp() const { return selectOnUp_.get(); }
  Selectable* selectOnDown() const { return selectOnDown_.get(); }
  Selectable* selectOnLeft() const { return selectOnLeft_.get(); }
  Selectable* selectOnRight() const { return selectOnRight_.get(); }

  // The neighbour pad navigation goes to, or nullptr.
  Selectable* FindSelectableOnLeft();
  Selectable* FindSelectableOnRight();
  Selectable* FindSelectableOnUp();
  Selectable* FindSelectableOnDown();
  // The nearest interactable selectable in a screen direction (y up), by the automatic rule.
  Selectable* FindSelectable(Vector2 direction);
  // Makes this the event system's selection.
  void Select();

  SelectionState currentState() const;

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnMove(AxisEventData& e) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void UpdateVisual(bool instant);

 private:
  friend void RegisterInterfaceTypes(TypeRegistry&);
  bool interactable_ = true;
  Handle<Graphic> targetGraphic_;
  SelectableTransition transition_ = SelectableTransition::ColorTint;
  Color normalColor_ = Color::White();
  Color highlightedColor_{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor_{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor_{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
  float fadeDuration_ = 0.1f;
  NavigationMode navigationMode_ = NavigationMode::Automatic;
  Handle<Selectable> selectOnUp_, selectOnDown_, selectOnLeft_, selectOnRight_;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;
  uint64_t order_ = 0;
};

}  // namespace eng
