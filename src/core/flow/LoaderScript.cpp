/*
 * Runs the loading scene: OnCreate finds the panel's parts and hides it, and Start either loads
 * the game scene directly or wires the buttons and starts LoadLevelSequence. That routine awaits
 * WaitForGameScene, switches scenes, then awaits WaitForLevelNavigation. Both waits feed
 * loadingProgress, which drives the bar.
 */
#include "core/flow/LoaderScript.h"

#include <algorithm>

#include "core/flow/FlowAudio.h"
#include "core/flow/FlowHooks.h"
#include "core/flow/StartUpGuard.h"
#include "core/localization/XLocalization.h"
#include "core/startup/Data.h"
#include "platform/base/Log.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace tolvar {

namespace {

constexpr int kGameSceneBuildNumber = 3;

// A null parent gives null, so lookups can be chained: without a panel, the bar's handles simply
// stay empty.
eng::GameObject* ChildOf(eng::GameObject* parent, std::string_view path) {
  if (!parent) return nullptr;
  eng::Transform* t = parent->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

}  // namespace

void LoaderScript::OnCreate() {
  if (!EnsureStartUpRan(*this, "LoaderScript")) return;
  guardPassed_ = true;
  eng::Log::Info("[LoaderScript] Created on '" + gameObject().name() + "'.");
  eng::GameObject* panel = ChildOf(&gameObject(), "PreloaderPanel");
  preloaderPanel = panel;
  loadingBarFillTransform = ChildOf(panel, "LoadingBar/Fill");
  if (eng::GameObject* text = ChildOf(panel, "LoadingBar/Text")) loadingBarText = text->GetComponent<eng::Text>();
  SetFill(0.0f);
  if (panel) panel->SetActive(false);
}

void LoaderScript::Start() {
  // When the start-up check failed, OnCreate left before finding the panel, so nothing may be run
  // here.
  if (!guardPassed_) return;
  eng::Log::Info("[LoaderScript] Start called");
  if (!Data::preloader) {
    engine().scenes().LoadScene("Game");
    return;
  }
  WireButtons();
  StartRoutine(LoadLevelSequence());
}

eng::Routine LoaderScript::LoadLevelSequence() {
  eng::Log::Info("[LoaderScript] LoadLevelSequence started");
  if (auto* panel = preloaderPanel.get()) panel->SetActive(true);
  ShowChild("FadeIn", true);
  SetBarText("LoadingText");
  co_await eng::EndOfFrame();

  ShowChild("FadeIn", false);
  co_await eng::EndOfFrame();

  eng::Log::Info("[LoaderScript] WaitForLevelStreamed....");
  co_await WaitForGameScene();

  eng::Log::Info("[LoaderScript] LoadLevel...");
  // The panel stays over the game scene until its navigation mesh is in.
  engine().KeepAlive(gameObject());
  // Called only after KeepAlive: the switch would otherwise take this object, and the routine
  // running on it, along with the old scene.
  ShowGameScene();
  co_await WaitForLevelNavigation();

  SetBarText("LoadingDoneText");
  // Without a navigation system or a pending mesh the bar still stands at 0.8, so it is filled
  // here explicitly.
  SetFill(1.0f);
  co_await eng::EndOfFrame();

  ShowChild("FadeOut", true);
  co_await eng::EndOfFrame();

  // Having been kept alive across the switch, the object has to remove itself.
  engine().Destroy(gameObject());
}

eng::Routine LoaderScript::WaitForLevelNavigation() {
  // The scene switch happens at the end of this frame; its navigation starts as its objects come alive.
  co_await eng::NextFrame();
  auto* nav = engine().GetSystem<eng::NavigationSystem>();
  if (meshInOneFrame && nav && nav->meshPending()) nav->FinishPendingMesh();
  while (nav && nav->meshPending()) {
    // Continues where the scene's share ended: a mesh half done gives 0.8 + 0.2 * 0.5 = 0.9. The
    // maximum keeps the bar from moving back.
    loadingProgress = std::max(loadingProgress, kGameSceneShare + (1.0f - kGameSceneShare) * nav->meshProgress());
    SetFill(loadingProgress);
    co_await eng::NextFrame();
  }
}

eng::Routine LoaderScript::WaitForGameScene() {
  const eng::Time& time = engine().time();
  // Unscaled time, so that a time scale of 0 cannot hold the panel up forever.
  const double shownSince = time.unscaledTime();
  for (;;) {
    // The game scene is built behind the panel, a step per frame; the bar shows the share done.
    if (!gameSceneLoad_ && engine().scenes().CanStreamedLevelBeLoaded(kGameSceneBuildNumber)) {
      // Asked for once; until the scene can be loaded, each frame tries again. Activation is held
      // back at once, so that the scene cannot replace the panel before ShowGameScene lets it.
      gameSceneLoad_ = engine().scenes().LoadSceneAsync(kGameSceneBuildNumber);
      gameSceneLoad_->allowSceneActivation = false;
    }
    const float built = gameSceneLoad_ ? BuiltShare(*gameSceneLoad_) : 0.0f;
    loadingProgress = std::max(loadingProgress, kGameSceneShare * built);
    SetFill(loadingProgress);
    const bool shownLongEnough = time.unscaledTime() - shownSince >= minimumShowTime;
    // Both conditions count: with a minimum of 2 seconds and a scene built after 0.5, the bar
    // rests at 0.8 until the 2 seconds are over.
    if (built >= 1.0f && shownLongEnough) co_return;
    eng::Log::Info("[LoaderScript] WaitingFor_CanStreamedLevelBeLoaded");
    co_await eng::NextFrame();
  }
}

float LoaderScript::BuiltShare(const eng::SceneLoadOperation& load) {
  // A load is ready to be shown at 0.9; one that is over (even failed) has nothing left to wait for.
  if (load.isDone()) return 1.0f;
  // A progress of 0.45 is half of the 0.9 reached, so 0.5 is returned and the bar shows 0.8 * 0.5
  // = 0.4.
  return std::clamp(load.progress() / 0.9f, 0.0f, 1.0f);
}

void LoaderScript::ShowGameScene() {
  // Since activation was held back, a load already done here did not end in a normal switch; the
  // scene is then loaded by name.
  if (gameSceneLoad_ && !gameSceneLoad_->isDone()) {
    gameSceneLoad_->allowSceneActivation = true;
  } else {
    engine().scenes().LoadScene("Game");
  }
}

void LoaderScript::SetFill(float progress) {
  if (auto* fill = loadingBarFillTransform.get()) fill->transform().SetLocalScale({progress, 1.0f, 1.0f});
}

void LoaderScript::SetBarText(const char* key) {
  if (auto* text = loadingBarText.get()) text->SetText(XLocalization::Get(key));
}

void LoaderScript::ShowChild(const char* name, bool shown) {
  if (eng::GameObject* child = ChildOf(preloaderPanel.get(), name)) child->SetActive(shown);
}

void LoaderScript::WireButtons() {
  // The listener holds a handle instead of the bare pointer, so a click arriving after this
  // component is gone does nothing.
  eng::Handle<LoaderScript> self(this);
  // The panel is still inactive at this point, as LoadLevelSequence shows it only later, hence the
  // true.
  for (eng::Button* button : gameObject().GetComponentsInChildren<eng::Button>(true)) {
    const std::string buttonName = button->name();
    button->onClick().AddListener([self, buttonName] {
      if (LoaderScript* loader = self.get()) loader->OnButton(buttonName);
    });
  }
}

void LoaderScript::OnButton(const std::string& buttonName) {
  if (buttonName == "BrandingButton") {
    OpenURL("BrandingURL");
    flow_audio::PlaySFX("Interface/Select");
  }
}

void LoaderScript::OpenURL(std::string url) {
  if (!Data::clickLinks) {
    eng::Log::Info("[LoaderScript] OpenURL called. Globals ClickLinks was false!");
    return;
  }
  // "BrandingURL" has no dot and is looked up as a key; a text with a dot is passed on unchanged.
  if (url.find('.') == std::string::npos) {
    const std::string key = url;
    url = XLocalization::Get(key);
    // A missing key comes back as itself: that is no link to open.
    if (url == key) {
      eng::Log::Warning("[LoaderScript] OpenURL: no link under the key " + key);
      return;
    }
  }
  // Logged only, never run: it shows what a browser page would do with the link.
  eng::Log::Info("[LoaderScript] OpenURL called,  evaluate: window.open('" + url + "', '_blank');");
  FlowHooks::Get().openUrl(url);
}

}  // namespace tolvar
