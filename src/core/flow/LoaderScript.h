#pragma once
// The loading scene's component. On its first frame it loads the game scene at once, or, when the
// globals ask for the preloader, shows the loading panel (child "PreloaderPanel" with "LoadingBar/Fill",
// "LoadingBar/Text", "FadeIn" and "FadeOut") and runs the loading sequence one step per frame. Behind
// the panel the game scene is built a step per frame; the bar's fill, scaled along x, shows the share
// of that work done, and the panel stays at least minimumShowTime. The panel then stays over the game
// scene (its object kept alive across the switch) while the level's navigation mesh is loaded or
// built, the last part of the bar, and goes once the mesh is in. Buttons below the object report
// their names; "BrandingButton" opens the branding link.
#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace eng {
class GameObject;
class SceneLoadOperation;
class Text;
}  // namespace eng

namespace tolvar {

class LoaderScript : public eng::Component {
 public:
  // The part of the bar for building the game scene's objects; the rest is the navigation mesh.
  static constexpr float kGameSceneShare = 0.8f;
  // For runs whose frames do not follow the clock (headless): the game scene waits for its navigation
  // mesh in one frame instead of playing on while it is built, so the same input plays the same game
  // however fast the machine builds the mesh.
  static inline bool meshInOneFrame = false;

  eng::Handle<eng::GameObject> preloaderPanel;
  eng::Handle<eng::GameObject> loadingBarFillTransform;
  eng::Handle<eng::Text> loadingBarText;
  // Share of the game scene built, 0 to 1; it never goes back.
  float loadingProgress = 0.0f;
  // Real seconds the panel waits at least for the game scene, so that it can be seen when the scene
  // is built at once (set by the scene; 0 waits only for the scene).
  float minimumShowTime = 0.0f;

  // Opens an outside link; a text without "." is a localization key whose text is the link.
  void OpenURL(std::string url);
  // A button below the object was clicked.
  void OnButton(const std::string& buttonName);

 protected:
  void OnCreate() override;
  void Start() override;

 private:
  eng::Routine LoadLevelSequence();
  eng::Routine WaitForGameScene();
  eng::Routine WaitForLevelNavigation();
  static float BuiltShare(const eng::SceneLoadOperation& load);
  // Switches to the game scene built meanwhile (or loads it now when that load failed).
  void ShowGameScene();
  void SetFill(float progress);
  void SetBarText(const char* key);
  void ShowChild(const char* name, bool shown);
  void WireButtons();
  bool guardPassed_ = false;
  std::shared_ptr<eng::SceneLoadOperation> gameSceneLoad_;
};

}  // namespace tolvar
