// Finding objects by name or path, by tag and by component type. Every live object that is not a
// template is indexed by its name and its tag, every live component of such an object by its class;
// a look-up then filters the few entries of its key exactly as a search through every object would,
// and orders them the same way: names in hierarchy order (roots of the active scene, then kept-alive
// roots, each tree depth first in sibling order), tags and types in the engine's storage order.
#include <algorithm>
#include <array>
#include <unordered_set>

#include "platform/scene/Engine.h"

namespace eng {

namespace {

GameObject& RootOf(GameObject& go) { return go.transform().root().gameObject(); }

}  // namespace

// ---- keeping the indexes --------------------------------------------------------------------------

void Engine::AddToIndex(ObjectIndex& index, const std::string& key, GameObject& go, IndexSlot slot) {
  auto& bucket = index[key];
  // The object remembers its place in the bucket, so that removal needs no search.
  go.*slot = static_cast<uint32_t>(bucket.size());
  bucket.push_back(&go);
}

void Engine::RemoveFromIndex(ObjectIndex& index, const std::string& key, GameObject& go, IndexSlot slot) {
  auto it = index.find(key);
  if (it == index.end()) return;
  auto& bucket = it->second;
  uint32_t at = go.*slot;
  // Guards against a slot that no longer points at this object; removing by it would drop another
  // one.
  if (at >= bucket.size() || bucket[at] != &go) return;
  // The last entry fills the gap: removing A from [A, B, C] leaves [C, B] with C's slot set to 0.
  // Bucket order therefore means nothing, and look-ups must order their results themselves.
  bucket[at] = bucket.back();
  bucket[at]->*slot = at;
  bucket.pop_back();
  if (bucket.empty()) index.erase(it);
}

void Engine::IndexObject(GameObject& go) {
  // The flag keeps an object from being entered twice, which would leave one entry without a
  // matching slot.
  if (go.indexed_ || go.isTemplate_ || go.destroyed_) return;
  go.indexed_ = true;
  AddToIndex(byName_, go.name_, go, &GameObject::nameSlot_);
  AddToIndex(byTag_, go.tag_, go, &GameObject::tagSlot_);
}

void Engine::UnindexObject(GameObject& go) {
  if (!go.indexed_) return;
  go.indexed_ = false;
  // The name must still be the one the object was entered under, since it is the key to the
  // bucket.
  RemoveFromIndex(byName_, go.name_, go, &GameObject::nameSlot_);
  RemoveFromIndex(byTag_, go.tag_, go, &GameObject::tagSlot_);
}

void Engine::Rename(GameObject& go, std::string name) {
  // Taken out under the old name before it changes; afterwards the old bucket could not be found.
  // An object that is not indexed just gets the new string.
  if (go.indexed_) RemoveFromIndex(byName_, go.name_, go, &GameObject::nameSlot_);
  go.name_ = std::move(name);
  if (go.indexed_) AddToIndex(byName_, go.name_, go, &GameObject::nameSlot_);
}

void Engine::Retag(GameObject& go, std::string tag) {
  if (go.indexed_) RemoveFromIndex(byTag_, go.tag_, go, &GameObject::tagSlot_);
  go.tag_ = std::move(tag);
  if (go.indexed_) AddToIndex(byTag_, go.tag_, go, &GameObject::tagSlot_);
}

void Engine::IndexComponent(Component& c) {
  // A typeBucket_ of 0 or more means already indexed; -1 means not.
  if (c.typeBucket_ >= 0 || c.destroyed_ || c.owner_->isTemplate_ || c.owner_->destroyed_) return;
  // Buckets are numbered in the order classes first appear. A class keeps its number even when its
  // bucket runs empty, because typeMatches_ stores its answers by that number.
  auto [it, added] = bucketOfClass_.try_emplace(c.info_, static_cast<int32_t>(typeBuckets_.size()));
  if (added) typeBuckets_.emplace_back();
  c.typeBucket_ = it->second;
  auto& bucket = typeBuckets_[static_cast<size_t>(c.typeBucket_)];
  c.typeSlot_ = static_cast<uint32_t>(bucket.size());
  bucket.push_back(&c);
}

void Engine::UnindexComponent(Component& c) {
  if (c.typeBucket_ < 0) return;
  auto& bucket = typeBuckets_[static_cast<size_t>(c.typeBucket_)];
  // Cleared at once, so the second call, which comes from UnregisterComponent after MarkDestroyed,
  // returns at the first test.
  c.typeBucket_ = -1;
  if (c.typeSlot_ >= bucket.size() || bucket[c.typeSlot_] != &c) return;
  // Filled from the end as in RemoveFromIndex, so the moved component needs its new slot.
  bucket[c.typeSlot_] = bucket.back();
  bucket[c.typeSlot_]->typeSlot_ = c.typeSlot_;
  bucket.pop_back();
}

// ---- by name ----------------------------------------------------------------------------------------

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out = scenes_->activeScene().roots_;
  out.insert(out.end(), keptAlive_.begin(), keptAlive_.end());
  return out;
}

