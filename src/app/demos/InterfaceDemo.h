#pragma once
// The interface demo (`tolvar --demo interface`): the scene "InterfaceDemo" with texts, images, four
// buttons and a slider that can be clicked with the mouse and driven with the keyboard or a pad.
// InterfaceDemo is the scene's little controller: it shows which button was clicked and the slider's
// value.
#include <string>

#include "platform/scene/Component.h"

namespace eng {
class Engine;
class Slider;
class Text;
class TypeRegistry;
}  // namespace eng

namespace tolvar {

void RegisterDemoTypes(eng::TypeRegistry& registry);

class InterfaceDemo : public eng::Component {
 public:
  void OnButton(const eng::MessageArg& arg);
  void OnVolume(const eng::MessageArg& arg);
  int clicks() const { return clicks_; }

 protected:
  void Start() override;

 private:
  friend void RegisterDemoTypes(eng::TypeRegistry&);
  eng::Handle<eng::Text> status_;
  eng::Handle<eng::Text> volumeLabel_;
  eng::Handle<eng::Slider> slider_;
  int clicks_ = 0;
};

// Switches the interface on and asks for the demo scene (it loads at the end of the frame).
void LoadInterfaceDemo(eng::Engine& engine);

}  // namespace tolvar
