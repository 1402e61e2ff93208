#pragma once
// A value between a minimum and a maximum, shown by a fill and a handle, dragged with the pointer or
// stepped with the pad. The value is always clamped to the range (and rounded with wholeNumbers);
// onValueChanged runs on every change of the value, made by code or by the player.
#include <string>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace eng {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public DragHandler, public InitializePotentialDragHandler {
 public:
  Slider();
  float minValue() const { return minValue_; }
  void SetMinValue(float v);
  float maxValue() const { return maxValue_; }
  void SetMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool on);
  SliderDirection direction() const { return direction_; }
  void SetDirection(SliderDirection d) { direction_ = d; }

  float value() const { return Clamped(value_); }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  UiEvent<float>& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnMove(AxisEventData& e) override;

 protected:
  void OnEnable() override;

 private:
  friend void RegisterInterfaceTypes(TypeRegistry&);
  float Clamped(float v) const;
  void Set(float v, bool notify);
  void Reclamp(float before);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  bool horizontal() const {
    return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
  }
  bool reversed() const {
    return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
  }

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Handle<RectTransform> fillRect_;
  Handle<RectTransform> handleRect_;
  std::vector<Handle<GameObject>> onValueChangedTargets_;
  std::vector<std::string> onValueChangedMethods_;
  std::vector<std::string> onValueChangedArguments_;
  std::vector<Handle<GameObject>> onValueChangedObjects_;
  UiEvent<float> onValueChanged_;
};

}  // namespace eng