// Gives the lists themselves where RootObjects makes a copy. The order matters: the active scene
// comes before the kept-alive roots.
std::array<const std::vector<GameObject*>*, 2> Engine::RootLists() const {
  return {&scenes_->activeScene().roots_, &keptAlive_};
}

bool Engine::ReachedFromRoots(const GameObject& go) const {
  // A search down from the roots stops at inactive and destroyed objects.
  const GameObject* node = &go;
  for (;;) {
    if (!node->activeInHierarchy_ || node->destroyed_) return false;
    const Transform* parent = node->transform_.parent_;
    if (!parent) break;
    node = parent->owner_;
  }
  // Kept-alive roots have no scene, so they are accepted by their flag. A root of any scene but
  // the active one is not found.
  return node->keepAlive_ || node->scene_ == &scenes_->activeScene();
}

// Compares the two paths from the root down to where they part. For R/X/Y and R/Z the shared part
// is R, and whichever of X and Z comes first among R's children decides.
bool Engine::ComesFirstInTree(const GameObject& a, const GameObject& b) {
  std::vector<const Transform*> pathA, pathB;  // root first
  for (const Transform* t = &a.transform_; t; t = t->parent_) pathA.push_back(t);
  for (const Transform* t = &b.transform_; t; t = t->parent_) pathB.push_back(t);
  std::reverse(pathA.begin(), pathA.end());
  std::reverse(pathB.begin(), pathB.end());
  size_t i = 0;
  while (i < pathA.size() && i < pathB.size() && pathA[i] == pathB[i]) ++i;
  if (i == 0) return false;             // different trees
  if (i == pathA.size()) return true;   // a is an ancestor of b
  if (i == pathB.size()) return false;  // b is an ancestor of a
  for (const Transform* child : pathA[i - 1]->children_) {
    if (child == pathA[i]) return true;
    if (child == pathB[i]) return false;
  }
  return false;
}

// The list must not be empty, as its first entry is read at once. The result is null when the
// objects lie in several trees and none of their roots is in the root lists.
GameObject* Engine::FirstInHierarchyOrder(const std::vector<GameObject*>& found) const {
  // The first tree that holds any of them, then the first of them in that tree.
  GameObject* firstRoot = &RootOf(*found.front());
  bool oneTree = std::all_of(found.begin(), found.end(), [&](GameObject* go) { return &RootOf(*go) == firstRoot; });
  if (!oneTree) {
    std::unordered_set<const GameObject*> roots;
    for (GameObject* go : found) roots.insert(&RootOf(*go));
    firstRoot = nullptr;
    // Only needed with several trees: the first listed root that holds a match wins, whatever the
    // depth of that match.
    for (const std::vector<GameObject*>* list : RootLists()) {
      for (GameObject* root : *list) {
        if (!firstRoot && roots.count(root)) firstRoot = root;
      }
    }
    if (!firstRoot) return nullptr;
  }
  GameObject* best = nullptr;
  for (GameObject* go : found) {
    if (&RootOf(*go) == firstRoot && (!best || ComesFirstInTree(*go, *best))) best = go;
  }
  return best;
}

