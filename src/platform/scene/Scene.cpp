/*
 * Keeps the list of scene names and swaps the active scene. A load request only fills the single
 * pending slot; ProcessPending later advances it. A plain load is read, swapped in and built
 * within one such call, while an asynchronous one does one piece of work per call and reports
 * through its shared operation. Errors before the swap leave the old scene in place, and errors
 * after it are logged over whatever was built.
 */
#include "platform/scene/Scene.h"

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ObjectFile.h"

namespace eng {

// `op` and `build` stay null for a plain load, which is how ProcessPending tells the two kinds
// apart. `file` must outlive the build because Replace reads the settings sections from it
// afterwards.
struct SceneManager::Pending {
  std::string name;
  std::shared_ptr<SceneLoadOperation> op;
  bool parsed = false;
  nlohmann::json file;
  std::string fileName;
  std::unique_ptr<StepwiseObjectBuild> build;  // asynchronous loads build a step per frame
};

namespace {

// An asynchronous load stops here until its scene may be activated.
constexpr float kReadyProgress = 0.9f;

}  // namespace

// Starts with a nameless, empty scene that counts as loaded, so `active_` is never null. Replace
// renames this same object, so references from activeScene() stay valid across loads.
SceneManager::SceneManager(Engine& engine) : engine_(engine), active_(std::make_unique<Scene>()) {
  active_->name_ = "";
  active_->loaded_ = true;
}

// Defined here because destroying `pending_` needs the complete Pending type.
SceneManager::~SceneManager() = default;

void SceneManager::LoadBuildList() {
  auto file = engine_.resources().Find("Scenes/BuildList", ResourceKind::Json);
  if (!file) return;
  nlohmann::json list = ReadJsonFile(file->string());
  if (!list.is_array()) throw ObjectFileError(file->string() + ": expected a list of scene names");
  build_.clear();
  for (auto& e : list) {
    if (!e.is_string()) throw ObjectFileError(file->string() + ": expected a list of scene names");
    build_.push_back(e.get<std::string>());
  }
}

void SceneManager::RegisterScene(std::string name, int buildIndex) {
  if (buildIndex < 0) return;
  // Growing the list leaves empty names in the gap: index 3 on an empty list gives four entries,
  // and SceneNameOf reports 0 to 2 as none.
  if (static_cast<size_t>(buildIndex) >= build_.size()) build_.resize(static_cast<size_t>(buildIndex) + 1);
  build_[static_cast<size_t>(buildIndex)] = std::move(name);
}

std::optional<std::string> SceneManager::SceneNameOf(int buildIndex) const {
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= build_.size() ||
      build_[static_cast<size_t>(buildIndex)].empty()) {
    return std::nullopt;
  }
  return build_[static_cast<size_t>(buildIndex)];
}

