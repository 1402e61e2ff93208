#pragma once
// Tweens of interface graphics: alpha, colour and blinking. Each drives the object's own graphic (the
// first of image, raw image and text it carries) and, with `includeChildren`, every image, raw image
// and text below the object. The graphics are looked up each time a value is applied, so elements
// added or removed while a tween runs are followed.
#include <string>
#include <vector>

#include "core/tweens/XTweenValue.h"
#include "platform/base/Math.h"

namespace eng {
class GameObject;
class Graphic;
}  // namespace eng

namespace tolvar {

// The object's own graphic in the order image, raw image, text; `kind` gets "Image", "RawImage" or
// "Text" ("" when it has none).
eng::Graphic* FindOwnGraphic(const eng::GameObject& object, std::string* kind = nullptr);
// The graphic of that kind on the object, or nullptr.
eng::Graphic* FindGraphicOfKind(const eng::GameObject& object, const std::string& kind);
// Every image, raw image and text on the objects below `object` (not on `object` itself).
std::vector<eng::Graphic*> GraphicsBelow(const eng::GameObject& object);

class XTweenAlpha : public XTweenValue<float> {
 public:
  XTweenAlpha();
  bool includeChildren = true;
  std::string type;

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ApplyValue() override;
};

// Blends red, green and blue. The object's own graphic keeps its alpha; the graphics below get the
// whole colour, with the alpha read at set-up.
class XTweenColor : public XTweenValue<eng::Color> {
 public:
  XTweenColor();
  bool includeChildren = false;
  std::string type;

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ApplyValue() override;
};

// Shows the graphics for `from` seconds and hides them for `to` seconds, in turn, `count` times
// (negative: without end), by switching the graphics on and off. Counts real time.
class XTweenBlink : public XTweenValue<float, bool> {
 public:
  XTweenBlink();

  int count = -1;
  int blinkTimes = -1;  // dark periods left to start
  bool deactivateWhenDone = false;
  bool includeChildren = true;
  std::string type;

  void SetValue() override;
  void ChangeValue(float factor) override;
  void ApplyValue() override;
  // A play from now or to the end skips the visible or the hidden period of that play only; the
  // settings are read again at the next set-up.
  void SetStartValue() override { startValue = 0; }
  void SetEndValue() override { endValue = 0; }

 private:
  float visibleLeft_ = 0;
  float hiddenLeft_ = 0;
};

}  // namespace tolvar
