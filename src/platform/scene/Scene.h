#pragma once
// Scenes: registered by name and build number, loaded from scene files under "Scenes/". Loading a
// scene replaces the current one; objects kept alive stay.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class Engine;
class GameObject;
class StepwiseObjectBuild;

class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  // Root objects in sibling order (destroyed ones included until the end of the frame).
  const std::vector<GameObject*>& rootObjects() const { return roots_; }

 private:
  friend class Engine;
  friend class SceneManager;
  std::string name_;
  int buildIndex_ = -1;
  bool loaded_ = false;
  std::vector<GameObject*> roots_;
};

// Progress of a scene load started with LoadSceneAsync. The new scene is built a step per frame while
// the old one stays: the file is read, each template it names is loaded, each of its root objects is
// built. progress() grows with the steps done up to 0.9 (everything built), and is 1 once the new
// scene has replaced the old one. A load that fails, or that another load replaces, is done without
// reaching 1.
class SceneLoadOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // While false the load stops at 0.9 and the old scene stays.
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  float progress_ = 0.0f;
  bool done_ = false;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  // Reads the build list "Scenes/BuildList.json" (a list of scene names; the position is the build
  // number). Missing file: no scenes registered.
  void LoadBuildList();
  void RegisterScene(std::string name, int buildIndex);
  int sceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }
  std::optional<std::string> SceneNameOf(int buildIndex) const;
  int BuildIndexOf(std::string_view name) const;

  // Whether the scene is registered and its file is present.
  bool CanStreamedLevelBeLoaded(std::string_view name) const;
  bool CanStreamedLevelBeLoaded(int buildIndex) const;

  // Replaces the current scene at the end of this frame, and cancels a load in progress. Unknown
  // scenes are logged and ignored.
  void LoadScene(std::string_view name);
  void LoadScene(int buildIndex);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);

  Scene& activeScene() { return *active_; }
  const Scene& activeScene() const { return *active_; }

  // Top-level sections of a scene file other than "objects" go to the handler of their name
  // (render settings, for example), after the scene's objects are built.
  using SettingsHandler = std::function<void(Engine&, const nlohmann::json&)>;
  void RegisterSettingsHandler(std::string section, SettingsHandler handler);

 private:
  friend class Engine;
  struct Pending;
  void Request(std::string name, std::shared_ptr<SceneLoadOperation> op);
  // Called by the engine at the end of the frame.
  void ProcessPending();
  // Forgets the pending load, destroying what it has built so far.
  void DropPending();
  // `built`: the objects built step by step (none: build the file now).
  void Replace(const std::string& name, const nlohmann::json& file, const std::string& fileName,
               StepwiseObjectBuild* built);

  Engine& engine_;
  std::unique_ptr<Scene> active_;
  std::vector<std::string> build_;
  std::unique_ptr<Pending> pending_;
  std::vector<std::pair<std::string, SettingsHandler>> settingsHandlers_;
};

}  // namespace eng