int SceneManager::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < build_.size(); ++i) {
    if (build_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool SceneManager::CanStreamedLevelBeLoaded(std::string_view name) const {
  return BuildIndexOf(name) >= 0 && engine_.resources().Exists("Scenes/" + std::string(name), ResourceKind::Scene);
}

bool SceneManager::CanStreamedLevelBeLoaded(int buildIndex) const {
  auto name = SceneNameOf(buildIndex);
  return name && CanStreamedLevelBeLoaded(*name);
}

void SceneManager::Request(std::string name, std::shared_ptr<SceneLoadOperation> op) {
  if (!CanStreamedLevelBeLoaded(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build list or its file is missing");
    // Marked done at once, so code waiting for isDone() is released; progress stays 0.
    if (op) op->done_ = true;
    return;
  }
  // The newest valid request wins. A rejected one has already returned, leaving an earlier pending
  // load untouched.
  DropPending();
  pending_ = std::make_unique<Pending>();
  pending_->name = std::move(name);
  pending_->op = std::move(op);
}

void SceneManager::LoadScene(std::string_view name) { Request(std::string(name), nullptr); }

void SceneManager::LoadScene(int buildIndex) {
  auto name = SceneNameOf(buildIndex);
  if (!name) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: not in the build list");
    return;
  }
  LoadScene(*name);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<SceneLoadOperation>();
  Request(std::string(name), op);
  return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto name = SceneNameOf(buildIndex);
  auto op = std::make_shared<SceneLoadOperation>();
  if (!name) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: not in the build list");
    op->done_ = true;
    return op;
  }
  Request(*name, op);
  return op;
}

void SceneManager::RegisterSettingsHandler(std::string section, SettingsHandler handler) {
  settingsHandlers_.emplace_back(std::move(section), std::move(handler));
}

void SceneManager::DropPending() {
  if (pending_ && pending_->build) pending_->build->Abandon();
  if (pending_ && pending_->op) pending_->op->done_ = true;
  pending_.reset();
}

void SceneManager::ProcessPending() {
  if (!pending_) return;
  Pending& p = *pending_;
  bool worked = false;
  try {
    if (!p.parsed) {
      auto file = engine_.resources().Find("Scenes/" + p.name, ResourceKind::Scene);
      p.fileName = file ? file->string() : p.name;
      p.file = ReadJsonFile(p.fileName);
      p.parsed = true;
      worked = true;
      if (p.op) {
        ObjectFileOptions options;
        options.fileName = p.fileName;
        p.build = std::make_unique<StepwiseObjectBuild>(engine_, p.file, options);
      }
    } else if (p.build && !p.build->built()) {
      p.build->Step();
      worked = true;
    }
  } catch (const std::exception& e) {
    // The scene shown now stays; the failed load is over.
    Log::Error(e.what());
    // This frees what `p` refers to, so nothing may use `p` afterwards.
    DropPending();
    return;
  }
  // With 2 of 4 steps done this gives (1 + 2) / (1 + 4) = 0.6, shown as 0.9 * 0.6 = 0.54.
  if (p.build) {
    // Reading the file counts as one step.
    const float done = static_cast<float>(1 + p.build->stepsDone()) / static_cast<float>(1 + p.build->stepCount());
    p.op->progress_ = kReadyProgress * done;
    // One step per frame, so that every frame can show how far the load has come.
    if (worked) return;
    // Only reached in a call that did no work, so the swap comes at the earliest one call after
    // the last step.
    if (!p.op->allowSceneActivation) return;
  }
  // Emptied before Replace runs, because handlers called there may request another scene. That
  // request then fills a free slot instead of destroying the data in use here.
  auto owned = std::move(pending_);
  Replace(owned->name, owned->file, owned->fileName, owned->build.get());
  if (owned->op) {
    owned->op->progress_ = 1.0f;
    owned->op->done_ = true;
  }
}

void SceneManager::Replace(const std::string& name, const nlohmann::json& file, const std::string& fileName,
                           StepwiseObjectBuild* built) {
  // The old scene's objects go first (with their callbacks); kept-alive objects stay.
  // OnDestroy handlers may make new roots meanwhile: they belong to the old scene and go with it.
  for (int pass = 0; !active_->roots_.empty(); ++pass) {
    // Passes 0 to 15 destroy; roots still left then remain in `roots_`, which the new scene takes
    // over.
    if (pass == 16) {
      Log::Error("Scene '" + active_->name_ + "' keeps making objects while it is unloaded; they join '" + name + "'");
      break;
    }
    // A copy, since destroying objects can change `roots_` during the loop.
    std::vector<GameObject*> old = active_->roots_;
    for (GameObject* go : old) engine_.Destroy(*go);
    engine_.FlushDestroyed();
  }
  active_->loaded_ = false;
  // Listeners still see the old name and build index, with isLoaded() already false.
  Engine::SceneUnloaded().Emit(engine_, *active_);
  active_->name_ = name;
  active_->buildIndex_ = BuildIndexOf(name);
  active_->loaded_ = true;
  ObjectFileOptions options;
  options.fileName = fileName;
  // The old scene is gone by now, so a failure cannot be undone. It is logged, the remaining
  // settings handlers are skipped, and the systems are still told of the new scene.
  try {
    if (built) {
      built->Finish();
    } else {
      BuildObjects(engine_, file, options);
    }
    for (auto& [section, handler] : settingsHandlers_) {
      if (file.contains(section)) handler(engine_, file[section]);
    }
  } catch (const std::exception& e) {
    Log::Error(e.what());
  }
  for (auto& [type, system] : engine_.systems_) system->SceneLoaded(engine_);
}

}  // namespace eng
