#pragma once
// A headless engine with the interface and camera types registered and a frame clock the tests set.
#include <gtest/gtest.h>

#include <string>

#include "core/CoreTestSupport.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace tolvar::testing {

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() {
    FreshCoreState();
    eng::RegisterInterfaceTypes(eng::TypeRegistry::Get());
    eng::RegisterRenderTypes(eng::TypeRegistry::Get());
    // Long frames reach the tweens whole, so their own cap is what is seen.
    engine.time().SetMaximumDeltaTime(2.0f);
  }

  void Frames(int count, double seconds = 0.1) {
    for (int i = 0; i < count; ++i) engine.RunFrame(seconds);
  }

  // An inactive object, so that tweens added to it are configured before they first switch on.
  eng::GameObject& Inactive(const std::string& name, eng::Transform* parent = nullptr) {
    eng::GameObject& go = engine.CreateObject(name, parent);
    go.SetActive(false);
    return go;
  }

  eng::UiImage& Image(eng::GameObject& go, eng::Color color = eng::Color::White()) {
    go.AddComponent<eng::RectTransform>();
    auto& image = go.AddComponent<eng::UiImage>();
    image.SetColor(color);
    return image;
  }

  eng::Engine engine;
};

}  // namespace tolvar::testing
