// Edge cases of the object model: destruction from inside callbacks, objects joining trees that are
// going away, cloning into the original's own tree, placement before the first hooks, scene unloads
// that spawn objects, and templates that include themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "TestComponents.h"
#include "platform/scene/ObjectFile.h"

using namespace eng;
using namespace enginetest;

namespace {

using Lines = std::vector<std::string>;

// Journals its hooks like Recorder and runs an optional action after each.
class Hooked : public Component {
 public:
  std::string label = "h";
  // The note goes into the journal before the action runs, so whatever the action causes is
  // journaled after the hook that caused it. An empty action is skipped.
  std::function<void(Hooked&)> onEnable, onDestroy, onPoke;
  void Poke() {
    if (onPoke) onPoke(*this);
  }

 protected:
  void Note(const char* hook) { Journal().push_back(label + "." + hook); }
  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override {
    Note("OnEnable");
    if (onEnable) onEnable(*this);
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override {
    Note("OnDestroy");
    if (onDestroy) onDestroy(*this);
  }
};

// Remembers where its object stood when its first hooks ran.
class PlaceProbe : public Component {
 public:
  static std::vector<Vector3>& Seen() {
    static std::vector<Vector3> seen;
    return seen;
  }

 protected:
  void OnCreate() override { Seen().push_back(transform().position()); }
  void OnEnable() override { Seen().push_back(transform().position()); }
};

// Has no end of its own: it adds one to the counter on each resume and stops only when whoever
// holds the routine drops it. The counter is reached by pointer and must outlive the routine.
Routine CountFrames(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame();
  }
}

class CoreEdgeCase : public ::testing::Test {
 protected:
  // Members are initialized in the order they are declared, so this line has to stay above engine:
  // the comma expression registers the types and empties the journal before the engine is built.
  bool registered_ = (Register(), true);
  Engine engine{TestOptions()};

  static void Register() {
    RegisterTestTypes();
    auto& reg = TypeRegistry::Get();
    reg.RegisterComponent<Hooked>("EdgeHooked",
                                  [](auto& b) { b.Field("label", &Hooked::label).Method("Poke", &Hooked::Poke); });
    reg.RegisterComponent<PlaceProbe>("EdgePlaceProbe");
    Journal().clear();
    PlaceProbe::Seen().clear();
  }

  // The label is set after AddComponent returns, so hooks that run inside that call are journaled
  // under the default label h. Tests that check lines by label look at the later hooks, OnDisable
  // and OnDestroy.
  Hooked& Add(GameObject& go, std::string label) {
    Hooked& h = go.AddComponent<Hooked>();
    h.label = std::move(label);
    return h;
  }

  static Lines Take() {
    Lines out = Journal();
    Journal().clear();
    return out;
  }
  static bool Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// ---- objects that join a tree after it was destroyed ------------------------------------------------

TEST_F(CoreEdgeCase, ObjectsJoiningADestroyedTreeAreDestroyedWithIt) {
  enum class Way { CreatedUnder, MovedUnder, CreatedInOnDestroy };
  for (Way way : {Way::CreatedUnder, Way::MovedUnder, Way::CreatedInOnDestroy}) {
    SCOPED_TRACE(static_cast<int>(way));
    Journal().clear();
    int ticks = 0;
    Handle<Hooked> late;
    auto makeLate = [&](Transform* parent) {
      GameObject& go = engine.CreateObject("Late", parent);
      Hooked& h = Add(go, "late");
      h.StartRoutine(CountFrames(&ticks));
      late = &h;
    };
    GameObject& doomed = engine.CreateObject("Doomed");
    Hooked& doomedHooks = Add(doomed, "doomed");
    engine.RunFrame(0.02);
    // Set for this way alone: the late object is then born while the frame is already destroying
    // its parent. The other two ways attach it between Destroy and the frame, while doomed is
    // still there to be a parent.
    if (way == Way::CreatedInOnDestroy) doomedHooks.onDestroy = [&](Hooked& h) { makeLate(&h.transform()); };
    engine.Destroy(doomed);
    if (way == Way::CreatedUnder) makeLate(&doomed.transform());
    if (way == Way::MovedUnder) {
      makeLate(nullptr);
      late->transform().SetParent(&doomed.transform());
    }
    engine.RunFrame(0.02);
    Lines lines = Take();
    EXPECT_TRUE(Has(lines, "late.OnDisable"));
    EXPECT_TRUE(Has(lines, "late.OnDestroy"));
    EXPECT_FALSE(late);
    // How often the routine ran before its removal is left open. The check takes the count as it
    // stands now, and two more frames must not raise it.
    int ticksAfterFree = ticks;
    engine.RunFrame(0.02);
    engine.RunFrame(0.02);
    EXPECT_EQ(ticks, ticksAfterFree) << "the routine outlived its component";
  }
}

// ---- DestroyImmediate from inside other objects' callbacks -------------------------------------------

TEST_F(CoreEdgeCase, OnDestroyMayDestroyChildrenImmediately) {
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "parent destroyed immediately" : "parent destroyed at the end of the frame");
    Journal().clear();
    GameObject& parent = engine.CreateObject("Parent");
    Hooked& p = Add(parent, "p");
    Add(engine.CreateObject("C1", &parent.transform()), "c1");
    Add(engine.CreateObject("C2", &parent.transform()), "c2");
    // The loop ends only because DestroyImmediate takes the child out of the parent before it
    // returns: the count goes 2, 1, 0, and index 0 is the next sibling each time.
    p.onDestroy = [&](Hooked& h) {
      Transform& t = h.transform();
      while (t.childCount() > 0) engine.DestroyImmediate(t.GetChild(0)->gameObject());
    };
    Take();
    size_t before = engine.objectCount();
    if (immediate) {
      engine.DestroyImmediate(parent);
    } else {
      engine.Destroy(parent);
      engine.RunFrame(0.02);
    }
    Lines lines = Take();
    std::erase_if(lines, [](const std::string& l) {
      return l.find("OnDisable") == std::string::npos && l.find("OnDestroy") == std::string::npos;
    });
    // p comes first, since its own OnDestroy is what removes the children. Each child shows one
    // pair of hooks, so the parent's teardown must not visit children that are already gone.
    EXPECT_EQ(lines,
              (Lines{"p.OnDisable", "p.OnDestroy", "c1.OnDisable", "c1.OnDestroy", "c2.OnDisable", "c2.OnDestroy"}));
    EXPECT_EQ(engine.objectCount(), before - 3);
  }
}

