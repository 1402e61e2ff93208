#pragma once
// Tweens of an object's placement: world Euler angles (each angle blended on its own, so a turn from
// 0 to 270 goes the long way round) and local scale.
#include "core/tweens/XTweenValue.h"
#include "platform/base/Math.h"

namespace tolvar {

class XTweenRotation : public XTweenValue<eng::Vector3> {
 public:
  XTweenRotation();

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ApplyValue() override;
};

class XTweenScale : public XTweenValue<eng::Vector3> {
 public:
  XTweenScale();

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ApplyValue() override;
};

}  // namespace tolvar
