/*
 * Sets Data::scene to "Mission" before asking for the game scene by build number.
 */
#include "core/flow/CutSceneLoader.h"

#include "core/startup/Data.h"
#include "platform/scene/Engine.h"

namespace tolvar {

void CutSceneLoader::OnEnable() {
  Data::scene = "Mission";
  engine().scenes().LoadScene(kGameSceneBuildNumber);
}

}  // namespace tolvar
