/*
 * Displays the input layer's axes and buttons as text, along with running totals of jumps and
 * double taps. LoadTouchDemo prepares the types, the interface and the extra button before it
 * requests the scene. Update then polls the input system each frame and touches the label only
 * when the text differs.
 */
#include "app/demos/TouchDemo.h"

#include <cstdio>

#include "app/demos/DemoTypes.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchControlTypes.h"
#include "platform/ui/UiSystem.h"

namespace tolvar {

using namespace eng;

namespace {
constexpr int kDemoBuildIndex = 1001;  // outside the game's build list, next to the interface demo
}

void TouchDemo::Update() {
  InputSystem* in = engine().GetSystem<InputSystem>();
  if (!in) return;
  // Read without an existence check, which relies on LoadTouchDemo having registered the button.
  if (in->GetButtonDown(kDoubleTapButton)) ++doubleTaps_;
  if (in->GetButtonDown("Jump")) ++jumps_;
  // Names absent from the bindings read as not held, or as 0 for an axis, instead of being
  // queried.
  auto held = [&](const char* name) { return in->ButtonExists(name) && in->GetButton(name); };
  auto axis = [&](const char* name) { return in->AxisExists(name) ? in->GetAxis(name) : 0.0f; };
  char buf[256];
  std::snprintf(buf, sizeof(buf),
                "Move  %+.2f  %+.2f     Look  %+.2f  %+.2f\nFire %s   Aim %s   Jumps %d   Double taps %d",
                static_cast<double>(axis("Horizontal")), static_cast<double>(axis("Vertical")),
                static_cast<double>(axis("Mouse X")), static_cast<double>(axis("Mouse Y")),
                held("Fire1") ? "held" : "-", held("Action2") ? "held" : "-", jumps_, doubleTaps_);
  // shown_ holds the last text, so an unchanged frame does not set the label again.
  if (shown_ != buf) {
    shown_ = buf;
    if (Text* t = status_.get()) t->SetText(shown_);
  }
}

void LoadTouchDemo(Engine& engine) {
  RegisterRenderTypes(TypeRegistry::Get());
  EnableInterface(engine);
  RegisterTouchControlTypes(TypeRegistry::Get());
  RegisterDemoTypes(TypeRegistry::Get());
  // The stick's double tap is the demo's own button; the bindings file does not know it.
  if (InputSystem* input = engine.GetSystem<InputSystem>()) input->RegisterButton("StickDoubleTap");
  if (!engine.scenes().CanStreamedLevelBeLoaded("TouchDemo"))
    engine.scenes().RegisterScene("TouchDemo", kDemoBuildIndex);
  engine.scenes().LoadScene("TouchDemo");
}

}  // namespace tolvar
