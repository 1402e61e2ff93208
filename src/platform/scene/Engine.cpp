// The engine's construction and shutdown, and which engine is the current one.
#include "platform/scene/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/scene/RoutineEntry.h"

namespace eng {

namespace {
// Engines alive, in the order they were made.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}
}  // namespace

Engine::Engine(Options options) : options_(std::move(options)) {
  LiveEngines().push_back(this);
  Random::Seed(options_.seed);
  time_.startSteady_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  preferences_ = options_.dataFolder.empty() ? std::make_unique<PreferenceStore>()
                                             : std::make_unique<PreferenceStore>(options_.dataFolder);
  resources_ = std::make_unique<Resources>(*this, options_.assets);
  scenes_ = std::make_unique<SceneManager>(*this);
  for (auto& list : phaseLists_) list.reserve(1024);
}

Engine::~Engine() {
  // Everything still alive gets its OnDisable and OnDestroy, then systems go in reverse order.
  for (auto& r : routines_) {
    if (!r->finished && r->root) r->root.destroy();
  }
  routines_.clear();
  std::vector<GameObject*> tops;
  for (auto& o : objects_) {
    if (!o->transform_.parent_) tops.push_back(o.get());
  }
  for (GameObject* go : tops) Destroy(*go);
  FlushDestroyed();
  objects_.clear();
  byName_.clear();
  byTag_.clear();
  typeBuckets_.clear();
  scenes_->activeScene().loaded_ = false;
  SceneUnloaded().Emit(*this, scenes_->activeScene());
  while (!systems_.empty()) {
    // Out of the list first, so that a system going away can still ask for the others.
    std::unique_ptr<EngineSystem> last = std::move(systems_.back().second);
    systems_.pop_back();
    last.reset();
  }
  preferences_->Flush();
  std::erase(LiveEngines(), this);
}

Engine* Engine::Current() {
  auto& engines = LiveEngines();
  return engines.empty() ? nullptr : engines.back();
}

Event<Engine&, const Scene&>& Engine::SceneUnloaded() {
  static Event<Engine&, const Scene&> event("the scene unload");
  return event;
}

}  // namespace eng
