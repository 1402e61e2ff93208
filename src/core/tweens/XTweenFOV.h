#pragma once
// Tweens the field of view of the camera on the same object. Without a camera it says so once and
// changes nothing.
#include "core/tweens/XTweener.h"
#include "platform/scene/Object.h"

namespace eng {
class Camera;
}

namespace tolvar {

class XTweenFOV : public XTweener {
 public:
  float from = 50;
  float startValue = 50;
  float to = 0;
  float endValue = 0;
  bool hasCamera = false;
  float value = 0;

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ObjectType() override;
  void SetStartValue() override;
  void SetEndValue() override;

 private:
  eng::Handle<eng::Camera> camera_;
  bool reportedMissing_ = false;
};

}  // namespace tolvar
