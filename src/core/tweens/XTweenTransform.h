#pragma once
// Tweens between the placements of two reference objects (this object where a reference is empty):
// world position, world Euler angles, local scale and, for interface elements, the rectangle's size.
// The camera variant also blends the optics of the references' cameras.
#include "core/tweens/XTweener.h"
#include "platform/base/Math.h"
#include "platform/scene/Object.h"

namespace eng {
class Camera;
class GameObject;
class RectTransform;
}  // namespace eng

namespace tolvar {

class XTweenTransform : public XTweener {
 public:
  eng::Handle<eng::GameObject> from;
  eng::Handle<eng::GameObject> to;
  eng::Vector3 fromPosition{0, 0, 0};
  eng::Vector2 fromSize{100, 100};
  eng::Vector3 fromRotation{0, 0, 0};
  eng::Vector3 fromScale{1, 1, 1};
  eng::Vector3 toPosition{0, 0, 0};
  eng::Vector2 toSize{100, 100};
  eng::Vector3 toRotation{0, 0, 0};
  eng::Vector3 toScale{1, 1, 1};

  void SetValue() override;
  void ChangeValue(float factor) override;
  // This object becomes the start (or end) reference; its values are read at the next set-up.
  void SetStartValue() override;
  void SetEndValue() override;

  void SetFromValues(const eng::GameObject& obj);
  void SetToValues(const eng::GameObject& obj);

 protected:
  // The reference objects, this object standing in for empty ones.
  eng::GameObject& FromObject() const;
  eng::GameObject& ToObject() const;

 private:
  bool targetIsRect_ = false;
  bool fromHasRect_ = false;
  bool toHasRect_ = false;
};

// Besides the placement: background colour, field of view and clip planes, blended from the `from`
// reference's camera to the `to` reference's camera and written to the driven camera `valueCam`.
// The driven camera is this object's own (the object the placement moves), or the `from` reference's
// when this object has none. For a reference without a camera the tween's own settings for that end
// (fromFOV, toFOV and the rest) stand in.
class XTweenTransformCamera : public XTweenTransform {
 public:
  eng::Color fromColor = eng::Color::Black();
  eng::Color toColor = eng::Color::Black();
  float fromFOV = 60;
  float toFOV = 60;
  float fromFarClip = 1000;
  float toFarClip = 1000;
  float fromNearClip = 0.3f;
  float toNearClip = 0.3f;
  eng::Handle<eng::Camera> valueCam;

  void SetValue() override;
  void ChangeValue(float factor) override;

 private:
  struct Optics {
    eng::Color color;
    float fov, farClip, nearClip;
  };
  Optics ReadOptics(const eng::GameObject& reference, const Optics& kept) const;
};

}  // namespace tolvar