GameObject* Engine::FindByPath(std::string_view path) const {
  // A leading slash changes nothing: "/A/B/C" and "A/B/C" both look for a root A and then "B/C"
  // below it.
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  auto it = byName_.find(first);
  if (it == byName_.end()) return nullptr;
  auto resolve = [&](GameObject* root) -> GameObject* {
    GameObject* found = root;
    if (slash != std::string_view::npos) {
      Transform* t = root->transform_.Find(path.substr(slash + 1));
      found = t ? t->owner_ : nullptr;
    }
    // Testing the end of the path is enough, because an object is active in the hierarchy only if
    // its parents are.
    return found && found->activeInHierarchy_ ? found : nullptr;
  };
  std::vector<GameObject*> roots;
  for (GameObject* go : it->second) {
    // The bucket also holds nested objects of that name, which cannot start a path.
    if (!go->transform_.parent_ && (go->keepAlive_ || go->scene_ == &scenes_->activeScene())) roots.push_back(go);
  }
  // A single candidate needs no ordering, so the root lists are not walked.
  if (roots.size() == 1) return resolve(roots.front());
  if (roots.empty()) return nullptr;
  // Several roots of that name: tried in root order.
  std::unordered_set<const GameObject*> named(roots.begin(), roots.end());
  for (const std::vector<GameObject*>* list : RootLists()) {
    for (GameObject* root : *list) {
      if (!named.count(root)) continue;
      // With two roots named A, "A/B" falls through to the second when the first has no active B.
      if (GameObject* found = resolve(root)) return found;
    }
  }
  return nullptr;
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
  // Any slash makes it a path that starts at a root; a plain name may match at any depth.
  if (nameOrPath.find('/') != std::string_view::npos) return FindByPath(nameOrPath);
  auto it = byName_.find(nameOrPath);
  if (it == byName_.end()) return nullptr;
  GameObject* only = nullptr;
  std::vector<GameObject*> found;
  for (GameObject* go : it->second) {
    if (!ReachedFromRoots(*go)) continue;
    if (!only) {
      only = go;
    } else {
      // The vector is built only at the second match, starting with the one already held, so a
      // unique name costs no allocation here.
      if (found.empty()) found.push_back(only);
      found.push_back(go);
    }
  }
  return found.empty() ? only : FirstInHierarchyOrder(found);
}

// ---- by tag ---------------------------------------------------------------------------------------

GameObject* Engine::FindWithTag(std::string_view tag) const {
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return nullptr;
  GameObject* best = nullptr;
  for (GameObject* go : it->second) {
    // The lowest storage index wins, because removals shuffle the bucket. That is creation order
    // only until FreeObject moves an object into a gap.
    if (go->activeInHierarchy_ && (!best || go->storageIndex_ < best->storageIndex_)) best = go;
  }
  return best;
}

std::vector<GameObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return out;
  for (GameObject* go : it->second) {
    if (go->activeInHierarchy_) out.push_back(go);
  }
  // Sorted for the same reason, so that the first entry is the object FindWithTag would return.
  std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) { return a->storageIndex_ < b->storageIndex_; });
  return out;
}

// ---- by type --------------------------------------------------------------------------------------

std::vector<GameObject*> Engine::OwnersOfType(std::type_index type, bool (*isA)(const Component&), bool includeInactive,
                                              bool firstOnly) const {
  // Whether a class's components are of the type asked for, found out once per class from one of them.
  std::vector<int8_t>& matches = typeMatches_[type];
  // 0 stands for not yet asked, 1 for a match and -1 for none. Classes that got a bucket since the
  // last look-up for this type are added as 0.
  matches.resize(typeBuckets_.size(), 0);
  std::vector<GameObject*> owners;
  GameObject* best = nullptr;
  for (size_t b = 0; b < typeBuckets_.size(); ++b) {
    const auto& bucket = typeBuckets_[b];
    // One component can answer for its bucket, since they all share one ClassInfo. An empty bucket
    // stays at 0 and is asked again later.
    if (matches[b] == 0 && !bucket.empty()) matches[b] = isA(*bucket.front()) ? 1 : -1;
    if (matches[b] != 1) continue;
    for (Component* c : bucket) {
      GameObject* owner = c->owner_;
      if (!includeInactive && !owner->activeInHierarchy_) continue;
      // Keeping the lowest index while walking spares the single look-up the sort below.
      if (firstOnly) {
        if (!best || owner->storageIndex_ < best->storageIndex_) best = owner;
      } else {
        owners.push_back(owner);
      }
    }
  }
  if (firstOnly) {
    if (best) owners.push_back(best);
    return owners;
  }
  auto byStorage = [](GameObject* a, GameObject* b) { return a->storageIndex_ < b->storageIndex_; };
  std::sort(owners.begin(), owners.end(), byStorage);
  // An owner with two matching components is listed twice. Sorting has put the repeats side by
  // side, as unique needs: 5, 2, 5 becomes 2, 5, 5 and then 2, 5.
  owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
  return owners;
}

}  // namespace eng
