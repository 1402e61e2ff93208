// The field tables of the interface components: what scene files, clones and get/set by name see.
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchControlTypes.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void RegisterInterfaceTypes(TypeRegistry& reg) {
  // Canvas stands for the whole table: once it is registered, a repeated call leaves before
  // touching any enum or component. Registering Canvas anywhere else beforehand would therefore
  // skip everything below.
  if (reg.Find<Canvas>()) return;
  // The enums come first, ahead of the components whose fields use them. The strings are the
  // spelling that data refers to, so renaming one breaks existing scenes even though the code
  // still compiles.
  reg.RegisterEnum<CanvasScaleMode>("CanvasScaleMode", {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                                        {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
  // Each name gives the vertical place first and the horizontal second, so "LowerRight" is the
  // bottom edge and the right side.
  reg.RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                              {"UpperCenter", TextAnchor::UpperCenter},
                                              {"UpperRight", TextAnchor::UpperRight},
                                              {"MiddleLeft", TextAnchor::MiddleLeft},
                                              {"MiddleCenter", TextAnchor::MiddleCenter},
                                              {"MiddleRight", TextAnchor::MiddleRight},
                                              {"LowerLeft", TextAnchor::LowerLeft},
                                              {"LowerCenter", TextAnchor::LowerCenter},
                                              {"LowerRight", TextAnchor::LowerRight}});
  reg.RegisterEnum<ImageType>(
      "ImageType", {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
  reg.RegisterEnum<FillMethod>("FillMethod",
                               {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}});
  reg.RegisterEnum<SelectableTransition>(
      "SelectableTransition", {{"None", SelectableTransition::None}, {"ColorTint", SelectableTransition::ColorTint}});
  // Horizontal and Vertical limit the automatic search to one pair of directions, and Explicit
  // uses the four selectOn targets registered with Selectable.
  reg.RegisterEnum<NavigationMode>("NavigationMode", {{"None", NavigationMode::None},
                                                      {"Horizontal", NavigationMode::Horizontal},
                                                      {"Vertical", NavigationMode::Vertical},
                                                      {"Automatic", NavigationMode::Automatic},
                                                      {"Explicit", NavigationMode::Explicit}});
  reg.RegisterEnum<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                        {"RightToLeft", SliderDirection::RightToLeft},
                                                        {"BottomToTop", SliderDirection::BottomToTop},
                                                        {"TopToBottom", SliderDirection::TopToBottom}});

  // The public name "scaleFactor" is bound to the member constantScaleFactor_; search for both
  // spellings when changing it.
  reg.RegisterComponent<Canvas>("Canvas", [](ClassBuilder<Canvas>& b) {
    b.Field("scaleMode", &Canvas::scaleMode_)
        .Field("referenceResolution", &Canvas::referenceResolution_)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_)
        .Field("scaleFactor", &Canvas::constantScaleFactor_)
        .Field("sortingOrder", &Canvas::sortingOrder_);
  });
  // The computed rectangle, the screen map and the layout stamp are left out on purpose: every
  // layout writes them again, so stored copies would be stale.
  reg.RegisterComponent<RectTransform>("RectTransform", [](ClassBuilder<RectTransform>& b) {
    // These four are plain members, but the anchored position has no member of its own. It lives
    // in the transform's local x and y, so it goes through a getter and setter, which also keep
    // the local z as it was.
    b.Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("sizeDelta", &RectTransform::sizeDelta_)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
  });
  // Registered ahead of the image and text components, which name it as their base and so do not
  // repeat color and raycastTarget.
  reg.RegisterComponent<Graphic>("Graphic", [](ClassBuilder<Graphic>& b) {
    b.Field("color", &Graphic::color_).Field("raycastTarget", &Graphic::raycastTarget_);
  });
  // The class is UiImage in C++ but "Image" by name. The sprite is exposed as its path, through an
  // accessor pair, while the other entries are bound straight to members.
  reg.RegisterComponent<UiImage>("Image", [](ClassBuilder<UiImage>& b) {
    b.Base<Graphic>()
        .Property("sprite", &UiImage::spritePath, &UiImage::SetSpritePath)
        .Field("imageType", &UiImage::type_)  // "type" names the class in scene files
        .Field("fillMethod", &UiImage::fillMethod_)
        .Field("fillAmount", &UiImage::fillAmount_)
        .Method("SetNativeSize", &UiImage::SetNativeSize);
  });
  // Adds no entries of its own. What it offers comes through UiImage, which in turn builds on
  // Graphic, so a field added to either of those shows up here as well.
  reg.RegisterComponent<Panel>("Panel", [](ClassBuilder<Panel>& b) { b.Base<UiImage>(); });
  // The texture goes by path through accessors, like the sprite of an image, but the base here is
  // Graphic, so the sprite and fill entries of Image do not exist on it.
  reg.RegisterComponent<RawImage>("RawImage", [](ClassBuilder<RawImage>& b) {
    b.Base<Graphic>()
        .Property("texture", &RawImage::texturePath, &RawImage::SetTexturePath)
        .Field("camera", &RawImage::camera_)
        .Field("uvPosition", &RawImage::uvPosition_)
        .Field("uvSize", &RawImage::uvSize_);
  });
  // The font is the one entry with accessors, because it is set by path. The alignment takes one
  // of the TextAnchor names registered above.
  reg.RegisterComponent<Text>("Text", [](ClassBuilder<Text>& b) {
    b.Base<Graphic>()
        .Field("text", &Text::text_)
        .Field("fontSize", &Text::fontSize_)
        .Field("alignment", &Text::alignment_)
        .Field("lineSpacing", &Text::lineSpacing_)
        .Field("wrap", &Text::wrap_)
        .Property("font", &Text::fontPath, &Text::SetFontPath);
  });
  // Names no base, so it has no color entry inherited from Graphic; its colour is the separate
  // effectColor.
  reg.RegisterComponent<Shadow>("Shadow", [](ClassBuilder<Shadow>& b) {
    b.Field("effectColor", &Shadow::effectColor_)
        .Field("effectDistance", &Shadow::effectDistance_)
        .Field("useGraphicAlpha", &Shadow::useGraphicAlpha_);
  });
  // Only settings are listed. The pointer and selection flags and the enabling order belong to the
  // running session, so a clone or a loaded object does not take them over from here.
  reg.RegisterComponent<Selectable>("Selectable", [](ClassBuilder<Selectable>& b) {
    // Bound to the member itself, not to SetInteractable, which is the method that also gives up
    // the selection and refreshes the tint.
    b.Field("interactable", &Selectable::interactable_)
        .Field("targetGraphic", &Selectable::targetGraphic_)
        .Field("transition", &Selectable::transition_)
        .Field("normalColor", &Selectable::normalColor_)
        .Field("highlightedColor", &Selectable::highlightedColor_)
        .Field("pressedColor", &Selectable::pressedColor_)
        .Field("selectedColor", &Selectable::selectedColor_)
        .Field("disabledColor", &Selectable::disabledColor_)
        .Field("fadeDuration", &Selectable::fadeDuration_)
        .Field("navigation", &Selectable::navigationMode_)
        .Field("selectOnUp", &Selectable::selectOnUp_)
        .Field("selectOnDown", &Selectable::selectOnDown_)
        .Field("selectOnLeft", &Selectable::selectOnLeft_)
        .Field("selectOnRight", &Selectable::selectOnRight_)
        .Method("Select", &Selectable::Select);
  });
  // Builds on Selectable, so colours and navigation are inherited. The click listeners are
  // described by four separate fields, and Press can be called by name.
  reg.RegisterComponent<Button>("Button", [](ClassBuilder<Button>& b) {
    b.Base<Selectable>()
        .Field("onClickTargets", &Button::onClickTargets_)
        .Field("onClickMethods", &Button::onClickMethods_)
        .Field("onClickArguments", &Button::onClickArguments_)
        .Field("onClickObjects", &Button::onClickObjects_)
        .Method("Press", &Button::Press);
  });
  // Uses the same four endings for its listeners as Button does: Targets, Methods, Arguments and
  // Objects. The value is bound to the member value_, next to the limits and the wholeNumbers
  // flag, so this entry names no setter.
  reg.RegisterComponent<Slider>("Slider", [](ClassBuilder<Slider>& b) {
    b.Base<Selectable>()
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_)
        .Field("direction", &Slider::direction_)
        .Field("fillRect", &Slider::fillRect_)
        .Field("handleRect", &Slider::handleRect_)
        .Field("onValueChangedTargets", &Slider::onValueChangedTargets_)
        .Field("onValueChangedMethods", &Slider::onValueChangedMethods_)
        .Field("onValueChangedArguments", &Slider::onValueChangedArguments_)
        .Field("onValueChangedObjects", &Slider::onValueChangedObjects_);
  });
  // Most names follow their members, but "inputActionsPerSecond" is bound to actionsPerSecond_.
  // The axes and the submit button are configurable per event system rather than fixed in this
  // table.
  reg.RegisterComponent<EventSystem>("EventSystem", [](ClassBuilder<EventSystem>& b) {
    b.Field("firstSelected", &EventSystem::firstSelected_)
        .Field("dragThreshold", &EventSystem::dragThreshold_)
        .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents_)
        .Field("repeatDelay", &EventSystem::repeatDelay_)
        .Field("inputActionsPerSecond", &EventSystem::actionsPerSecond_)
        .Field("horizontalAxis", &EventSystem::horizontalAxis_)
        .Field("verticalAxis", &EventSystem::verticalAxis_)
        .Field("submitButton", &EventSystem::submitButton_);
  });
  // Has the four listener fields of Button and Slider without a prefix, plus eventTypes, since one
  // trigger can cover several kinds of event.
  reg.RegisterComponent<EventTrigger>("EventTrigger", [](ClassBuilder<EventTrigger>& b) {
    b.Field("eventTypes", &EventTrigger::eventTypes_)
        .Field("targets", &EventTrigger::targets_)
        .Field("methods", &EventTrigger::methods_)
        .Field("arguments", &EventTrigger::arguments_)
        .Field("objects", &EventTrigger::objects_);
  });
  // Comes last, when the shared enums and base components are already registered, and sits behind
  // the same guard, so it too is skipped on a repeated call.
  RegisterTouchControlTypes(reg);
}

}  // namespace eng
