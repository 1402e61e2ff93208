// Copies of objects and templates (Instantiate), with references inside the copy pointed at the copies.
#include "platform/scene/Engine.h"

#include <unordered_map>
#include <unordered_set>

namespace eng {

GameObject& Engine::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  // Placed while still inactive, so that OnCreate and OnEnable already see where it stands.
  GameObject& go = CloneInactive(original, parent);
  go.transform_.SetPositionAndRotation(position, rotation);
  go.activeSelf_ = go.templateActive_;  // the original's own flag, as CloneInactive worked it out
  RefreshActivity(go);
  return go;
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  GameObject& root = CloneInactive(original, parent);
  if (!parent || worldPositionStays) {
    root.transform_.SetPositionAndRotation(original.transform_.position(), original.transform_.rotation());
  }
  root.activeSelf_ =
      original.isTemplate_ && !original.transform_.parent_ ? original.templateActive_ : original.activeSelf_;
  RefreshActivity(root);
  return root;
}

GameObject& Engine::CloneInactive(const GameObject& original, Transform* parent) {
  std::unordered_map<const Object*, Object*> map;
  std::vector<std::pair<const Component*, Component*>> pairs;

  struct Cloner {
    Engine& engine;
    std::unordered_map<const Object*, Object*>& map;
    std::vector<std::pair<const Component*, Component*>>& pairs;
    std::unordered_set<const GameObject*> copies;
    GameObject& Clone(const GameObject& src, Transform* parent, bool root) {
      GameObject& go = engine.NewObject(src.name_, parent, false);
      copies.insert(&go);
      if (root) {
        go.activeSelf_ = false;
        engine.RefreshActivity(go);
      } else {
        go.activeSelf_ = src.activeSelf_;
      }
      engine.Retag(go, src.tag_);
      go.layer_ = src.layer_;
      go.transform_.localPosition_ = src.transform_.localPosition_;
      go.transform_.localRotation_ = src.transform_.localRotation_;
      go.transform_.localScale_ = src.transform_.localScale_;
      go.transform_.MarkDirty();
      map[&src] = &go;
      for (auto& c : src.components_) {
        if (c->destroyed_) continue;
        const ClassInfo& info = *c->info_;
        Component& copy = go.Attach(info.createComponent(), info);
        copy.enabled_ = c->enabled_;
        info.CopyFields(info.fromComponent(c.get()), info.fromComponent(&copy));
        map[c.get()] = &copy;
        pairs.emplace_back(c.get(), &copy);
      }
      // A copy placed inside the original's own tree is not part of what is copied.
      std::vector<Transform*> children = src.transform_.children_;
      for (Transform* child : children) {
        if (!child->owner_->destroyed_ && !copies.count(child->owner_)) Clone(*child->owner_, &go.transform_, false);
      }
      return go;
    }
  } cloner{*this, map, pairs, {}};

  GameObject& root = cloner.Clone(original, parent, true);
  // References into the copied tree now point at the copies.
  auto remap = [&](Object* target) -> Object* {
    auto it = map.find(target);
    return it == map.end() ? target : it->second;
  };
  for (auto& [src, copy] : pairs) copy->info_->RemapReferences(copy->info_->fromComponent(copy), remap);
  for (auto& [src, copy] : pairs) {
    Component* c = copy;
    const Component& from = *src;
    Guarded(c, "OnCloned", [&] { c->OnCloned(from); });
  }
  root.templateActive_ =
      original.isTemplate_ && !original.transform_.parent_ ? original.templateActive_ : original.activeSelf_;
  return root;
}

}  // namespace eng
