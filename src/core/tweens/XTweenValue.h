#pragma once
// The block every value tween shares: the start and end settings (`from`, `to`), the working start
// and end of the current play (`startValue`, `endValue`) and the value last applied (`value`). A play
// from now starts at the current value, a play to the end stops at it; tweens whose value is not of
// the settings' type (blinking) or that shift their settings (relative positions) override that.
#include <type_traits>

#include "core/tweens/XTweener.h"

namespace tolvar {

template <class V, class Current = V>
class XTweenValue : public XTweener {
 public:
  V from;
  V startValue;
  V to;
  V endValue;
  Current value;

  void SetStartValue() override {
    if constexpr (std::is_same_v<V, Current>) {
      startValue = value;
      endValue = to;
    }
  }
  void SetEndValue() override {
    if constexpr (std::is_same_v<V, Current>) {
      startValue = from;
      endValue = value;
    }
  }

 protected:
  XTweenValue(V fromSetting, V start, V toSetting, V end, Current current)
      : from(fromSetting), startValue(start), to(toSetting), endValue(end), value(current) {}

  // The working start and end of a play from the settings.
  void PrimeFromSettings() {
    startValue = from;
    endValue = to;
  }
  // `value` at `factor` of the way from the working start to the working end (not clamped).
  void BlendValue(float factor) { value = startValue + (endValue - startValue) * factor; }
};

}  // namespace tolvar
