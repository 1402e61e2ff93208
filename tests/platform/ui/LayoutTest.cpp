#include "UiTestFixture.h"
#include "support/Matchers.h"

using testsupport::Vector2Near;

using namespace eng;
using namespace uitest;

namespace {

class Layout : public UiTest {};

}  // namespace

TEST_F(Layout, ScaleFactorBlendsWidthAndHeightRatios) {
  struct Case {
    int w, h;
    float match, scale;
  } cases[] = {
      {800, 600, 0.5f, 1.0f},      {1600, 1200, 0.5f, 2.0f}, {1600, 600, 0.0f, 2.0f},  // width only
      {1600, 600, 1.0f, 1.0f},                                                         // height only
      {1600, 600, 0.5f, 1.41421f},                                                     // geometric blend
      {400, 600, 0.5f, 0.70711f},
  };
  for (const Case& c : cases) {
    canvas->SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas->ScaleFactorFor(c.w, c.h), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
  }
  canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
  canvas->SetConstantScaleFactor(1.5f);
  EXPECT_FLOAT_EQ(canvas->ScaleFactorFor(1234, 321), 1.5f);
}

// Corners of elements with different anchors and pivots, on the reference screen and on a screen twice
// as wide (match = width, so one unit is two pixels there and the canvas is 800 x 300 units).
TEST_F(Layout, AnchorsAndPivotsPlaceTheRectangleUnderTwoScreenSizes) {
  canvas->SetMatchWidthOrHeight(0.0f);
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Vector2 min800x600, max800x600;  // screen pixels
    Vector2 min1600x600, max1600x600;
  } cases[] = {
      // Centred, pivot in the middle.
      {"centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {350, 275},
       {450, 325},
       {700, 250},
       {900, 350}},
      // Top-left corner, pivot top-left, moved in by (10, -20).
      {"topLeft", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 530}, {110, 580}, {20, 460}, {220, 560}},
      // Bottom-right with pivot bottom-right.
      {"bottomRight", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 50}, {700, 0}, {800, 50}, {1400, 0}, {1600, 100}},
      // Stretched across the width with a 20-unit margin each side, 40 units tall at the bottom.
      {"stretch", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 40}, {20, 0}, {780, 40}, {40, 0}, {1560, 80}},
      // Full screen.
      {"full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {800, 600}, {0, 0}, {1600, 600}},
  };
  std::vector<RectTransform*> rts;
  for (const Case& c : cases) {
    RectTransform& rt = Element(c.name, c.position, c.size);
    rt.SetAnchorMin(c.anchorMin);
    rt.SetAnchorMax(c.anchorMax);
    rt.SetPivot(c.pivot);
    rts.push_back(&rt);
  }
  for (int pass = 0; pass < 2; ++pass) {
    ui->SetScreenSize(pass == 0 ? 800 : 1600, 600);
    ui->UpdateLayout();
    for (size_t i = 0; i < rts.size(); ++i) {
      const Case& c = cases[i];
      Vector2 corners[4];
      rts[i]->GetScreenCorners(corners);
      std::string what = std::string(c.name) + (pass == 0 ? " at 800x600" : " at 1600x600");
      EXPECT_THAT(corners[0], Vector2Near(pass == 0 ? c.min800x600 : c.min1600x600, 0.01f)) << what + " min";
      EXPECT_THAT(corners[2], Vector2Near(pass == 0 ? c.max800x600 : c.max1600x600, 0.01f)) << what + " max";
    }
  }
}

TEST_F(Layout, ChildrenFollowTheirParentsRectangleRotationAndScale) {
  RectTransform& parent = Element("Parent", {100, 0}, {200, 100});
  RectTransform& child = Element("Child", {0, 0}, {20, 20}, &parent.gameObject());
  child.SetAnchorMin({1, 1});
  child.SetAnchorMax({1, 1});  // the parent's top-right corner
  ui->UpdateLayout();
  Vector2 centre = child.localToScreen().Apply({0, 0});
  EXPECT_THAT(centre, Vector2Near({400 + 100 + 100, 300 + 50}, 0.01f)) << "child at the parent's corner";

  // Turning the parent by 90 degrees about z turns the corner with it; scaling doubles the offsets.
  parent.transform().SetLocalEulerAngles({0, 0, 90});
  parent.transform().SetLocalScale({2, 2, 1});
  ui->UpdateLayout();
  Vector2 turned = child.localToScreen().Apply({0, 0});
  Vector2 pivot = parent.localToScreen().Apply({0, 0});
  EXPECT_NEAR((turned - pivot).Magnitude(), 2 * Vector2(100, 50).Magnitude(), 0.01f);
  EXPECT_NEAR(child.localToScreen().UniformScale(), 2.0f, 1e-4f);
  Vector2 corner = (Quaternion::Euler(0, 0, 90) * Vector3(200, 100, 0) + Vector3(pivot)).XY();
  EXPECT_THAT(turned, Vector2Near(corner, 0.01f)) << "turned with the parent";
}

TEST_F(Layout, ReparentingKeepsLocalValues) {
  RectTransform& a = Element("A", {-200, 0}, {100, 100});
  RectTransform& b = Element("B", {200, 0}, {100, 100});
  RectTransform& item = Element("Item", {10, 20}, {30, 30}, &a.gameObject());
  item.transform().SetParent(&b.transform(), false);
  EXPECT_EQ(item.anchoredPosition(), Vector2(10, 20));
  EXPECT_EQ(item.sizeDelta(), Vector2(30, 30));
  ui->UpdateLayout();
  EXPECT_THAT(item.localToScreen().Apply({0, 0}), Vector2Near({400 + 200 + 10, 300 + 20}, 0.01f))
      << "moved with its new parent";
}

TEST_F(Layout, DrawOrderIsDepthFirstInSiblingOrder) {
  UiImage& back = ImageAt("Back", {0, 0}, {100, 100});
  UiImage& backChild = ImageAt("BackChild", {0, 0}, {10, 10}, &back.gameObject());
  UiImage& front = ImageAt("Front", {0, 0}, {100, 100});
  UiImage& hidden = ImageAt("Hidden", {0, 0}, {100, 100});
  hidden.gameObject().SetActive(false);
  auto names = [&] {
    std::vector<std::string> out;
    for (Graphic* g : ui->DrawOrder()) out.push_back(g->name());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Back", "BackChild", "Front"}));
  back.transform().SetAsLastSibling();
  front.SetEnabled(false);
  hidden.gameObject().SetActive(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"Hidden", "Back", "BackChild"}));
  (void)backChild;

  // A second canvas with a higher sorting order draws on top of the first.
  GameObject& overlay = engine.CreateObject("Overlay");
  overlay.AddComponent<Canvas>().SetSortingOrder(5);
  canvas->SetSortingOrder(10);
  GameObject& top = engine.CreateObject("Top", &overlay.transform());
  top.AddComponent<RectTransform>();
  top.AddComponent<UiImage>();
  EXPECT_EQ(names().front(), "Top");
}
