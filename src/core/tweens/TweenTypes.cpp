/*
 * Describes the tween components to the type registry by pairing quoted names with pointers to
 * members. XTweener comes first, with the playback settings and methods; the value tweens then
 * name it as their base through ValueFields and add what is their own. XTweenTransform lists its
 * fields by hand, and its camera form builds on it. Scene files go by the quoted names, so
 * changing one cuts off the scenes that use it, while a C++ member can be renamed without touching
 * them.
 */
#include "core/tweens/TweenTypes.h"

#include "core/tweens/XGradient.h"
#include "core/tweens/XTweenFOV.h"
#include "core/tweens/XTweenGraphic.h"
#include "core/tweens/XTweenPlacement.h"
#include "core/tweens/XTweenRect.h"
#include "core/tweens/XTweenTransform.h"
#include "core/tweens/XTweener.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

namespace {

// The block every value tween shares (XTweenValue): its start and end settings, its working start and
// end, and its current value.
template <class T>
void ValueFields(eng::ClassBuilder<T>& b) {
  // T must have these five members, whatever their types: XTweenBlink has a float `from` but a
  // bool `value`. The word `template` is needed because the type of b depends on T; without it the
  // < would be read as less-than.
  b.template Base<XTweener>()
      .Field("from", &T::from)
      .Field("startValue", &T::startValue)
      .Field("to", &T::to)
      .Field("endValue", &T::endValue)
      .Field("value", &T::value);
}

}  // namespace

