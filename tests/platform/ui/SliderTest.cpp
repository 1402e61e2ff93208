#include "UiTestFixture.h"

using namespace eng;
using namespace uitest;

namespace {

class Sliders : public UiTest {
 protected:
  Sliders() {
    RectTransform& root = Element("Sensitivity", {0, 0}, {200, 20});
    root.gameObject().AddComponent<UiImage>();  // the track, which the pointer hits
    slider = &root.gameObject().AddComponent<Slider>();
    RectTransform& area = Element("FillArea", {0, 0}, {0, 0}, &root.gameObject());
    area.SetAnchorMin({0, 0});
    area.SetAnchorMax({1, 1});
    fill = &Element("Fill", {0, 0}, {0, 0}, &area.gameObject());
    fill->gameObject().AddComponent<UiImage>();
    handleArea = &Element("HandleArea", {0, 0}, {0, 0}, &root.gameObject());
    handleArea->SetAnchorMin({0, 0});
    handleArea->SetAnchorMax({1, 1});
    handle = &Element("Handle", {0, 0}, {20, 0}, &handleArea->gameObject());
    handle->gameObject().AddComponent<UiImage>();
    TypeRegistry::Get().Find<Slider>()->Set(*slider, "fillRect", Handle<Component>(fill));
    TypeRegistry::Get().Find<Slider>()->Set(*slider, "handleRect", Handle<Component>(handle));
    slider->onValueChanged().AddListener([this](float v) { heard.push_back(v); });
  }
  Slider* slider;
  RectTransform *fill, *handle, *handleArea;
  std::vector<float> heard;
};

}  // namespace

TEST_F(Sliders, ValuesAreClampedAndEveryChangeNotifies) {
  slider->SetMinValue(0);
  slider->SetMaxValue(2);
  struct Case {
    float set, value;
  } cases[] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {3.0f, 2.0f}, {-1.0f, 0.0f}, {1.25f, 1.25f}};
  std::vector<float> expected;
  float last = 0;
  for (const Case& c : cases) {
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.value) << "set " << c.set;
    if (c.value != last) expected.push_back(c.value);  // setting the same value again is no change
    last = c.value;
  }
  EXPECT_EQ(heard, expected);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.625f);

  // Narrowing the range moves the value, and that is a change too.
  heard.clear();
  slider->SetMaxValue(1);
  EXPECT_EQ(heard, (std::vector<float>{1.0f}));
  slider->SetValueWithoutNotify(0.25f);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
}

TEST_F(Sliders, WholeNumbersRound) {
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  slider->SetValue(3.6f);
  EXPECT_FLOAT_EQ(slider->value(), 4.0f);
  // A value set by a field (a scene file) reads clamped too.
  TypeRegistry::Get().Find<Slider>()->Set(*slider, "value", FieldValue(42.0f));
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);
}

TEST_F(Sliders, FillAndHandleFollowTheValueAndThePointerDragsIt) {
  slider->SetValue(0.25f);
  EXPECT_EQ(fill->anchorMax(), Vector2(0.25f, 1));
  EXPECT_EQ(handle->anchorMin(), Vector2(0.25f, 0));

  // Press at three quarters of the track, drag to the far left (past the end).
  heard.clear();
  events->PointerDown(kMousePointerId, Screen({50, 0}));
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
  events->PointerMove(kMousePointerId, Screen({-60, 5}));
  EXPECT_NEAR(slider->value(), 0.2f, 1e-4f);  // a slider drags from the first pixel: no threshold
  events->PointerMove(kMousePointerId, Screen({-500, 0}));
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  events->PointerUp(kMousePointerId, Screen({-500, 0}));
  EXPECT_EQ(heard.size(), 3u);

  // The pad steps it by a tenth of the range.
  events->SetSelectedGameObject(&slider->gameObject());
  events->Navigate(MoveDirection::Right);
  EXPECT_NEAR(slider->value(), 0.1f, 1e-5f);
}
