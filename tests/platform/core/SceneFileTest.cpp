/*
 * Builds objects, templates and scenes from JSON in a live engine and checks the resulting fields,
 * references, callbacks and error messages. Scene tests request a load and then run frames before
 * they look at the result, while the error tests also call BuildObjects and ReadJsonFile directly
 * and expect an ObjectFileError. Callbacks are observed through Journal(), a list shared between
 * tests that the fixture clears first, and failed scene loads through LogCapture.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "TestComponents.h"
#include "platform/scene/ObjectFile.h"

using namespace eng;
using namespace enginetest;

namespace {

class SceneFiles : public ::testing::Test {
 protected:
  // The engine member is already constructed when this runs. The classes still have to be
  // registered before a test loads a file that names them.
  void SetUp() override {
    RegisterTestTypes();
    Journal().clear();
    engine.scenes().LoadBuildList();
  }
  Engine engine{TestOptions()};
};

}  // namespace

TEST_F(SceneFiles, TemplatesLoadOnceAndCloneWithReferencesIntoTheCopy) {
  GameObject* proto = engine.resources().LoadTemplate("Prefabs/Squad");
  ASSERT_NE(proto, nullptr);
  // The same pointer comes back, so the file is built once and later callers share the prototype.
  // Changing the prototype would therefore change what later clones start from.
  EXPECT_EQ(engine.resources().LoadTemplate("Prefabs/Squad"), proto);
  EXPECT_FALSE(proto->activeInHierarchy());
  EXPECT_EQ(engine.Find("Squad"), nullptr);
  EXPECT_TRUE(Journal().empty());  // prototypes get no callbacks

  GameObject& a = engine.Instantiate(*proto, Vector3(5, 0, 0), Quaternion::Identity());
  GameObject& b = engine.Instantiate(*proto);
  b.SetName("Squad2");
  EXPECT_TRUE(a.activeInHierarchy());
  EXPECT_EQ(a.tag(), "Enemy");
  Settings* sa = a.GetComponent<Settings>();
  ASSERT_NE(sa, nullptr);
  EXPECT_EQ(sa->count, 3);
  EXPECT_EQ(sa->title, "alpha");
  GameObject* leaderA = &a.transform().Find("Leader")->gameObject();
  // References inside the template are redirected to the matching object of the copy. If they were
  // copied as they are, both clones would point at the prototype's inactive Leader.
  EXPECT_EQ(sa->target.get(), leaderA);
  EXPECT_EQ(sa->recorder.get(), leaderA->GetComponent<Recorder>());
  EXPECT_EQ(b.GetComponent<Settings>()->target.get(), &b.transform().Find("Leader")->gameObject());
  EXPECT_FALSE(a.transform().Find("Spare")->gameObject().activeSelf());
  // The spawn position has z 0, so the 2 comes from the template's own placement of Leader, while
  // the 5 comes from the spawn position.
  EXPECT_NEAR(leaderA->transform().position().z, 2.0f, 1e-5f);
  EXPECT_NEAR(leaderA->transform().position().x, 5.0f, 1e-5f);
  // No frame has run in this test, so the callbacks came from within Instantiate: one create and
  // enable pair for each of the two clones.
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"leader.OnCreate", "leader.OnEnable", "leader.OnCreate", "leader.OnEnable"}));

  // A clone of a live object copies its current field values.
  sa->count = 9;
  // The source is the changed clone, so the copy has 9, while the prototype keeps the 3 read from
  // the file.
  GameObject& c = engine.Instantiate(a);
  EXPECT_EQ(c.GetComponent<Settings>()->count, 9);
  EXPECT_EQ(proto->GetComponent<Settings>()->count, 3);
}

TEST_F(SceneFiles, LoadingASceneReplacesTheOldOneButKeepsKeptAliveObjects) {
  std::vector<nlohmann::json> settings;
  // The handler stores into a local by reference, so `settings` must outlive the loads below. The
  // single entry found at the end shows that only one of the two scenes passed a "render" block to
  // it.
  engine.scenes().RegisterSettingsHandler("render", [&](Engine&, const nlohmann::json& j) { settings.push_back(j); });
  EXPECT_TRUE(engine.scenes().CanStreamedLevelBeLoaded("First"));
  EXPECT_TRUE(engine.scenes().CanStreamedLevelBeLoaded(1));
  EXPECT_FALSE(engine.scenes().CanStreamedLevelBeLoaded("Nowhere"));
  // Scenes can be asked for by name or by build index; 7 is not an index in the build list.
  EXPECT_FALSE(engine.scenes().CanStreamedLevelBeLoaded(7));

  engine.scenes().LoadScene(0);
  engine.RunFrame(0.02);
  EXPECT_EQ(engine.scenes().activeScene().name(), "First");
  GameObject* keeper = engine.Find("Keeper");
  ASSERT_NE(keeper, nullptr);
  engine.KeepAlive(*keeper);
  // Emptied after the first scene is up, so the checks below see only what the change of scene
  // caused.
  Journal().clear();

  engine.scenes().LoadScene("Second");
  engine.RunFrame(0.02);
  EXPECT_EQ(engine.scenes().activeScene().buildIndex(), 1);
  EXPECT_EQ(engine.Find("Keeper"), keeper);
  EXPECT_EQ(engine.Find("Thing"), nullptr);
  auto& lines = Journal();
  // The two searches form a pair: the ordinary object must have been destroyed, and the kept one
  // must not have been, not even to be created again under the same name.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "thing.OnDestroy"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "keeper.OnDestroy"), lines.end());

  GameObject* sun = engine.Find("Sun");
  ASSERT_NE(sun, nullptr);
  Settings& s = *sun->GetComponent<Settings>();
  EXPECT_TRUE(s.flag);
  EXPECT_EQ(s.count, 7);
  EXPECT_FLOAT_EQ(s.speed, 2.5f);
  EXPECT_EQ(s.names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s.size, Vector2(1, 2));
  EXPECT_EQ(s.offset, Vector3(1, 2, 3));
  // A green of 128 out of 255 arrives as about 0.502.
  EXPECT_FLOAT_EQ(s.tint.g, 128 / 255.0f);
  EXPECT_EQ(s.mood, Mood::Sleepy);
  EXPECT_EQ(s.target.get(), engine.Find("Squad1"));
  EXPECT_NEAR(sun->transform().eulerAngles().x, 50.0f, 1e-3f);
  EXPECT_NEAR(engine.Find("Squad1")->transform().position().x, 10.0f, 1e-5f);
  ASSERT_EQ(settings.size(), 1u);
  EXPECT_EQ(settings[0]["fog"], true);
}

TEST_F(SceneFiles, AsynchronousLoadBuildsAStepPerFrameBehindTheSceneShown) {
  engine.scenes().LoadScene("First");
  engine.RunFrame(0.02);
  ASSERT_NE(engine.Find("Thing"), nullptr);
  Journal().clear();

  // "Second": reading the file, its one template, its two root objects.
  auto op = engine.scenes().LoadSceneAsync("Second");
  // Holds the finished scene back, so that the state between built and shown can be examined.
  op->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  size_t objects = engine.objectCount();
  // One step for reading, one for the template and two for the roots make four. Progress goes
  // 0.225, 0.45, 0.675, 0.9, and the last tenth is left for the activation.
  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    engine.RunFrame(0.02);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f * static_cast<float>(step) / 4.0f);
    // The first step only reads the file, so growth is expected from the second on. The baseline
    // is moved forward after each step, which makes every step show its own growth.
    if (step > 1) {
      EXPECT_GT(engine.objectCount(), objects) << "each step after reading builds objects";
    }
    objects = engine.objectCount();
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.scenes().activeScene().name(), "First");
    EXPECT_NE(engine.Find("Thing"), nullptr) << "the old scene stays meanwhile";
    EXPECT_EQ(engine.Find("Sun"), nullptr) << "what is built stays out of sight";
    EXPECT_TRUE(engine.FindObjectsOfType<Settings>().empty());
    for (const std::string& line : Journal()) {
      // rfind with position 0 can match only at the start, so a result of 0 means the line begins
      // with "leader.". Lines from other objects are let through.
      EXPECT_NE(line.rfind("leader.", 0), 0u) << "nothing built gets a callback yet: " << line;
    }
  }
  // A fifth frame has no step left to do, so neither the progress nor the object count may move.
  engine.RunFrame(0.02);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f) << "built, waiting to be let in";
  EXPECT_EQ(engine.objectCount(), objects);

  // Setting the flag does not switch scenes by itself; the frame that follows does.
  op->allowSceneActivation = true;
  engine.RunFrame(0.02);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(engine.scenes().activeScene().name(), "Second");
  EXPECT_EQ(engine.Find("Thing"), nullptr);
  GameObject* sun = engine.Find("Sun");
  ASSERT_NE(sun, nullptr);
  // Sun comes before Squad1 in the file, so its reference can be resolved only once the later root
  // has been built.
  EXPECT_EQ(sun->GetComponent<Settings>()->target.get(), engine.Find("Squad1")) << "a reference to a later root";
  const auto& roots = engine.scenes().activeScene().rootObjects();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0], sun);
  EXPECT_EQ(roots[1], engine.Find("Squad1"));
  auto& lines = Journal();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "thing.OnDestroy"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "leader.OnCreate"), lines.end());
}

TEST_F(SceneFiles, AnAsynchronousLoadEndedEarlyLeavesNothingBehind) {
  engine.scenes().LoadScene("First");
  engine.RunFrame(0.02);
  engine.resources().LoadTemplate("Prefabs/Squad");  // cached already: only the scene's own objects count
  const size_t before = engine.objectCount();

  // Replaced by another load half-way.
  auto replaced = engine.scenes().LoadSceneAsync("Second");
  // With activation held back, this load cannot complete and take over before the other one
  // replaces it.
  replaced->allowSceneActivation = false;
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.02);
  EXPECT_GT(engine.objectCount(), before);
  engine.scenes().LoadScene("First");
  engine.RunFrame(0.02);
  EXPECT_TRUE(replaced->isDone());
  // A dropped load also reports isDone, so code that waits on it does not wait forever. Progress
  // below 1 is what tells it from a load that completed.
  EXPECT_LT(replaced->progress(), 1.0f);
  // The scene loaded now is the same one as at the baseline, so equal counts mean that the partly
  // built objects are gone.
  EXPECT_EQ(engine.objectCount(), before);
  EXPECT_TRUE(engine.FindObjectsOfType<Settings>(true).empty());

  // A broken file: the scene shown stays, and the error names the file and the object.
  LogCapture log;
  auto broken = engine.scenes().LoadSceneAsync("Broken");
  // The failure must end the operation within four frames; the bound keeps a load that never
  // finishes from hanging the test.
  for (int i = 0; i < 4 && !broken->isDone(); ++i) engine.RunFrame(0.02);
  EXPECT_TRUE(broken->isDone());
  EXPECT_EQ(engine.scenes().activeScene().name(), "First");
  EXPECT_NE(engine.Find("Thing"), nullptr);
  // The error lies in a nested object, so whatever was built before it was reached has to be
  // removed again.
  EXPECT_EQ(engine.objectCount(), before);
  EXPECT_TRUE(log.Contains("Broken.json: object 'Outer/Inner'"));
}

// `depth` levels of objects, each the only child of the one above.
std::string NestedChildren(int depth) {
  // Each level opens an object and its child list, and the second loop closes them in pairs. Depth
  // 2 gives {"objects": [{"name": "N", "children": [{"name": "N", "children": []}]}]}, so the
  // innermost list is empty.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

TEST_F(SceneFiles, BrokenFilesNameTheFileAndTheObject) {
  // `expected` needs to be only a part of the message. The large numbers are picked to show silent
  // conversion: cut to 32 bits, 4294967296 would become layer 0 and 4294967301 a count of 5, while
  // -2147483649 is one below the smallest int. 1e39 fits a double but exceeds the largest float,
  // about 3.4e38.
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Setings"}]}]}]})",
       "object 'A/B': unknown component class 'Setings' (did you mean Settings?)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "sped": 2}]}]})",
       "object 'A': unknown field 'sped' of Settings"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "speed": "fast"}]}]})",
       "object 'A': Settings.speed expects a float"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "mood": "Happy"}]}]})",
       "Field 'mood' expects one of Mood {Calm, Angry, Sleepy}"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "target": "Nobody"}]}]})",
       "object 'A': no object at path 'Nobody' in this file"},
      {R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", "object 'A': unknown key \"positon\""},
      {R"({"things": []})", "expected an object with a list \"objects\""},
      // Numbers out of range are refused, never wrapped or made infinite.
      {R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
       "object 'A': \"position\" must be [x, y, z]: 1e+39 is outside the range of a float"},
      {R"({"objects": [{"name": "A", "scale": [1, -1e300, 1]}]})",
       "object 'A': \"scale\" must be [x, y, z]: -1e+300 is outside the range of a float"},
      {R"({"objects": [{"name": "A", "layer": 4294967296}]})", "object 'A': unknown layer 4294967296"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "count": 4294967301}]}]})",
       "object 'A': Settings.count expects a int, got 4294967301: 4294967301 is outside the range of an int"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "count": -2147483649}]}]})",
       "-2147483649 is outside the range of an int"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "speed": 1e39}]}]})",
       "object 'A': Settings.speed expects a float, got 1e+39: 1e+39 is outside the range of a float"},
      // Children nest only so deep: the builder walks each level on the stack.
      {NestedChildren(101), "\"children\" nest deeper than 100 levels"},
  };
  for (const Case& c : cases) {
    ObjectFileOptions options;
    // The name serves only to label messages here, since the JSON comes from memory.
    options.fileName = "Scenes/Test.json";
    try {
      // Each text is well-formed JSON, so the parse succeeds and the error has to come from
      // BuildObjects. A parse error has another type and would not be caught below.
      BuildObjects(engine, nlohmann::json::parse(c.text), options);
      ADD_FAILURE() << "no error for " << c.text.substr(0, 200);
    } catch (const ObjectFileError& e) {
      EXPECT_NE(std::string(e.what()).find("Scenes/Test.json: "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  // This has to come before the next build, which succeeds and leaves a root object in the engine.
  EXPECT_EQ(engine.RootObjects().size(), 0u);  // nothing half-built is left behind
  ObjectFileOptions options;
  options.fileName = "Scenes/Deep.json";
  // Exactly at the limit: 100 levels build and return their one root, where 101 were refused
  // above.
  EXPECT_EQ(BuildObjects(engine, nlohmann::json::parse(NestedChildren(100)), options).size(), 1u);

  LogCapture log;
  // Through the scene loader the same kind of error ends up in the log instead of reaching the
  // caller as an exception.
  engine.scenes().LoadScene("Broken");
  engine.RunFrame(0.02);
  EXPECT_TRUE(log.Contains("Broken.json: object 'Outer/Inner': unknown component class 'Setings'"));
}

TEST_F(SceneFiles, JsonSyntaxErrorsGiveLineAndColumn) {
  const std::string path = ::testing::TempDir() + "/bad.json";
  const std::string fifo = ::testing::TempDir() + "/fifo.json";
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"{\n  \"objects\": [\n    {\"name\": \"A\",,}\n  ]\n}\n", path + ":3:18: syntax error"},
      // A number too large for a double is the file's fault, told like any other.
      {"{\"objects\": [\n  {\"position\": [1e400, 0, 0]}]}", path + ":2:17: the number 1e400 is too large"},
      {"{\"objects\": " + std::string(1000, '['), path + ":1:524: objects and lists nest deeper than 512 levels"},
  };
  for (const auto& c : cases) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path, std::ios::binary) << c.text;
    try {
      ReadJsonFile(path);
      ADD_FAILURE() << "no error for " << c.text.substr(0, 100);
    } catch (const ObjectFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  // Only regular files are read: a FIFO must not stall the loading.
  std::filesystem::remove(fifo);
  // mkfifo fails if the path exists, hence the removal just before. Nothing ever writes to this
  // FIFO, so a plain blocking open for reading would hang the test rather than fail it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  try {
    ReadJsonFile(fifo);
    ADD_FAILURE() << "read a FIFO";
  } catch (const ObjectFileError& e) {
    EXPECT_NE(std::string(e.what()).find(fifo + ": it is not a regular file"), std::string::npos) << e.what();
  }
  std::filesystem::remove(fifo);
}

TEST_F(SceneFiles, FieldsByNameWithKindChecks) {
  GameObject& go = engine.CreateObject("A");
  Settings& s = go.AddComponent<Settings>();
  // The description belongs to the class, so the instance is passed along with each Set and Get.
  const ClassInfo& info = s.classInfo();
  info.Set(s, "speed", 3.0f);
  info.Set(s, "mood", std::string("Angry"));
  info.Set(s, "names", std::vector<std::string>{"x"});
  EXPECT_FLOAT_EQ(s.speed, 3.0f);
  EXPECT_EQ(s.mood, Mood::Angry);
  // std::get throws if the value holds another kind, so this checks the kind of `count` as well as
  // its value.
  EXPECT_EQ(std::get<int>(info.Get(s, "count")), 0);
  EXPECT_THROW(info.Set(s, "speed", 3), FieldError);  // an int is not a float
  EXPECT_THROW(info.Set(s, "nothing", 1), FieldError);
  EXPECT_THROW(go.AddComponent("NoSuchClass"), FieldError);
  // Adding by name yields only a Component&, yet it must be the very object that both the typed
  // and the named lookup find.
  Component& added = go.AddComponent("Recorder");
  EXPECT_EQ(&added, go.GetComponent<Recorder>());
  EXPECT_EQ(go.GetComponent("Recorder"), go.GetComponent<Recorder>());
}