TEST_F(CoreEdgeCase, ChildCallbacksMayDestroyASiblingImmediately) {
  enum class Trigger { Activation, Broadcast };
  for (Trigger trigger : {Trigger::Activation, Trigger::Broadcast}) {
    SCOPED_TRACE(trigger == Trigger::Activation ? "activation" : "broadcast");
    GameObject& parent = engine.CreateObject("Parent");
    // Children under an inactive parent get no OnEnable yet, which leaves time to set the action
    // before SetActive(true) sets it off.
    if (trigger == Trigger::Activation) parent.SetActive(false);
    GameObject& first = engine.CreateObject("First", &parent.transform());
    GameObject& second = engine.CreateObject("Second", &parent.transform());
    Add(second, "second");
    Hooked& h = Add(first, "first");
    // The guard makes this act once: after the first call the parent has one child, and the
    // reference second no longer names a live object.
    auto killSibling = [&](Hooked&) {
      if (parent.transform().childCount() == 2) engine.DestroyImmediate(second);
    };
    if (trigger == Trigger::Activation) {
      h.onEnable = killSibling;
      parent.SetActive(true);
    } else {
      h.onPoke = killSibling;
      // First is reached before Second and removes it, so the message finds one receiver, not two,
      // and the walk over the children has to bear a list that shrinks under it.
      EXPECT_EQ(parent.BroadcastMessage("Poke"), 1);
    }
    EXPECT_EQ(parent.transform().childCount(), 1);
    EXPECT_TRUE(first.activeInHierarchy());
    engine.Destroy(parent);
    engine.RunFrame(0.02);
  }
}

// ---- cloning ------------------------------------------------------------------------------------------

TEST_F(CoreEdgeCase, InstantiateIntoTheOriginalsOwnTreeCopiesTheTreeAsItWas) {
  GameObject& original = engine.CreateObject("Original");
  GameObject& child = engine.CreateObject("Child", &original.transform());
  child.AddComponent<Settings>().target = &original;
  for (Transform* parent : {&original.transform(), &child.transform()}) {
    SCOPED_TRACE(parent->gameObject().name());
    size_t before = engine.objectCount();
    GameObject& copy = engine.Instantiate(original, parent);
    // The tree has two objects, so two are added. Were the copy attached before the walk over the
    // original ended, the walk could meet the copy itself and the number would grow.
    EXPECT_EQ(engine.objectCount(), before + 2);
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject& copiedChild = copy.transform().GetChild(0)->gameObject();
    EXPECT_EQ(copiedChild.transform().childCount(), 0);
    // The original's child points to its own root, which lies inside the copied tree, so the
    // copied child must point to the copy's root.
    EXPECT_EQ(copiedChild.GetComponent<Settings>()->target.get(), &copy);
    engine.Destroy(copy);
    engine.RunFrame(0.02);
  }
}

