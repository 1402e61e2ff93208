#include "UiTestFixture.h"

using namespace eng;
using namespace uitest;

namespace {

// Four buttons in a diamond; "Down" a little nearer the middle than "Up".
class Navigation : public UiTest {
 protected:
  Navigation() {
    up = &ButtonAt("Up", {0, 120});
    left = &ButtonAt("Left", {-200, 0});
    right = &ButtonAt("Right", {200, 0});
    down = &ButtonAt("Down", {0, -100});
  }
  std::string Selected() const {
    GameObject* go = events->currentSelectedGameObject();
    return go ? go->name() : "none";
  }
  Button *up, *left, *right, *down;
};

}  // namespace

TEST_F(Navigation, AutomaticNavigationPicksTheNearestInTheDirection) {
  struct Step {
    MoveDirection dir;
    const char* expect;
  } steps[] = {
      {MoveDirection::Down, "Down"},                                    // from Up
      {MoveDirection::Down, "Down"},                                    // nothing further down: stays
      {MoveDirection::Left, "Left"},   {MoveDirection::Right, "Down"},  // nearer than Right, and to the right of Left
      {MoveDirection::Right, "Right"}, {MoveDirection::Up, "Up"},      {MoveDirection::Left, "Left"},
  };
  events->SetSelectedGameObject(&up->gameObject());
  for (const Step& s : steps) {
    events->Navigate(s.dir);
    EXPECT_EQ(Selected(), s.expect) << "after moving " << static_cast<int>(s.dir);
  }
}

TEST_F(Navigation, SkipsWhatCannotBeSelectedAndHonoursExplicitTargets) {
  events->SetSelectedGameObject(&left->gameObject());
  down->SetInteractable(false);
  up->SetInteractable(false);
  events->Navigate(MoveDirection::Right);
  EXPECT_EQ(Selected(), "Right");

  // Explicit: Right's up goes to Left, its left goes nowhere.
  right->SetNavigationMode(NavigationMode::Explicit);
  right->SetSelectOnUp(left);
  events->Navigate(MoveDirection::Left);
  EXPECT_EQ(Selected(), "Right");
  events->Navigate(MoveDirection::Up);
  EXPECT_EQ(Selected(), "Left");

  // A hidden button is not a target.
  up->SetInteractable(true);
  up->gameObject().SetActive(false);
  left->SetNavigationMode(NavigationMode::Automatic);
  events->Navigate(MoveDirection::Up);
  EXPECT_EQ(Selected(), "Left");
}

TEST_F(Navigation, AxesStepOnceThenRepeatAfterTheDelay) {
  // A row of buttons to the right of Left so that repeats have somewhere to go.
  for (int i = 1; i <= 6; ++i) ButtonAt("Row" + std::to_string(i), {-200 + 60.0f * i, -250}, {40, 40});
  float h = 0, v = 0;
  EventSystem::InputReader reader;
  reader.axis = [&](const std::string& name) { return name == "Horizontal" ? h : (name == "Vertical" ? v : 0.0f); };
  events->SetInputReader(reader);
  events->SetRepeatDelay(0.5f);
  events->SetInputActionsPerSecond(10);
  events->SetSelectedGameObject(&ButtonAt("Start", {-200, -250}, {40, 40}).gameObject());

  h = 1;
  Frame(0.1);
  EXPECT_EQ(Selected(), "Row1");  // at once
  Frame(0.1);
  Frame(0.1);
  EXPECT_EQ(Selected(), "Row1");  // held, inside the delay
  Frame(0.1);
  Frame(0.1);
  Frame(0.1);
  EXPECT_EQ(Selected(), "Row2");  // the delay has passed
  Frame(0.1);
  Frame(0.01);
  EXPECT_EQ(Selected(), "Row3");  // then ten a second
  h = 0;
  Frame(0.1);
  h = 1;
  Frame(0.01);
  EXPECT_EQ(Selected(), "Row4");  // released and pressed again: at once
  h = 0.3f;
  Frame(1.0);
  EXPECT_EQ(Selected(), "Row4");  // inside the dead zone
}

TEST_F(Navigation, NavigatingWithNothingSelectedPicksTheFirstSelected) {
  events->Navigate(MoveDirection::Right);
  EXPECT_EQ(Selected(), "none");
  events->SetFirstSelectedGameObject(&down->gameObject());
  events->Navigate(MoveDirection::Right);
  EXPECT_EQ(Selected(), "Down");
}
