#pragma once
// Moves its object sideways between fixed lanes with the Left and Right Arrow keys (and the hub's
// runner buttons through Scripts::characterSwipe). The lane's x is applied even when the index does
// not change, so a lane edited at run time takes effect on the next press.
#include <vector>

#include "platform/scene/Component.h"

namespace tolvar {

class CharacterSwipe : public eng::Component {
 public:
  std::vector<float> swapeAvalivableXPositions{-3.5f, 0.0f, 3.5f};
  int currentIndex = 1;

  void MoveLeft();
  void MoveRight();

 protected:
  void Start() override;
  void Update() override;

 private:
  void ApplyLane();
};

}  // namespace tolvar