void RegisterTweenTypes(eng::TypeRegistry& registry) {
  // The strings are tied to the enumerators by hand, so a style added to the enum needs an entry
  // here too.
  registry.RegisterEnum<XTweener::Style>(
      "XTweener.Style",
      {{"Once", XTweener::Style::Once}, {"Loop", XTweener::Style::Loop}, {"PingPong", XTweener::Style::PingPong}});

  registry.RegisterComponent<XTweener>("XTweener", [](eng::ClassBuilder<XTweener>& b) {
    b.Field("playStyle", &XTweener::playStyle)
        .Field("animationCurve", &XTweener::animationCurve)
        .Field("duration", &XTweener::duration)
        .Field("startDelay", &XTweener::startDelay)
        .Field("ignoreTimescale", &XTweener::ignoreTimescale)
        .Field("tweenTimer", &XTweener::tweenTimer)
        .Field("reverse", &XTweener::reverse)
        .Field("playing", &XTweener::playing)
        .Field("resetAndPlayOnEnable", &XTweener::resetAndPlayOnEnable)
        .Method("Play", &XTweener::Play)
        .Method("PlayForward", &XTweener::PlayForward)
        .Method("ResetToBegin", &XTweener::ResetToBegin)
        .Method("PlayReverse", &XTweener::PlayReverse)
        .Method("PlayBack", &XTweener::PlayBack)
        .Method("Stop", &XTweener::Stop);
  });

  // `type` is rewritten by XTweenAlpha::SetValue from the graphic it finds, so a stored value
  // lasts until set-up.
  registry.RegisterComponent<XTweenAlpha>("XTweenAlpha", [](eng::ClassBuilder<XTweenAlpha>& b) {
    ValueFields(b);
    b.Field("includeChildren", &XTweenAlpha::includeChildren).Field("type", &XTweenAlpha::type);
  });
  registry.RegisterComponent<XTweenColor>("XTweenColor", [](eng::ClassBuilder<XTweenColor>& b) {
    ValueFields(b);
    b.Field("includeChildren", &XTweenColor::includeChildren).Field("type", &XTweenColor::type);
  });
  // `count` is the setting and blinkTimes the countdown. SetValue copies count into blinkTimes and
  // makes duration the sum of `from` and `to`, so stored values of those two are replaced at
  // set-up.
  registry.RegisterComponent<XTweenBlink>("XTweenBlink", [](eng::ClassBuilder<XTweenBlink>& b) {
    ValueFields(b);
    b.Field("count", &XTweenBlink::count)
        .Field("blinkTimes", &XTweenBlink::blinkTimes)
        .Field("deactivateWhenDone", &XTweenBlink::deactivateWhenDone)
        .Field("includeChildren", &XTweenBlink::includeChildren)
        .Field("type", &XTweenBlink::type);
  });
  // hasCamera is a result, worked out again at each SetValue; the camera handle itself is private
  // and not registered.
  registry.RegisterComponent<XTweenFOV>("XTweenFOV", [](eng::ClassBuilder<XTweenFOV>& b) {
    ValueFields(b);
    b.Field("hasCamera", &XTweenFOV::hasCamera);
  });
  // This tween and the next two add nothing to the shared block; height and width blend one float,
  // size a Vector2.
  registry.RegisterComponent<XTweenHeight>("XTweenHeight", [](eng::ClassBuilder<XTweenHeight>& b) { ValueFields(b); });
  registry.RegisterComponent<XTweenWidth>("XTweenWidth", [](eng::ClassBuilder<XTweenWidth>& b) { ValueFields(b); });
  registry.RegisterComponent<XTweenSize>("XTweenSize", [](eng::ClassBuilder<XTweenSize>& b) { ValueFields(b); });
  registry.RegisterComponent<XTweenPosition>("XTweenPosition", [](eng::ClassBuilder<XTweenPosition>& b) {
    ValueFields(b);
    b.Field("relativeToObject", &XTweenPosition::relativeToObject);
  });
  registry.RegisterComponent<XTweenRotation>("XTweenRotation",
                                             [](eng::ClassBuilder<XTweenRotation>& b) { ValueFields(b); });
  registry.RegisterComponent<XTweenScale>("XTweenScale", [](eng::ClassBuilder<XTweenScale>& b) { ValueFields(b); });

  // ValueFields does not fit here: the ends are pairs of position, size, rotation and scale beside
  // `from` and `to`, and no single current value is registered.
  registry.RegisterComponent<XTweenTransform>("XTweenTransform", [](eng::ClassBuilder<XTweenTransform>& b) {
    b.Base<XTweener>()
        .Field("from", &XTweenTransform::from)
        .Field("to", &XTweenTransform::to)
        .Field("fromPosition", &XTweenTransform::fromPosition)
        .Field("fromSize", &XTweenTransform::fromSize)
        .Field("fromRotation", &XTweenTransform::fromRotation)
        .Field("fromScale", &XTweenTransform::fromScale)
        .Field("toPosition", &XTweenTransform::toPosition)
        .Field("toSize", &XTweenTransform::toSize)
        .Field("toRotation", &XTweenTransform::toRotation)
        .Field("toScale", &XTweenTransform::toScale);
  });
  registry.RegisterComponent<XTweenTransformCamera>("XTweenTransformCamera",
                                                    [](eng::ClassBuilder<XTweenTransformCamera>& b) {
                                                      // The base is XTweenTransform, not XTweener, so the
                                                      // placement fields are not listed again.
                                                      b.Base<XTweenTransform>()
                                                          .Field("fromColor", &XTweenTransformCamera::fromColor)
                                                          .Field("toColor", &XTweenTransformCamera::toColor)
                                                          .Field("fromFOV", &XTweenTransformCamera::fromFOV)
                                                          .Field("toFOV", &XTweenTransformCamera::toFOV)
                                                          .Field("fromFarClip", &XTweenTransformCamera::fromFarClip)
                                                          .Field("toFarClip", &XTweenTransformCamera::toFarClip)
                                                          .Field("fromNearClip", &XTweenTransformCamera::fromNearClip)
                                                          .Field("toNearClip", &XTweenTransformCamera::toNearClip)
                                                          .Field("valueCam", &XTweenTransformCamera::valueCam);
                                                    });

  // ModifyMesh overwrites topColor from an XTweenColor on the same object, so a colour stored here
  // shows when there is no such tween. An XTweenAlpha likewise replaces the alpha of both colours.
  registry.RegisterComponent<XGradient>("XGradient", [](eng::ClassBuilder<XGradient>& b) {
    b.Field("topColor", &XGradient::topColor).Field("bottomColor", &XGradient::bottomColor);
  });
}

}  // namespace tolvar
