/*
 * Runs a small scene controller that turns button and slider messages into label text, and gets
 * its scene loaded. Registration exposes the three handles and both message methods by name; a
 * button message then rewrites the status text, a slider message the volume text.
 */
#include "platform/ui/InterfaceDemo.h"

#include <cstdio>

#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace eng {

namespace {
constexpr int kDemoBuildIndex = 1000;  // outside the game's build list

std::string VolumeText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "Volume: %.2f", static_cast<double>(v));
  return buf;
}
}  // namespace

void InterfaceDemo::Start() {
  // Shows the slider's current value without waiting for a first change; with either handle empty
  // the label keeps its text.
  if (Slider* s = slider_.get(); s && volumeLabel_) volumeLabel_->SetText(VolumeText(s->value()));
}

void InterfaceDemo::OnButton(const MessageArg& arg) {
  ++clicks_;
  // A payload that is not a string shows as "?", so a third click may read "Clicked: ? (3)".
  std::string name = std::holds_alternative<std::string>(arg) ? std::get<std::string>(arg) : "?";
  if (Text* t = status_.get()) t->SetText("Clicked: " + name + " (" + std::to_string(clicks_) + ")");
}

void InterfaceDemo::OnVolume(const MessageArg& arg) {
  if (auto* v = std::get_if<float>(&arg); v && volumeLabel_) volumeLabel_->SetText(VolumeText(*v));
}

void RegisterInterfaceDemo() {
  TypeRegistry::Get().RegisterComponent<InterfaceDemo>("InterfaceDemo", [](ClassBuilder<InterfaceDemo>& b) {
    b.Field("status", &InterfaceDemo::status_)
        .Field("volumeLabel", &InterfaceDemo::volumeLabel_)
        .Field("slider", &InterfaceDemo::slider_)
        .Method("OnButton", &InterfaceDemo::OnButton)
        .Method("OnVolume", &InterfaceDemo::OnVolume);
  });
}

void LoadInterfaceDemo(Engine& engine) {
  RegisterRenderTypes(TypeRegistry::Get());
  EnableInterface(engine);
  // Registers the scene only once, however often the demo is asked for.
  if (!engine.scenes().CanStreamedLevelBeLoaded("InterfaceDemo"))
    engine.scenes().RegisterScene("InterfaceDemo", kDemoBuildIndex);
  engine.scenes().LoadScene("InterfaceDemo");
}

}  // namespace eng
