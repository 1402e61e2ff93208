#pragma once
// Tweens the field of view of the camera on the same object. Without a camera it says so once and
// changes nothing.
#include "core/tweens/XTweenValue.h"
#include "platform/scene/Object.h"

namespace eng {
class Camera;
}

namespace tolvar {

class XTweenFOV : public XTweenValue<float> {
 public:
  XTweenFOV();
  bool hasCamera = false;

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ApplyValue() override;
  void SetStartValue() override;
  void SetEndValue() override;

 private:
  eng::Handle<eng::Camera> camera_;
  bool reportedMissing_ = false;
};

}  // namespace tolvar
