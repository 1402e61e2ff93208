#pragma once
// `tolvar --demo figure`: the hero's figure in rows, each copy held in one of its poses (standing,
// running forwards, backwards and sideways, jumping, falling, landing, flinching, holding and firing
// each weapon, the four deaths), so that the whole animation set can be looked at in one picture.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Animator;
class Engine;
}  // namespace eng

namespace tolvar {

class FigureDemo : public eng::Component {
 public:
  struct Shown {
    std::string pose;  // what the copy shows, e.g. "Run", "AK47Fire", "TolvarDeath2"
    eng::Handle<eng::Animator> animator;
  };
  const std::vector<Shown>& figures() const { return figures_; }
  // Places the copies; false when the hero's template cannot be loaded.
  bool Build();

 protected:
  void Update() override;

 private:
  void Hold(Shown& shown);
  std::vector<Shown> figures_;
  float clock_ = 0.0f;
  float lastReplay_ = 0.0f;
};

// Sets the demo up in an empty scene; false when the figure cannot be loaded.
bool StartFigureDemo(eng::Engine& engine);

}  // namespace tolvar
