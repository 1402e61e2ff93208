#pragma once
// Tweens of an interface element's rectangle: height, width, size (the size delta, which is the size
// for elements anchored at a point) and anchored position. On an object without a rectangle the
// size tweens change nothing.
#include "core/tweens/XTweener.h"
#include "platform/base/Math.h"

namespace tolvar {

class XTweenHeight : public XTweener {
 public:
  float from = 100;
  float startValue = 100;
  float to = 0;
  float endValue = 0;
  float value = 0;

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ObjectType() override;
  void SetStartValue() override;
  void SetEndValue() override;
};

class XTweenWidth : public XTweener {
 public:
  float from = 100;
  float startValue = 100;
  float to = 0;
  float endValue = 0;
  float value = 0;

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ObjectType() override;
  void SetStartValue() override;
  void SetEndValue() override;
};

class XTweenSize : public XTweener {
 public:
  eng::Vector2 from{100, 100};
  eng::Vector2 startValue{100, 100};
  eng::Vector2 to{0, 0};
  eng::Vector2 endValue{0, 0};
  eng::Vector2 value{0, 0};

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ObjectType() override;
  void SetStartValue() override;
  void SetEndValue() override;
};

// Moves the anchored position (x and y of `value`). The anchored position and the local position are
// the same numbers in our interface, so it is read and written in one frame. With `relativeToObject`
// the start and end are offsets from where the element stood before the tween moved it.
class XTweenPosition : public XTweener {
 public:
  eng::Vector3 from{0, 0, 0};
  eng::Vector3 startValue{0, 0, 0};
  eng::Vector3 to{0, 0, 0};
  eng::Vector3 endValue{0, 0, 0};
  bool relativeToObject = false;
  eng::Vector3 value{0, 0, 0};

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ObjectType() override;
  void SetStartValue() override;
  void SetEndValue() override;

 private:
  eng::Vector3 ReadPosition() const;
  // The element's own position, kept while the element stands where this tween last put it, so that
  // setting up again (on enable, then at start) does not add the offsets twice.
  eng::Vector3 base_{0, 0, 0};
  eng::Vector3 written_{0, 0, 0};
  bool hasWritten_ = false;
};

}  // namespace tolvar
