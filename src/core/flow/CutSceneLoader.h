#pragma once
// Sits disabled in a cut-scene's scene; enabling it at the end of the cut-scene goes back to the game
// scene, where the interface starts the chosen mission.
#include "platform/scene/Component.h"

namespace tolvar {

class CutSceneLoader : public eng::Component {
 public:
  static constexpr int kGameSceneBuildNumber = 3;

 protected:
  void OnEnable() override;
};

}  // namespace tolvar
