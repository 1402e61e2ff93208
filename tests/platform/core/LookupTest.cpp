// Look-ups by name, path, tag and type against a plain search through every object, over a long run of
// random changes: objects made, renamed, retagged, switched on and off, moved between parents and among
// siblings, kept alive, destroyed (at the end of the frame and at once) and scene unloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "TestComponents.h"

using namespace eng;
using namespace enginetest;

namespace {

class Marker : public Component {};
class FancyMarker : public Marker {};
class Plain : public Component {};

void RegisterLookupTypes() {
  RegisterTestTypes();
  auto& reg = TypeRegistry::Get();
  reg.RegisterComponent<Marker>("LookupMarker");
  reg.RegisterComponent<FancyMarker>("LookupFancyMarker", [](ClassBuilder<FancyMarker>& b) { b.Base<Marker>(); });
  reg.RegisterComponent<Plain>("LookupPlain");
}

// Every object of the engine's trees, destroyed and inactive ones included, depth first from the roots.
void Walk(GameObject& go, std::vector<GameObject*>& out) {
  out.push_back(&go);
  for (Transform* child : go.transform().children()) Walk(child->gameObject(), out);
}
std::vector<GameObject*> EveryObject(Engine& engine) {
  std::vector<GameObject*> out;
  for (GameObject* root : engine.RootObjects()) Walk(*root, out);
  return out;
}

// The plain search: depth first from the roots, not entering inactive or destroyed objects.
GameObject* SearchByName(GameObject& go, const std::string& name) {
  if (!go.activeInHierarchy() || go.destroyed()) return nullptr;
  if (go.name() == name) return &go;
  for (Transform* child : go.transform().children()) {
    if (GameObject* found = SearchByName(child->gameObject(), name)) return found;
  }
  return nullptr;
}
GameObject* SearchByName(Engine& engine, const std::string& name) {
  for (GameObject* root : engine.RootObjects()) {
    if (GameObject* found = SearchByName(*root, name)) return found;
  }
  return nullptr;
}
GameObject* SearchByPath(Engine& engine, const std::string& root, const std::string& child) {
  for (GameObject* r : engine.RootObjects()) {
    if (r->destroyed() || r->name() != root) continue;
    Transform* t = r->transform().Find(child);
    if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
  }
  return nullptr;
}

template <class T>
std::vector<uint64_t> Ids(const std::vector<T*>& list) {
  std::vector<uint64_t> ids;
  for (T* x : list) ids.push_back(x->instanceId());
  std::sort(ids.begin(), ids.end());
  return ids;
}

class Lookups : public ::testing::Test {
 protected:
  bool registered_ = (RegisterLookupTypes(), true);
  Engine engine{TestOptions()};

  // Every look-up the engine offers, against the plain search over everything.
  void ExpectLookupsMatchASearch(const std::string& step) {
    SCOPED_TRACE(step);
    std::vector<GameObject*> all = EveryObject(engine);
    for (const char* name : kNames) {
      EXPECT_EQ(engine.Find(name), SearchByName(engine, name)) << "name " << name;
      for (const char* child : kNames) {
        std::string path = std::string(name) + "/" + child;
        EXPECT_EQ(engine.Find(path), SearchByPath(engine, name, child)) << "path " << path;
      }
    }
    for (const char* tag : kTags) {
      std::vector<GameObject*> tagged;
      for (GameObject* go : all) {
        if (!go->destroyed() && go->activeInHierarchy() && go->CompareTag(tag)) tagged.push_back(go);
      }
      std::vector<GameObject*> found = engine.FindObjectsWithTag(tag);
      EXPECT_EQ(Ids(found), Ids(tagged)) << "tag " << tag;
      EXPECT_EQ(engine.FindWithTag(tag), found.empty() ? nullptr : found.front()) << "tag " << tag;
    }
    for (bool inactive : {false, true}) {
      std::vector<Marker*> markers;
      for (GameObject* go : all) {
        if (go->destroyed() || (!inactive && !go->activeInHierarchy())) continue;
        for (Marker* m : go->GetComponents<Marker>()) markers.push_back(m);
      }
      std::vector<Marker*> found = engine.FindObjectsOfType<Marker>(inactive);
      EXPECT_EQ(Ids(found), Ids(markers)) << "inactive " << inactive;
      EXPECT_EQ(engine.FindObjectOfType<Marker>(inactive), found.empty() ? nullptr : found.front());
      // Grouped by object, each object's components in its own order.
      std::vector<Marker*> regrouped;
      for (size_t i = 0; i < found.size(); i += found[i]->gameObject().GetComponents<Marker>().size()) {
        for (Marker* m : found[i]->gameObject().GetComponents<Marker>()) regrouped.push_back(m);
      }
      EXPECT_EQ(found, regrouped);
      auto fancy =
          std::count_if(markers.begin(), markers.end(), [](Marker* m) { return dynamic_cast<FancyMarker*>(m); });
      EXPECT_EQ(engine.FindObjectsOfType<FancyMarker>(inactive).size(), static_cast<size_t>(fancy));
    }
  }

  static constexpr const char* kNames[] = {"Unit", "Squad", "Leader", "Crate"};
  static constexpr const char* kTags[] = {"Untagged", "Enemy", "Player"};
};

}  // namespace

