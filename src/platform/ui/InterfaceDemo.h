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

class InterfaceDemo : public Component {
 public:
  void OnButton(const MessageArg& arg);
  void OnVolume(const MessageArg& arg);
  int clicks() const { return clicks_; }

 protected:
  void Start() override;

 private:
  friend void RegisterInterfaceDemo();
  Handle<Text> status_;
  Handle<Text> volumeLabel_;
  Handle<Slider> slider_;
  int clicks_ = 0;
};

// Part of RegisterInterfaceTypes, so that the demo scene loads wherever the interface is switched on.
void RegisterInterfaceDemo();
// Switches the interface on and asks for the demo scene (it loads at the end of the frame).
void LoadInterfaceDemo(Engine& engine);

}  // namespace eng
