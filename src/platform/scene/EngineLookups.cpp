// Finding objects by name or path and by tag.
#include "platform/scene/Engine.h"

namespace eng {

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out = scenes_->activeScene().roots_;
  out.insert(out.end(), keptAlive_.begin(), keptAlive_.end());
  return out;
}

GameObject* Engine::FindInTree(GameObject& go, std::string_view name) {
  if (!go.activeInHierarchy_ || go.destroyed_) return nullptr;
  if (go.name_ == name) return &go;
  for (Transform* t : go.transform_.children_) {
    if (GameObject* found = FindInTree(*t->owner_, name)) return found;
  }
  return nullptr;
}

GameObject* Engine::FindByPath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* root : RootObjects()) {
    if (root->destroyed_ || root->name_ != first) continue;
    GameObject* found = root;
    if (slash != std::string_view::npos) {
      Transform* t = root->transform_.Find(path.substr(slash + 1));
      found = t ? t->owner_ : nullptr;
    }
    if (found && found->activeInHierarchy_) return found;
  }
  return nullptr;
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) return FindByPath(nameOrPath);
  for (GameObject* root : RootObjects()) {
    if (GameObject* found = FindInTree(*root, nameOrPath)) return found;
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_) {
    if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_) {
    if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  }
  return out;
}

}  // namespace eng
