#pragma once
// The touch-controls demo (`tolvar --demo touch`): the scene "TouchDemo" with a move stick on the
// left, a look track over the right half and action buttons, driven by fingers on a touch screen or
// by the mouse on the desktop. TouchDemo is its controller: it shows what the input layer reads.
#include <string>

#include "platform/scene/Component.h"

namespace eng {
class Engine;
class Text;
class TypeRegistry;
}  // namespace eng

namespace tolvar {

void RegisterDemoTypes(eng::TypeRegistry& registry);

class TouchDemo : public eng::Component {
 public:
  // The button the demo's stick taps on a double tap.
  static constexpr const char* kDoubleTapButton = "StickDoubleTap";
  int doubleTaps() const { return doubleTaps_; }
  const std::string& statusText() const { return shown_; }

 protected:
  void Update() override;

 private:
  friend void RegisterDemoTypes(eng::TypeRegistry&);
  eng::Handle<eng::Text> status_;
  int doubleTaps_ = 0;
  int jumps_ = 0;
  std::string shown_;
};

// Switches the interface on, registers the touch controls and asks for the demo scene (it loads at
// the end of the frame). The engine needs an input system for the controls to drive.
void LoadTouchDemo(eng::Engine& engine);

}  // namespace tolvar