TEST_F(Lookups, IndexesAgreeWithASearchThroughEveryChange) {
  engine.scenes().LoadBuildList();
  std::mt19937 random(20261226);
  auto pick = [&](size_t n) { return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(random)); };
  auto anyName = [&] { return std::string(kNames[pick(std::size(kNames))]); };
  auto live = [&] {
    std::vector<GameObject*> out;
    for (GameObject* go : EveryObject(engine)) {
      if (!go->destroyed()) out.push_back(go);
    }
    return out;
  };
  const char* kSteps[] = {"create",     "create child",  "rename",   "retag",       "deactivate",   "activate",
                          "destroy",    "destroy now",   "reparent", "make root",   "move sibling", "keep alive",
                          "add marker", "remove marker", "copy",     "unload scene"};
  for (int step = 0; step < 700; ++step) {
    std::vector<GameObject*> objects = live();
    size_t kind = pick(std::size(kSteps));
    if (step % 150 == 149) kind = std::size(kSteps) - 1;  // a scene unload now and then
    if (objects.empty() && kind != std::size(kSteps) - 1) kind = 0;
    GameObject* target = objects.empty() ? nullptr : objects[pick(objects.size())];
    GameObject* other = objects.empty() ? nullptr : objects[pick(objects.size())];
    switch (kind) {
      case 0: engine.CreateObject(anyName()).AddComponent<Plain>(); break;
      case 1: {
        // Under any object, one that is being destroyed included: the new one goes with it.
        std::vector<GameObject*> every = EveryObject(engine);
        GameObject& go = engine.CreateObject(anyName(), &every[pick(every.size())]->transform());
        if (pick(3) == 0) go.AddComponent<FancyMarker>();
        break;
      }
      case 2: target->SetName(anyName()); break;
      case 3: target->SetTag(kTags[pick(std::size(kTags))]); break;
      case 4: target->SetActive(false); break;
      case 5: target->SetActive(true); break;
      case 6: engine.Destroy(*target); break;
      case 7: engine.DestroyImmediate(*target); break;
      case 8: target->transform().SetParent(&other->transform()); break;
      case 9: target->transform().SetParent(nullptr); break;
      case 10: target->transform().SetSiblingIndex(static_cast<int>(pick(4))); break;
      case 11: engine.KeepAlive(*target); break;
      case 12: target->AddComponent<Marker>(); break;
      case 13:
        if (Marker* m = target->GetComponent<Marker>()) engine.Destroy(*m);
        break;
      case 14: engine.Instantiate(*target); break;
      default: engine.scenes().LoadScene("First"); break;
    }
    ExpectLookupsMatchASearch(std::string(kSteps[kind]) + " at step " + std::to_string(step));
    if (step % 5 == 4) {
      engine.RunFrame(0.02);  // deferred destruction and scene loads happen here
      ExpectLookupsMatchASearch("after the frame of step " + std::to_string(step));
    }
    if (HasFailure()) break;
  }
}

TEST_F(Lookups, SeveralMatchesComeInHierarchyAndStorageOrder) {
  // Names: the active scene's roots in order, then kept-alive roots; each tree depth first.
  GameObject& kept = engine.CreateObject("Unit");
  engine.KeepAlive(kept);
  GameObject& first = engine.CreateObject("Squad");
  GameObject& second = engine.CreateObject("Squad");
  GameObject& deepInFirst =
      engine.CreateObject("Leader", &engine.CreateObject("Group", &first.transform()).transform());
  GameObject& inSecond = engine.CreateObject("Leader", &second.transform());
  GameObject& laterInFirst = engine.CreateObject("Leader", &first.transform());
  EXPECT_EQ(engine.Find("Leader"), &deepInFirst);
  deepInFirst.transform().parent()->SetAsLastSibling();  // "Group" now after the later one
  EXPECT_EQ(engine.Find("Leader"), &laterInFirst);
  laterInFirst.SetActive(false);
  EXPECT_EQ(engine.Find("Leader"), &deepInFirst);
  first.SetActive(false);
  EXPECT_EQ(engine.Find("Leader"), &inSecond);
  EXPECT_EQ(engine.Find("Squad"), &second);
  EXPECT_EQ(engine.Find("Squad/Leader"), &inSecond);
  engine.CreateObject("Unit");  // a scene root comes before a kept-alive one
  EXPECT_NE(engine.Find("Unit"), &kept);

  // Tags: storage order, which is creation order until an object is freed; the last one stored then
  // takes the freed place.
  std::vector<GameObject*> enemies;
  for (int i = 0; i < 4; ++i) {
    enemies.push_back(&engine.CreateObject("Enemy " + std::to_string(i)));
    enemies.back()->SetTag("Enemy");
  }
  EXPECT_EQ(engine.FindObjectsWithTag("Enemy"), enemies);
  engine.Destroy(*enemies[0]);
  engine.RunFrame(0.02);
  EXPECT_EQ(engine.FindObjectsWithTag("Enemy"), (std::vector<GameObject*>{enemies[3], enemies[1], enemies[2]}));
  EXPECT_EQ(engine.FindWithTag("Enemy"), enemies[3]);
}

TEST_F(Lookups, TemplatesAreNeverFound) {
  engine.scenes().LoadBuildList();
  GameObject* proto = engine.resources().LoadTemplate("Prefabs/Squad");
  ASSERT_NE(proto, nullptr);
  const std::string name = proto->name();
  proto->AddComponent<Marker>();
  EXPECT_EQ(engine.Find(name), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Marker>(true), nullptr);
  GameObject& copy = engine.Instantiate(*proto);
  EXPECT_EQ(engine.Find(name), &copy);
  EXPECT_EQ(engine.FindObjectOfType<Marker>(), copy.GetComponent<Marker>());
}
