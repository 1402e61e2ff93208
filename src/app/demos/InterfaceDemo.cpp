/*
 * Shows the last clicked button and the slider's volume as text. LoadInterfaceDemo registers the
 * component types before it requests the scene that uses them; after that OnButton and OnVolume
 * receive the interface's messages and rewrite the labels.
 */
#include "app/demos/InterfaceDemo.h"

#include <cstdio>

#include "app/demos/DemoTypes.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace tolvar {

using namespace eng;

namespace {
constexpr int kDemoBuildIndex = 1000;  // outside the game's build list

std::string VolumeText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "Volume: %.2f", static_cast<double>(v));
  return buf;
}
}  // namespace

// Fills the label from the slider's current value, since OnVolume runs only when a message
// arrives.
void InterfaceDemo::Start() {
  if (Slider* s = slider_.get(); s && volumeLabel_) volumeLabel_->SetText(VolumeText(s->value()));
}

void InterfaceDemo::OnButton(const MessageArg& arg) {
  ++clicks_;
  // A message that carries no string still counts as a click and shows "?" as its name.
  std::string name = std::holds_alternative<std::string>(arg) ? std::get<std::string>(arg) : "?";
  if (Text* t = status_.get()) t->SetText("Clicked: " + name + " (" + std::to_string(clicks_) + ")");
}

void InterfaceDemo::OnVolume(const MessageArg& arg) {
  if (auto* v = std::get_if<float>(&arg); v && volumeLabel_) volumeLabel_->SetText(VolumeText(*v));
}

void LoadInterfaceDemo(Engine& engine) {
  RegisterRenderTypes(TypeRegistry::Get());
  RegisterDemoTypes(TypeRegistry::Get());
  EnableInterface(engine);
  // Registers the scene only while it cannot be loaded yet, so a repeated call does not add it
  // twice.
  if (!engine.scenes().CanStreamedLevelBeLoaded("InterfaceDemo"))
    engine.scenes().RegisterScene("InterfaceDemo", kDemoBuildIndex);
  engine.scenes().LoadScene("InterfaceDemo");
}

}  // namespace tolvar
