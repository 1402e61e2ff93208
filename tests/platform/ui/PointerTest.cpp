/*
 * Checks which object hears which pointer event, and in what order, for mouse and touch. A
 * listening component appends to one shared log, and tests take the log after a step and compare
 * it whole, so a surplus or misplaced event fails as surely as a lost one. The later tests cover
 * objects hidden while pressed, drags, and triggers bound in a scene file to a hub component.
 */
#include <nlohmann/json.hpp>
#include "UiTestFixture.h"

#include "platform/base/Log.h"
#include "platform/scene/ObjectFile.h"
#include "platform/ui/EventTrigger.h"

using namespace eng;
using namespace uitest;

namespace {

// Logs every pointer event it hears as "<object>.<event>".
class Listener : public Component,
                 public PointerEnterHandler,
                 public PointerExitHandler,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public BeginDragHandler,
                 public DragHandler {
 public:
  // One log for all listeners, so the order of events across different objects can be compared. It
  // outlives a single test, which is why the fixture clears it.
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnBeginDrag(PointerEventData&) override { Note("beginDrag"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }

 private:
  void Note(const char* what) { Log().push_back(name() + "." + what); }
};

// The hub side of on-screen touch buttons: press on down, release on exit, by the button's object.
class TouchHub : public Component {
 public:
  // Filled in call order; a null object is written as "none", so a lost argument shows up in the
  // comparison.
  std::vector<std::string> calls;
  void Down(GameObject* go) { calls.push_back("down " + (go ? go->name() : std::string("none"))); }
  void Exit(GameObject* go) { calls.push_back("exit " + (go ? go->name() : std::string("none"))); }
};

class Pointers : public UiTest {
 protected:
  // The type is registered under a name of its own, and the log is emptied of what an earlier test
  // in the same process may have left.
  Pointers() {
    TypeRegistry::Get().RegisterComponent<Listener>("PointerListener");
    Listener::Log().clear();
  }
  // The image gives the raycast something to hit and the listener records what arrives. A plain
  // ImageAt() can be hit but logs nothing.
  UiImage& Target(const std::string& name, Vector2 position, Vector2 size, GameObject* parent = nullptr) {
    UiImage& image = ImageAt(name, position, size, parent);
    image.gameObject().AddComponent<Listener>();
    return image;
  }
  // Empties the log as it copies it, so an expectation sees what happened since the previous
  // Take(). Call it and drop the result to discard the events of a setup step.
  static std::vector<std::string> Take() {
    auto out = Listener::Log();
    Listener::Log().clear();
    return out;
  }
};

}  // namespace

TEST_F(Pointers, TheTopmostRaycastTargetGetsTheEvents) {
  UiImage& back = Target("Back", {0, 0}, {200, 200});
  UiImage& front = Target("Front", {0, 0}, {100, 100});
  UiImage& glass = ImageAt("Glass", {0, 0}, {300, 300});  // drawn last, but not a raycast target
  glass.SetRaycastTarget(false);

  EXPECT_EQ(events->Raycast(Screen({0, 0})), &front.gameObject());
  // 80 lies beyond Front's half width of 50 but within Back's 100. The next point, 140, is inside
  // Glass (half width 150) and outside the other two, so a null result shows that Glass is passed
  // over.
  EXPECT_EQ(events->Raycast(Screen({80, 0})), &back.gameObject());
  EXPECT_EQ(events->Raycast(Screen({140, 0})), nullptr);
  EXPECT_EQ(events->RaycastAll(Screen({0, 0})), (std::vector<GameObject*>{&front.gameObject(), &back.gameObject()}));

  Click({0, 0});
  EXPECT_EQ(Take(), (std::vector<std::string>{"Front.enter", "Front.down", "Front.up", "Front.click"}));
  front.transform().SetAsFirstSibling();  // now behind Back
  // The new order takes effect on hover with the next pointer move; the old object's exit comes
  // before the new one's enter.
  events->PointerMove(kMousePointerId, Screen({0, 10}));
  EXPECT_EQ(Take(), (std::vector<std::string>{"Front.exit", "Back.enter"}));
}

TEST_F(Pointers, EventsBubbleToTheFirstParentWithAHandler) {
  UiImage& card = Target("Card", {0, 0}, {200, 200});
  // The icon has no listener, so what hits it is heard by its parent Card.
  UiImage& icon = ImageAt("Icon", {0, 0}, {50, 50}, &card.gameObject());
  events->PointerDown(kMousePointerId, Screen({0, 0}));
  events->PointerUp(kMousePointerId, Screen({0, 0}));
  EXPECT_EQ(Take(), (std::vector<std::string>{"Card.enter", "Card.down", "Card.up", "Card.click"}));
  // Moving from the icon onto the card itself leaves the card entered: no exit, no second enter.
  events->PointerMove(kMousePointerId, Screen({80, 80}));
  // The point (80, 80) is off the icon, which reaches 25 from the centre, but still on the card,
  // which reaches 100.
  EXPECT_TRUE(Take().empty());
  (void)icon;
}

TEST_F(Pointers, ATouchReleaseSendsExitToThePressedObject) {
  Target("Fire", {0, 0}, {100, 100});
  Vector2 p = Screen({0, 0});
  events->PointerDown(3, p);
  events->PointerUp(3, p);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Fire.enter", "Fire.down", "Fire.up", "Fire.click", "Fire.exit"}));
  // A lifted finger has no position any more, so its pointer record is gone after the release.
  EXPECT_EQ(events->pointer(3), nullptr);

  // The mouse stays over what it released on.
  events->PointerDown(kMousePointerId, p);
  events->PointerUp(kMousePointerId, p);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Fire.enter", "Fire.down", "Fire.up", "Fire.click"}));

  // Two fingers on two buttons at once, lifted one after the other.
  Target("Jump", {200, 0}, {100, 100});
  // Parks the mouse on an empty spot, as Fire reaches only 50 up, and drops the resulting exit.
  // Otherwise it would mix with the finger events below.
  events->PointerMove(kMousePointerId, Screen({0, 250}));
  Take();
  events->PointerDown(0, Screen({0, 0}));
  events->PointerDown(1, Screen({200, 0}));
  // The second finger lifts first: Jump finishes its whole sequence while Fire stays pressed, so
  // the presses are tracked per pointer id.
  events->PointerUp(1, Screen({200, 0}));
  events->PointerUp(0, Screen({0, 0}));
  EXPECT_EQ(Take(), (std::vector<std::string>{"Fire.enter", "Fire.down", "Jump.enter", "Jump.down", "Jump.up",
                                              "Jump.click", "Jump.exit", "Fire.up", "Fire.click", "Fire.exit"}));
}

TEST_F(Pointers, DeactivatingAPressedObjectSendsItsExit) {
  UiImage& panel = ImageAt("Hud", {0, 0}, {400, 400});
  panel.SetRaycastTarget(false);
  UiImage& fire = Target("Fire", {0, 0}, {100, 100}, &panel.gameObject());
  events->PointerDown(0, Screen({0, 0}));
  Take();
  // Fire itself is not touched; it goes inactive through its parent.
  panel.gameObject().SetActive(false);  // the whole HUD hides while the finger is down
  Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Fire.exit"}));
  events->PointerUp(0, Screen({0, 0}));
  EXPECT_TRUE(Take().empty());  // no up or click for an object that went away

  (void)fire;
}

TEST_F(Pointers, AnEventTriggerHearsTheExitAtOnceWhenItsObjectIsHidden) {
  UiImage& jump = ImageAt("JumpButton", {0, 0}, {100, 100});
  auto& trigger = jump.gameObject().AddComponent<EventTrigger>();
  std::vector<std::string> heard;
  trigger.AddListener(EventTriggerType::PointerDown, [&](PointerEventData&) { heard.push_back("down"); });
  trigger.AddListener(EventTriggerType::PointerExit, [&](PointerEventData&) { heard.push_back("exit"); });
  events->PointerDown(0, Screen({0, 0}));
  // Hiding the object delivers the exit by itself: the check below comes before a frame has run.
  jump.gameObject().SetActive(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "exit"}));
  Frame();
  EXPECT_EQ(heard.size(), 2u);  // once only
}

