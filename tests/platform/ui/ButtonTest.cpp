/*
 * Drives buttons through the platform's event system and checks what a click sets off. Calls bound
 * in a scene file end up in a recording component, while listeners added in code bump local
 * counters, so the two kinds can be told apart after one press. The fixture registers the
 * recorder's type and methods by name before a scene is built, because the scene text refers to
 * them by those names. Further tests click by pointer and by Submit, and read the tint that a
 * button puts on its graphic.
 */
#include <nlohmann/json.hpp>

#include "UiTestFixture.h"
#include "platform/base/Log.h"
#include "platform/scene/ObjectFile.h"

using namespace eng;
using namespace uitest;

namespace {

// Records what persistent calls deliver.
class Receiver : public Component {
 public:
  std::vector<std::string> calls;
  // The argument is a variant: text is logged as it is, a float is cut to its whole part (2.7
  // gives "OnButton(2)"), and whatever else it holds gives empty brackets.
  void OnButton(const MessageArg& arg) {
    if (auto* s = std::get_if<std::string>(&arg))
      calls.push_back("OnButton(" + *s + ")");
    else if (auto* f = std::get_if<float>(&arg))
      calls.push_back("OnButton(" + std::to_string(static_cast<int>(*f)) + ")");
    else
      calls.push_back("OnButton()");
  }
  void OnObject(GameObject* go) { calls.push_back("OnObject(" + (go ? go->name() : std::string("none")) + ")"); }
};

// Runs again for each test through the fixture's constructor. The names given here must match the
// "type" and method strings in the scene text of SceneButton().
void RegisterReceiver() {
  TypeRegistry::Get().RegisterComponent<Receiver>(
      "Receiver", [](ClassBuilder<Receiver>& b) { b.Method("OnButton", &Receiver::OnButton); });
  RegisterObjectMethod("Receiver", "OnObject", &Receiver::OnObject);
}

class Buttons : public UiTest {
 protected:
  Buttons() { RegisterReceiver(); }

  // A button bound in a scene file to two calls on "Hub": one with a string, one with an object.
  Button& SceneButton() {
    // The four onClick arrays run in parallel, one index per call. Index 0 calls OnButton on Hub
    // with the text "Play"; index 1 calls OnObject on Hub with the object Play. The first method
    // name carries its component type, the second is bare, so both spellings are covered.
    nlohmann::json file = nlohmann::json::parse(R"({ "objects": [
      { "name": "Hub", "components": [ { "type": "Receiver" } ] },
      { "name": "Play", "components": [
          { "type": "RectTransform", "sizeDelta": [100, 40] },
          { "type": "Image" },
          { "type": "Button", "onClickTargets": ["Hub", "Hub"],
            "onClickMethods": ["Receiver.OnButton", "OnObject"],
            "onClickArguments": ["Play", ""], "onClickObjects": [null, "Play"] } ] } ] })");
    ObjectFileOptions options;
    options.fileName = "buttons.json";
    options.parent = &canvasObject->transform();
    auto roots = BuildObjects(engine, file, options);
    // The roots come back in file order, Hub first and Play second, so swapping the objects in the
    // text breaks both lookups.
    hub = roots[0]->GetComponent<Receiver>();
    return *roots[1]->GetComponent<Button>();
  }
  // Null until SceneButton() has run; points at a component that belongs to the Hub object.
  Receiver* hub = nullptr;
};

}  // namespace

TEST_F(Buttons, RemovingAllListenersKeepsTheSceneBindings) {
  Button& play = SceneButton();
  int runtime = 0;
  play.onClick().AddListener([&] { ++runtime; });
  EXPECT_EQ(play.onClick().persistentCount(), 2);
  EXPECT_EQ(play.onClick().listenerCount(), 1);

  play.Press();
  EXPECT_EQ(hub->calls, (std::vector<std::string>{"OnButton(Play)", "OnObject(Play)"}));
  EXPECT_EQ(runtime, 1);

  // Rewiring, as the interface hub does every frame: the scene's calls survive.
  play.onClick().RemoveAllListeners();
  int rewired = 0;
  play.onClick().AddListener([&] { ++rewired; });
  hub->calls.clear();
  // The first counter stays at 1 because its listener is gone, while Hub hears its two calls
  // again.
  play.Press();
  EXPECT_EQ(hub->calls.size(), 2u);
  EXPECT_EQ(runtime, 1);
  EXPECT_EQ(rewired, 1);

  // A clone copies the scene bindings but not the run-time listeners.
  GameObject& copy = engine.Instantiate(play.gameObject(), &canvasObject->transform());
  Button* b = copy.GetComponent<Button>();
  EXPECT_EQ(b->onClick().persistentCount(), 2);
  EXPECT_EQ(b->onClick().listenerCount(), 0);
  // The clone is pressed, yet the same Hub records the calls: the copied bindings keep their
  // target and arguments.
  hub->calls.clear();
  b->Press();
  EXPECT_EQ(hub->calls, (std::vector<std::string>{"OnButton(Play)", "OnObject(Play)"}));
}