TEST_F(CoreEdgeCase, InstantiateAtAPlaceIsThereBeforeItsFirstHooks) {
  GameObject& original = engine.CreateObject("Original");
  original.AddComponent<PlaceProbe>();
  GameObject& holder = engine.CreateObject("Holder");
  // With the holder at (1, 2, 3), the world position (5, 0, -4) lies (4, -2, -7) away, which must
  // be turned back and halved to give the local position. A copy that took the world values as
  // local ones would stand elsewhere.
  holder.transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 90, 0));
  holder.transform().SetLocalScale({2, 2, 2});
  for (Transform* parent : {static_cast<Transform*>(nullptr), &holder.transform()}) {
    SCOPED_TRACE(parent ? "under a turned, scaled parent" : "at the root");
    PlaceProbe::Seen().clear();
    GameObject& copy = engine.Instantiate(original, Vector3{5, 0, -4}, Quaternion::Euler(0, 45, 0), parent);
    ASSERT_EQ(PlaceProbe::Seen().size(), 2u);  // OnCreate, OnEnable
    for (Vector3 seen : PlaceProbe::Seen()) EXPECT_LT(Vector3::Distance(seen, {5, 0, -4}), 1e-4f);
    EXPECT_LT(Vector3::Distance(copy.transform().position(), {5, 0, -4}), 1e-4f);
    EXPECT_EQ(copy.transform().parent(), parent);
  }
}

// ---- files on disk ------------------------------------------------------------------------------------

class CoreEdgeCaseFiles : public CoreEdgeCase {
 protected:
  std::filesystem::path root_ =
      std::filesystem::path(::testing::TempDir()) /
      ("tolvar_core_edge_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  void SetUp() override {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "Scenes");
    std::filesystem::create_directories(root_ / "Prefabs");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  // The stream is a temporary that closes at the end of the statement, so the text is written out
  // before an engine reads it. It creates no folders; SetUp has to have made them.
  void Write(const std::string& path, const std::string& text) { std::ofstream(root_ / path) << text; }
  Engine::Options Options() {
    Engine::Options o;
    o.assets = root_;
    return o;
  }
};

TEST_F(CoreEdgeCaseFiles, ObjectsMadeWhileTheOldSceneGoesDoNotLeakIntoTheNextOne) {
  Write("Scenes/BuildList.json", R"(["Old", "New"])");
  Write("Scenes/Old.json",
        R"({"objects": [{"name": "Spawner", "components": [{"type": "EdgeHooked", "label": "spawner"}]}]})");
  Write("Scenes/New.json", R"({"objects": [{"name": "Fresh"}]})");
  Engine files(Options());
  files.scenes().LoadBuildList();
  files.scenes().LoadScene("Old");
  files.RunFrame(0.02);
  Hooked* spawner = files.FindObjectOfType<Hooked>();
  ASSERT_NE(spawner, nullptr);
  Handle<GameObject> straggler;
  // Runs while Old is being taken down, so Straggler is created at a moment when the old scene is
  // going and the new one is not there yet.
  spawner->onDestroy = [&](Hooked&) {
    GameObject& go = files.CreateObject("Straggler");
    go.AddComponent<Hooked>().label = "straggler";
    straggler = &go;
  };
  files.scenes().LoadScene("New");
  files.RunFrame(0.02);
  EXPECT_EQ(files.scenes().activeScene().name(), "New");
  // Every live object is reachable from the roots of the new scene.
  for (Hooked* h : files.FindObjectsOfType<Hooked>(true)) {
    auto roots = files.RootObjects();
    // A search by type could turn up an object that hangs in no scene, so the root of every hit is
    // looked up among the engine's roots.
    EXPECT_NE(std::find(roots.begin(), roots.end(), &h->transform().root().gameObject()), roots.end()) << h->label;
  }
  EXPECT_FALSE(straggler) << "an object made while the old scene went was left outside every scene";
  EXPECT_NE(files.Find("Fresh"), nullptr);
}

TEST_F(CoreEdgeCaseFiles, ATemplateThatIncludesItselfIsAnErrorNamingTheFile) {
  // Two kinds of loop: Loop names itself, while Ping reaches itself only through Pong, so
  // comparing a file with its direct parent would not be enough.
  Write("Prefabs/Loop.json", R"({"objects": [{"name": "Loop", "children": [{"template": "Prefabs/Loop"}]}]})");
  Write("Prefabs/Ping.json", R"({"objects": [{"name": "Ping", "children": [{"template": "Prefabs/Pong"}]}]})");
  Write("Prefabs/Pong.json", R"({"objects": [{"name": "Pong", "children": [{"template": "Prefabs/Ping"}]}]})");
  Engine files(Options());
  size_t before = files.objectCount();
  for (const char* path : {"Prefabs/Loop", "Prefabs/Ping"}) {
    SCOPED_TRACE(path);
    try {
      files.resources().LoadTemplate(path);
      ADD_FAILURE() << "no error";
    } catch (const ObjectFileError& e) {
      EXPECT_NE(std::string(e.what()).find(".json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("includes itself"), std::string::npos) << e.what();
    }
    EXPECT_EQ(files.objectCount(), before) << "half-built prototypes left behind";
  }
}

}  // namespace
