#pragma once
// Tweens of an interface element's rectangle: height, width, size (the size delta, which is the size
// for elements anchored at a point) and anchored position. On an object without a rectangle the
// size tweens change nothing.
#include "core/tweens/XTweenValue.h"
#include "platform/base/Math.h"

namespace tolvar {

class XTweenHeight : public XTweenValue<float> {
 public:
  XTweenHeight();

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ApplyValue() override;
};

class XTweenWidth : public XTweenValue<float> {
 public:
  XTweenWidth();

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ApplyValue() override;
};

class XTweenSize : public XTweenValue<eng::Vector2> {
 public:
  XTweenSize();

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ApplyValue() override;
};

// Moves the anchored position (x and y of `value`). The anchored position and the local position are
// the same numbers in our interface, so it is read and written in one frame. With `relativeToObject`
// the start and end are offsets from where the element stood before the tween moved it.
class XTweenPosition : public XTweenValue<eng::Vector3> {
 public:
  XTweenPosition();
  bool relativeToObject = false;

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ApplyValue() override;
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