TEST_F(Buttons, ABrokenBindingIsReportedAndTheOthersStillRun) {
  Button& play = SceneButton();
  // Added as a third call whose target exists but has no such method, so the failure lies in the
  // method lookup and not in a missing object.
  play.onClick().AddPersistentCall({Handle<GameObject>(&hub->gameObject()), "NoSuchMethod", "", {}});
  // Must be in place before the press, which is when the failed lookup is reported.
  LogCapture log;
  play.Press();
  EXPECT_EQ(hub->calls.size(), 2u);
  EXPECT_TRUE(log.Contains("[Play] event call 'NoSuchMethod': no component of 'Hub' has that method"))
      << log.Messages().size();
}

TEST_F(Buttons, ClickByPointerNeedsPressAndReleaseOnTheSameButton) {
  Button& a = ButtonAt("A", {-100, 0});
  Button& b = ButtonAt("B", {100, 0});
  int clicksA = 0, clicksB = 0;
  a.onClick().AddListener([&] { ++clicksA; });
  b.onClick().AddListener([&] { ++clicksB; });

  Click({-100, 0});
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(events->currentSelectedGameObject(), &a.gameObject());  // a press selects

  // Pressed on A, released on B: nobody clicks.
  events->PointerDown(kMousePointerId, Screen({-100, 0}));
  events->PointerUp(kMousePointerId, Screen({100, 0}));
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 0);

  // Not interactable, or the component switched off: no click; the object stays a raycast target.
  a.SetInteractable(false);
  Click({-100, 0});
  b.SetEnabled(false);
  Click({100, 0});
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 0);
  // Switching A back on shows that the earlier click was refused because of the flag and not
  // because the pointer missed.
  a.SetInteractable(true);
  Click({-100, 0});
  EXPECT_EQ(clicksA, 2);

  // Only the left button clicks.
  events->PointerDown(kMousePointerId, Screen({-100, 0}), PointerButton::Right);
  events->PointerUp(kMousePointerId, Screen({-100, 0}), PointerButton::Right);
  EXPECT_EQ(clicksA, 2);
}

TEST_F(Buttons, SubmitClicksTheSelection) {
  Button& a = ButtonAt("A", {-100, 0});
  int clicks = 0;
  a.onClick().AddListener([&] { ++clicks; });
  events->Submit();  // nothing selected
  EXPECT_EQ(clicks, 0);
  events->SetSelectedGameObject(&a.gameObject());
  EXPECT_EQ(events->currentSelectedGameObject(), &a.gameObject());
  events->Submit();
  EXPECT_EQ(clicks, 1);

  // Through the frame: an input reader saying "Submit" was pressed this frame.
  bool submit = false;
  EventSystem::InputReader reader;
  // Captures the local flag by reference, so changing it between frames changes what the next
  // Frame() reads. The second frame sees false and adds nothing: 1 direct submit + 1 from the
  // frame = 2.
  reader.buttonDown = [&](const std::string& name) { return name == "Submit" && submit; };
  events->SetInputReader(reader);
  submit = true;
  Frame();
  submit = false;
  Frame();
  EXPECT_EQ(clicks, 2);
}

TEST_F(Buttons, ColourTransitionsTintTheTargetGraphic) {
  Button& a = ButtonAt("A", {0, 0});
  // With no fade the tint reaches its new colour at once, so the checks below need no frames in
  // between.
  a.SetFadeDuration(0);
  a.SetHighlightedColor(Color(1, 1, 0, 1));
  a.SetPressedColor(Color(1, 0, 0, 1));
  a.SetDisabledColor(Color(0.5f, 0.5f, 0.5f, 0.5f));
  Graphic* g = a.targetGraphic();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->tint(), Color::White());
  events->PointerMove(kMousePointerId, Screen({0, 0}));
  EXPECT_EQ(g->tint(), Color(1, 1, 0, 1));
  events->PointerDown(kMousePointerId, Screen({0, 0}));
  EXPECT_EQ(g->tint(), Color(1, 0, 0, 1));
  a.SetInteractable(false);
  // The pointer is still down on the button here, so the disabled colour wins over the pressed
  // one.
  EXPECT_EQ(g->tint(), Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(g->color(), Color::White());  // the graphic's own colour is untouched
}
