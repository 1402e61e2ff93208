#pragma once
// Tweens of an object's placement: world Euler angles (each angle blended on its own, so a turn from
// 0 to 270 goes the long way round) and local scale.
#include "core/tweens/XTweener.h"
#include "platform/base/Math.h"

namespace tolvar {

class XTweenRotation : public XTweener {
 public:
  eng::Vector3 from{0, 0, 0};
  eng::Vector3 startValue{0, 0, 0};
  eng::Vector3 to{0, 0, 0};
  eng::Vector3 endValue{0, 0, 0};
  eng::Vector3 value{0, 0, 0};

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ObjectType() override;
  void SetStartValue() override;
  void SetEndValue() override;
};

class XTweenScale : public XTweener {
 public:
  eng::Vector3 from{1, 1, 1};
  eng::Vector3 startValue{1, 1, 1};
  eng::Vector3 to{1, 1, 1};
  eng::Vector3 endValue{1, 1, 1};
  eng::Vector3 value{1, 1, 1};

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ObjectType() override;
  void SetStartValue() override;
  void SetEndValue() override;
};

}  // namespace tolvar
