// Tweens of interface graphics and rectangles, blinking, the gradient that follows them, and the
// camera tweens.
#include <gtest/gtest.h>

#include "core/tweens/TweenTestSupport.h"
#include "core/tweens/XGradient.h"
#include "core/tweens/XTweenFOV.h"
#include "core/tweens/XTweenGraphic.h"
#include "core/tweens/XTweenRect.h"
#include "core/tweens/XTweenTransform.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

namespace tolvar {
namespace {

using GraphicTweenTest = testing::TweenTest;

TEST_F(GraphicTweenTest, AlphaKeepsEachGraphicsColourAndReachesTheOnesBelow) {
  // The object stays inactive until the tween is set up, because switching it on starts the tween
  // with the settings it has then.
  eng::GameObject& panel = Inactive("Panel");
  eng::UiImage& own = Image(panel, {1, 0, 0, 1});
  eng::GameObject& label = engine.CreateObject("Label", &panel.transform());
  label.AddComponent<eng::RectTransform>();
  auto& text = label.AddComponent<eng::Text>();
  text.SetColor({0, 1, 0, 1});
  auto& tween = panel.AddComponent<XTweenAlpha>();
  tween.duration = 0.5f;

  panel.SetActive(true);
  EXPECT_EQ(own.color(), eng::Color(1, 0, 0, 1));
  // Four frames of 0.125 s make the 0.5 s of the pass. An eighth is exact in binary, so the sums
  // and the blended values can be compared without a tolerance.
  Frames(4, 0.125);
  EXPECT_EQ(own.color(), eng::Color(1, 0, 0, 0));
  EXPECT_EQ(text.color(), eng::Color(0, 1, 0, 0));

  tween.includeChildren = false;
  text.SetColor({0, 1, 0, 1});
  // Sample sets the state for a point of the pass directly, without frames: halfway from 1 to 0 is
  // 0.5. The label keeps the alpha of 1 it was just given.
  tween.Sample(0.5f);
  EXPECT_EQ(own.color().a, 0.5f);
  EXPECT_EQ(text.color().a, 1.0f);
}

TEST_F(GraphicTweenTest, AlphaWithoutAGraphicReadsOne) {
  eng::GameObject& empty = Inactive("Empty");
  auto& tween = empty.AddComponent<XTweenAlpha>();
  tween.resetAndPlayOnEnable = false;
  empty.SetActive(true);
  tween.value = 0.2f;
  // There is no graphic to take the 0.2, so it is lost and the value read back is 1.
  tween.SetValue();
  EXPECT_EQ(tween.value, 1.0f);
  EXPECT_EQ(tween.type, "");
}

TEST_F(GraphicTweenTest, ColourBlendsRgbAndHandsTheSetUpAlphaBelow) {
  eng::GameObject& panel = Inactive("Panel");
  eng::UiImage& own = Image(panel, {1, 1, 1, 0.5f});
  eng::GameObject& child = engine.CreateObject("Child", &panel.transform());
  eng::UiImage& below = Image(child, {1, 1, 1, 0.9f});
  auto& tween = panel.AddComponent<XTweenColor>();
  tween.from = eng::Color::Red();
  tween.to = {0, 0, 1, 0};  // the end's alpha plays no part
  tween.includeChildren = true;
  tween.duration = 0.5f;

  panel.SetActive(true);
  // Red has alpha 1, yet the graphic keeps its 0.5: the blend touches red, green and blue alone.
  EXPECT_EQ(own.color(), eng::Color(1, 0, 0, 0.5f));
  Frames(2, 0.125);
  EXPECT_EQ(own.color(), eng::Color(0.5f, 0, 0.5f, 0.5f));
  own.SetColor({0.5f, 0, 0.5f, 0.25f});  // the own graphic's alpha is its own business
  Frames(2, 0.125);
  EXPECT_EQ(own.color(), eng::Color(0, 0, 1, 0.25f));
  // The child receives 0.5, the alpha its parent had when the tween was set up. It neither keeps
  // its own 0.9 nor follows the parent's later 0.25.
  EXPECT_EQ(below.color(), eng::Color(0, 0, 1, 0.5f));
}

// Visible 0.5 s, hidden 0.75 s, frames of 0.125 s.
TEST_F(GraphicTweenTest, BlinkCountsItsDarkPeriods) {
  struct Case {
    int count;
    bool deactivateWhenDone;
    int darkPeriods;
    bool endsVisible;
  };
  // A count of 0 gives no dark period, but with deactivateWhenDone the graphic still has to go
  // dark once to end hidden. With a count of 2 the option keeps the second dark period from
  // ending.
  const Case cases[] = {
      {2, false, 2, true},
      {2, true, 2, false},
      {0, false, 0, true},
      {0, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "count " << c.count << ", deactivateWhenDone " << c.deactivateWhenDone);
    eng::GameObject& icon = Inactive("Icon");
    eng::UiImage& image = Image(icon);
    eng::GameObject& child = engine.CreateObject("Glow", &icon.transform());
    eng::UiImage& glow = Image(child);
    auto& blink = icon.AddComponent<XTweenBlink>();
    blink.count = c.count;
    blink.deactivateWhenDone = c.deactivateWhenDone;
    icon.SetActive(true);

    int darkPeriods = 0;
    bool shown = image.enabled();
    // One blink takes 1.25 s, or 10 frames, so 60 frames leave ample time for two. Counting the
    // change from shown to hidden also counts a dark period that does not end.
    for (int frame = 0; frame < 60; ++frame) {
      Frames(1, 0.125);
      if (shown && !image.enabled()) ++darkPeriods;
      shown = image.enabled();
      EXPECT_EQ(glow.enabled(), image.enabled()) << "frame " << frame;
    }
    EXPECT_EQ(darkPeriods, c.darkPeriods);
    EXPECT_EQ(image.enabled(), c.endsVisible);
    EXPECT_FALSE(blink.playing);
    EXPECT_EQ(blink.blinkTimes, 0);
    engine.Destroy(icon);
  }
}

TEST_F(GraphicTweenTest, BlinkWithANegativeCountGoesOnAndSwitchesOnTime) {
  eng::GameObject& icon = Inactive("Icon");
  eng::UiImage& image = Image(icon);
  auto& blink = icon.AddComponent<XTweenBlink>();
  icon.SetActive(true);
  EXPECT_EQ(blink.type, "Image");
  EXPECT_EQ(blink.duration, 1.25f);

  // Three frames are 0.375 s and the fourth reaches the 0.5 s. Five more make 0.625 s of darkness,
  // and the sixth reaches 0.75 s.
  Frames(3, 0.125);
  EXPECT_TRUE(image.enabled());
  Frames(1, 0.125);
  EXPECT_FALSE(image.enabled()) << "after 0.5 s visible";
  Frames(5, 0.125);
  EXPECT_FALSE(image.enabled());
  Frames(1, 0.125);
  EXPECT_TRUE(image.enabled()) << "after 0.75 s hidden";
  // These 100 frames are ten full blinks, after which the negative count has still not been
  // counted down.
  Frames(100, 0.125);
  EXPECT_TRUE(blink.playing);
  EXPECT_EQ(blink.blinkTimes, -1);
}

TEST_F(GraphicTweenTest, BlinkPlayedFromNowKeepsItsSettings) {
  eng::GameObject& icon = Inactive("Icon");
  Image(icon);
  auto& blink = icon.AddComponent<XTweenBlink>();
  icon.SetActive(true);
  blink.PlayForward();
  // PlayForward starts from the value at hand, here 0, and stores it in startValue while from
  // keeps its 0.5. Switching the tween off and on takes the start from the setting again.
  EXPECT_EQ(blink.startValue, 0.0f);
  EXPECT_EQ(blink.from, 0.5f);
  blink.SetActive(false);
  blink.SetActive(true);
  EXPECT_EQ(blink.startValue, 0.5f);
}

TEST_F(GraphicTweenTest, RectangleTweensChangeOnlyTheirSide) {
  struct Case {
    const char* kind;
    eng::Vector2 expected;  // from (100, 100) at the end of the pass
  };
  const Case cases[] = {{"XTweenHeight", {40, 0}}, {"XTweenWidth", {0, 60}}, {"XTweenSize", {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    eng::GameObject& go = Inactive("Bar");
    auto& rt = go.AddComponent<eng::RectTransform>();
    rt.SetSizeDelta({40, 60});
    // The tween is added by name and comes back as a more general type; the cast holds because the
    // three kinds in the table are XTweener types.
    auto& tween = static_cast<XTweener&>(go.AddComponent(c.kind));
    tween.duration = 0.25f;
    go.SetActive(true);
    const eng::Vector2 first = rt.sizeDelta();
    // The driven side jumps to the start value of 100, and a side that is not driven keeps its 40
    // or 60.
    EXPECT_EQ(first.x, std::string(c.kind) == "XTweenHeight" ? 40.0f : 100.0f);
    EXPECT_EQ(first.y, std::string(c.kind) == "XTweenWidth" ? 60.0f : 100.0f);
    Frames(2, 0.125);
    EXPECT_EQ(rt.sizeDelta(), c.expected);
    engine.Destroy(go);
  }
}

TEST_F(GraphicTweenTest, RelativePositionAddsTheOffsetsOnce) {
  eng::GameObject& go = Inactive("Arrow");
  auto& rt = go.AddComponent<eng::RectTransform>();
  rt.SetAnchoredPosition({100, 20});
  auto& tween = go.AddComponent<XTweenPosition>();
  tween.from = {10, 0, 0};
  tween.to = {30, 5, 0};
  tween.relativeToObject = true;
  tween.duration = 0.5f;

  go.SetActive(true);
  EXPECT_EQ(rt.anchoredPosition(), eng::Vector2(110, 20));
  Frames(1, 0.125);  // set up again at start, standing on its own start value
  // The second set-up must recognise 110 as the tween's own value; taking it for the object's
  // place would add the offset again and give 120.
  EXPECT_EQ(tween.startValue, eng::Vector3(110, 20, 0));
  Frames(3, 0.125);
  EXPECT_EQ(rt.anchoredPosition(), eng::Vector2(130, 25));

  // Switched on again where it ended, it starts from the same place.
  tween.SetActive(false);
  tween.SetActive(true);
  EXPECT_EQ(rt.anchoredPosition(), eng::Vector2(110, 20));
  // Moved by someone else, that becomes the place it works from.
  rt.SetAnchoredPosition({0, 0});
  tween.SetActive(false);
  tween.SetActive(true);
  EXPECT_EQ(rt.anchoredPosition(), eng::Vector2(10, 0));
}

TEST_F(GraphicTweenTest, GradientRecoloursByHeightAndFollowsTheFades) {
  eng::GameObject& go = Inactive("Title");
  eng::UiImage& image = Image(go);
  // The rectangle reaches from -20 to 20 in height, so two corners lie above 0 and two below, and
  // each vertex carries one of the two colours unmixed.
  go.GetComponent<eng::RectTransform>()->SetLayout({-50, -20, 100, 40}, {}, 1);
  auto& gradient = go.AddComponent<XGradient>();
  gradient.topColor = {1, 1, 0, 1};
  gradient.bottomColor = {1, 0, 0, 1};
  go.SetActive(true);

  eng::UiMesh mesh;
  image.BuildMesh(mesh, 1);
  ASSERT_EQ(mesh.vertices.size(), 4u);
  for (const eng::UiVertex& v : mesh.vertices) {
    EXPECT_EQ(v.color, v.position.y > 0 ? eng::Color(1, 1, 0, 1) : eng::Color(1, 0, 0, 1));
  }

  auto& colour = go.AddComponent<XTweenColor>();
  auto& alpha = go.AddComponent<XTweenAlpha>();
  // The gradient reads these values when the mesh is built: the colour tween replaces the top
  // colour, the bottom keeps its red, and the alpha tween sets the alpha of both.
  colour.value = {0, 0, 1, 1};
  alpha.value = 0.25f;
  image.BuildMesh(mesh, 1);
  for (const eng::UiVertex& v : mesh.vertices) {
    EXPECT_EQ(v.color, v.position.y > 0 ? eng::Color(0, 0, 1, 0.25f) : eng::Color(1, 0, 0, 0.25f));
  }

  gradient.SetEnabled(false);
  image.BuildMesh(mesh, 1);
  for (const eng::UiVertex& v : mesh.vertices) EXPECT_EQ(v.color, image.color());
}

// ---- cameras ----

TEST_F(GraphicTweenTest, FieldOfViewNeedsACamera) {
  eng::LogCapture log;
  eng::GameObject& bare = Inactive("Bare");
  auto& lonely = bare.AddComponent<XTweenFOV>();
  bare.SetActive(true);
  // The warning must come once and not with each of the 12 frames.
  Frames(12, 0.125);
  EXPECT_EQ(log.Count("Bare is missing a Camera, Tween requires Camera component to do it's job."), 1);
  EXPECT_FALSE(lonely.hasCamera);

  eng::GameObject& eye = Inactive("Eye");
  auto& camera = eye.AddComponent<eng::Camera>();
  auto& zoom = eye.AddComponent<XTweenFOV>();
  zoom.from = 60;
  zoom.to = 30;
  zoom.duration = 0.5f;
  eye.SetActive(true);
  EXPECT_EQ(camera.fieldOfView(), 60.0f);
  Frames(2, 0.125);
  EXPECT_EQ(camera.fieldOfView(), 45.0f);
  Frames(2, 0.125);
  EXPECT_EQ(camera.fieldOfView(), 30.0f);
  EXPECT_TRUE(zoom.hasCamera);
}

TEST_F(GraphicTweenTest, TransformCameraMovesThisCameraBetweenTheReferences) {
  eng::LogCapture log;
  eng::GameObject& start = engine.CreateObject("StartDummy");
  start.transform().SetPosition({0, 10, 0});
  auto& startCamera = start.AddComponent<eng::Camera>();
  startCamera.SetFieldOfView(40);
  startCamera.SetBackgroundColor(eng::Color::Black());
  eng::GameObject& end = engine.CreateObject("EndDummy");
  end.transform().SetPosition({20, 10, 0});
  end.transform().SetEulerAngles({0, 90, 0});
  end.transform().SetLocalScale({3, 3, 3});

  eng::GameObject& rig = Inactive("MenuCamera");
  auto& camera = rig.AddComponent<eng::Camera>();
  // 80 differs from the start camera's 40 and from toFOV, so a camera that was left alone would be
  // noticed.
  camera.SetFieldOfView(80);
  camera.SetBackgroundColor(eng::Color::White());
  auto& tween = rig.AddComponent<XTweenTransformCamera>();
  tween.from = start;
  tween.to = end;
  tween.toFOV = 70;
  tween.duration = 0.5f;
  rig.SetActive(true);

  EXPECT_EQ(log.Count("Camera missing on EndDummy"), 1);
  EXPECT_EQ(tween.valueCam.get(), &camera);
  EXPECT_EQ(rig.transform().position(), eng::Vector3(0, 10, 0));
  EXPECT_EQ(camera.fieldOfView(), 40.0f);
  Frames(4, 0.125);
  EXPECT_EQ(rig.transform().position(), eng::Vector3(20, 10, 0));
  // The angle is worked back from the rotation, so it gets a tolerance, unlike position and scale.
  EXPECT_NEAR(rig.transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(rig.transform().localScale(), eng::Vector3(3, 3, 3));
  EXPECT_EQ(camera.fieldOfView(), 70.0f) << "the end reference has no camera: the tween's own end setting";
  EXPECT_EQ(startCamera.fieldOfView(), 40.0f) << "references are read, never driven";

  eng::GameObject& blind = Inactive("Blind");
  blind.AddComponent<XTweenTransformCamera>();
  blind.SetActive(true);
  EXPECT_TRUE(log.Contains("Missing Camera on Blind"));
}

}  // namespace
}  // namespace tolvar
