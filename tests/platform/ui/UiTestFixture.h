/*
 * Gives interface tests a scene they can drive without a window. Helpers place elements in canvas
 * units, and Screen turns such a point into the pixel handed to the event system. Screen and
 * reference resolution are both 800 by 600, so one unit is one pixel until a test changes the
 * screen size.
 */
#pragma once
// A headless engine with the interface switched on, a canvas and helpers to build elements in code.
#include <gtest/gtest.h>

#include <string>

#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace uitest {

inline eng::Engine::Options Options(std::string assets = TOLVAR_TEST_SOURCE_DIR "/fixtures") {
  eng::Engine::Options o;
  o.assets = std::move(assets);
  o.headless = true;
  return o;
}

class UiTest : public ::testing::Test {
 protected:
  explicit UiTest(std::string assets = TOLVAR_TEST_SOURCE_DIR "/fixtures") : engine(Options(std::move(assets))) {
    ui = &eng::EnableInterface(engine);
    ui->SetScreenSize(800, 600);
    canvasObject = &engine.CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<eng::Canvas>();
    canvasObject->AddComponent<eng::RectTransform>();
    canvas->SetReferenceResolution({800, 600});
    eventObject = &engine.CreateObject("EventSystem");
    events = &eventObject->AddComponent<eng::EventSystem>();
  }

  // An element under `parent` (the canvas when none) with a rectangle of its own.
  eng::RectTransform& Element(const std::string& name, eng::Vector2 position, eng::Vector2 size,
                              eng::GameObject* parent = nullptr) {
    eng::GameObject& go = engine.CreateObject(name, &(parent ? parent : canvasObject)->transform());
    auto& rt = go.AddComponent<eng::RectTransform>();
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return rt;
  }
  eng::UiImage& ImageAt(const std::string& name, eng::Vector2 position, eng::Vector2 size,
                        eng::GameObject* parent = nullptr) {
    return Element(name, position, size, parent).gameObject().AddComponent<eng::UiImage>();
  }
  eng::Button& ButtonAt(const std::string& name, eng::Vector2 position, eng::Vector2 size = {100, 40}) {
    // The image comes first, giving the pointer something to hit on the button's object.
    eng::UiImage& image = ImageAt(name, position, size);
    return image.gameObject().AddComponent<eng::Button>();
  }
  // The screen pixel of a canvas point (reference units from the centre) at the current screen.
  eng::Vector2 Screen(eng::Vector2 canvasPoint) {
    // Layout is brought up to date first, so elements or a screen size changed since the last
    // frame count. At 800 by 600, (-250, 150) becomes pixel (150, 450), with y going up.
    ui->UpdateLayout();
    return canvasObject->GetComponent<eng::RectTransform>()->localToScreen().Apply(canvasPoint);
  }
  void Click(eng::Vector2 canvasPoint, int pointer = eng::kMousePointerId) {
    eng::Vector2 p = Screen(canvasPoint);
    // No frame runs between press and release; a test that checks per-frame state has to call
    // Frame itself.
    events->PointerDown(pointer, p);
    events->PointerUp(pointer, p);
  }
  void Frame(double seconds = 1.0 / 60.0) { engine.RunFrame(seconds); }

  // Declared first, so it is built before the pointers below, which the constructor body then
  // fills. They refer to what the engine created and own nothing.
  eng::Engine engine;
  eng::UiSystem* ui = nullptr;
  eng::GameObject* canvasObject = nullptr;
  eng::Canvas* canvas = nullptr;
  eng::GameObject* eventObject = nullptr;
  eng::EventSystem* events = nullptr;
};

}  // namespace uitest