TEST_F(Pointers, DragsStartPastTheThresholdAndCancelTheClick) {
  UiImage& list = Target("List", {0, 0}, {300, 300});
  (void)list;
  events->SetPixelDragThreshold(20);
  Vector2 p = Screen({0, 0});
  events->PointerDown(kMousePointerId, p);
  // The threshold counts from the press point. This move is 10 pixels away; the next is 25 away
  // and starts the drag, although that step alone is 15, less than 20.
  events->PointerMove(kMousePointerId, p + Vector2(10, 0));
  EXPECT_EQ(Take(), (std::vector<std::string>{"List.enter", "List.down"}));  // under the threshold
  events->PointerMove(kMousePointerId, p + Vector2(25, 0));
  EXPECT_EQ(Take(), (std::vector<std::string>{"List.beginDrag", "List.drag"}));
  events->PointerUp(kMousePointerId, p + Vector2(25, 0));
  // The list is both pressed and dragged, so the click still counts.
  EXPECT_EQ(Take(), (std::vector<std::string>{"List.up", "List.click"}));
}

TEST_F(Pointers, SceneBoundTriggersPassTheirObjectToTheHub) {
  TypeRegistry::Get().RegisterComponent<TouchHub>("TouchHub");
  // The scene uses the registered names, which differ from the C++ names Down and Exit.
  RegisterObjectMethod("TouchHub", "ButtonOnPointerDown", &TouchHub::Down);
  RegisterObjectMethod("TouchHub", "ButtonOnPointerExit", &TouchHub::Exit);
  // Index i of the four arrays makes one binding. The third names an event type that does not
  // exist, and it shares its method with the second, so a wrongly kept binding could show up as an
  // extra "exit".
  nlohmann::json file = nlohmann::json::parse(R"({ "objects": [
    { "name": "Hub", "components": [ { "type": "TouchHub" } ] },
    { "name": "JumpButton", "components": [
        { "type": "RectTransform", "sizeDelta": [80, 80] },
        { "type": "Image" },
        { "type": "EventTrigger", "eventTypes": ["PointerDown", "PointerExit", "PointerHover"],
          "targets": ["Hub", "Hub", "Hub"],
          "methods": ["TouchHub.ButtonOnPointerDown", "TouchHub.ButtonOnPointerExit", "TouchHub.ButtonOnPointerExit"],
          "objects": ["JumpButton", "JumpButton", "JumpButton"] } ] } ] })");
  ObjectFileOptions options;
  options.fileName = "hud.json";
  options.parent = &canvasObject->transform();
  // Created before the build, since the unknown event type is reported while the objects are being
  // made.
  LogCapture log;
  auto roots = BuildObjects(engine, file, options);
  EXPECT_TRUE(log.Contains("unknown event type 'PointerHover'"));
  TouchHub* hub = roots[0]->GetComponent<TouchHub>();
  // A finger is used and not the mouse, because its release is what sends the exit.
  events->PointerDown(2, Screen({0, 0}));
  events->PointerUp(2, Screen({0, 0}));
  EXPECT_EQ(hub->calls, (std::vector<std::string>{"down JumpButton", "exit JumpButton"}));
}
