/*
 * Fades, colours and blinks interface graphics by writing to them directly. Set-up reads the
 * object's own graphic into `value` and primes the start and end; each later ChangeValue works out
 * a new `value` and hands it to ApplyValue. Alpha and colour are blended from the factor, whereas
 * blinking ignores the factor and counts down two timers of its own.
 */
#include "core/tweens/XTweenGraphic.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace tolvar {

namespace {

bool IsTweenedGraphic(const eng::Component& c) {
  return dynamic_cast<const eng::UiImage*>(&c) || dynamic_cast<const eng::RawImage*>(&c) ||
         dynamic_cast<const eng::Text*>(&c);
}

void CollectBelow(const eng::GameObject& object, std::vector<eng::Graphic*>& out) {
  for (eng::Transform* child : object.transform().children()) {
    const eng::GameObject& go = child->gameObject();
    // An inactive child is skipped with its whole subtree, so those graphics keep the look they
    // had.
    if (!go.activeInHierarchy()) continue;
    for (eng::Graphic* g : go.GetComponents<eng::Graphic>()) {
      if (IsTweenedGraphic(*g)) out.push_back(g);
    }
    CollectBelow(go, out);
  }
}

float Blend(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

eng::Graphic* FindOwnGraphic(const eng::GameObject& object, std::string* kind) {
  eng::Graphic* found = nullptr;
  std::string name;
  if (auto* image = object.GetComponent<eng::UiImage>()) {
    found = image;
    name = "Image";
  } else if (auto* raw = object.GetComponent<eng::RawImage>()) {
    found = raw;
    name = "RawImage";
  } else if (auto* text = object.GetComponent<eng::Text>()) {
    found = text;
    name = "Text";
  }
  // Written even when nothing was found, so a kind from an earlier set-up does not linger.
  if (kind) *kind = name;
  return found;
}

eng::Graphic* FindGraphicOfKind(const eng::GameObject& object, const std::string& kind) {
  if (kind == "Image") return object.GetComponent<eng::UiImage>();
  if (kind == "RawImage") return object.GetComponent<eng::RawImage>();
  if (kind == "Text") return object.GetComponent<eng::Text>();
  return nullptr;
}

std::vector<eng::Graphic*> GraphicsBelow(const eng::GameObject& object) {
  std::vector<eng::Graphic*> out;
  CollectBelow(object, out);
  return out;
}

// ---- alpha ----

XTweenAlpha::XTweenAlpha() : XTweenValue(1, 0, 0, 0, 1) {}

void XTweenAlpha::SetValue() {
  eng::Graphic* own = FindOwnGraphic(gameObject(), &type);
  value = own ? own->color().a : 1.0f;
  PrimeFromSettings();
}

void XTweenAlpha::ChangeValue(float factor) {
  BlendValue(factor);
  ApplyValue();
}

void XTweenAlpha::ApplyValue() {
  auto apply = [this](eng::Graphic& g) {
    eng::Color c = g.color();
    c.a = value;
    g.SetColor(c);
  };
  if (eng::Graphic* own = FindOwnGraphic(gameObject())) apply(*own);
  if (includeChildren) {
    for (eng::Graphic* g : GraphicsBelow(gameObject())) apply(*g);
  }
}

// ---- colour ----

XTweenColor::XTweenColor()
    : XTweenValue(eng::Color::White(), eng::Color::White(), eng::Color::White(), eng::Color::White(),
                  eng::Color::White()) {}

void XTweenColor::SetValue() {
  eng::Graphic* own = FindOwnGraphic(gameObject(), &type);
  value = own ? own->color() : eng::Color::White();
  PrimeFromSettings();
}

void XTweenColor::ChangeValue(float factor) {
  // Alpha is left out, so value.a stays as SetValue read it. Red going from 0.2 to 0.8 gives 0.35
  // at factor 0.25.
  value.r = Blend(startValue.r, endValue.r, factor);
  value.g = Blend(startValue.g, endValue.g, factor);
  value.b = Blend(startValue.b, endValue.b, factor);
  ApplyValue();
}

void XTweenColor::ApplyValue() {
  if (eng::Graphic* own = FindOwnGraphic(gameObject())) {
    own->SetColor({value.r, value.g, value.b, own->color().a});
  }
  if (includeChildren) {
    for (eng::Graphic* g : GraphicsBelow(gameObject())) g->SetColor(value);
  }
}

// ---- blink ----

XTweenBlink::XTweenBlink() : XTweenValue(0.5f, 0.5f, 0.75f, 0.75f, true) { duration = from + to; }

void XTweenBlink::SetValue() {
  eng::Graphic* own = FindOwnGraphic(gameObject(), &type);
  value = own ? own->enabled() : true;
  PrimeFromSettings();
  // Both timers start full. Since `value` is whether the own graphic is enabled, one that is off
  // at set-up begins with its hidden period.
  visibleLeft_ = startValue;
  hiddenLeft_ = endValue;
  blinkTimes = count;
  duration = from + to;
}

void XTweenBlink::ChangeValue(float) {
  const float dt = engine().time().unscaledDeltaTime();
  if (value) {
    visibleLeft_ -= dt;
    if (visibleLeft_ > 0) return;
    value = false;
    // Starting visible with count 2, the two hides take blinkTimes from 2 to 1 to 0, and the blink
    // ends when the second dark period does. Count 0 ends it here, after the first visible period;
    // a negative count is not lowered and matches neither test.
    if (blinkTimes == 0) {
      playing = false;
      value = !deactivateWhenDone;
    } else if (blinkTimes >= 1) {
      --blinkTimes;
    }
    visibleLeft_ = startValue;
  } else {
    hiddenLeft_ -= dt;
    if (hiddenLeft_ > 0) return;
    value = true;
    if (blinkTimes == 0) {
      playing = false;
      value = !deactivateWhenDone;
    }
    hiddenLeft_ = endValue;
  }
  // Reached when a period has run out; frames within a period return above and touch no graphic.
  tweenTimer = 0;
  ApplyValue();
}

void XTweenBlink::ApplyValue() {
  // Goes by the kind recorded at set-up, so an image added later does not take over from a text
  // that is blinking.
  if (eng::Graphic* own = FindGraphicOfKind(gameObject(), type)) own->SetEnabled(value);
  if (includeChildren) {
    for (eng::Graphic* g : GraphicsBelow(gameObject())) g->SetEnabled(value);
  }
}

}  // namespace tolvar
