/*
 * Builds interface scenes in code, captures the screen and checks chosen pixels against the
 * colours put in. The first test lays out a full panel and samples points picked to miss text,
 * handle and edges; the second shows one camera's picture inside the interface of another.
 * Captures come back empty where off-screen drawing is not available, and the tests then skip.
 * Coordinates are canvas units from the screen's centre with y pointing up, and are turned into
 * image pixels before sampling.
 */
#include <filesystem>

#include "UiTestFixture.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"

using namespace eng;
using namespace uitest;

namespace {

class Screenshot : public UiTest {
 protected:
  // Hands the asset folder to the base fixture, since the sprite paths below have to be found
  // there.
  Screenshot() : UiTest(TOLVAR_TEST_ASSETS) {}

  UiImage& Sliced(const std::string& name, const std::string& sprite, Vector2 pos, Vector2 size, Color color,
                  GameObject* parent) {
    UiImage& image = ImageAt(name, pos, size, parent);
    image.SetSpritePath(sprite);
    image.SetType(ImageType::Sliced);
    image.SetColor(color);
    return image;
  }
  // The text gets an element of its own, placed relative to the parent given; a null parent is not
  // used for labels here.
  Text& Label(const std::string& name, const std::string& text, Vector2 pos, Vector2 size, int fontSize,
              TextAnchor alignment, GameObject* parent) {
    Text& t = Element(name, pos, size, parent).gameObject().AddComponent<Text>();
    t.SetText(text);
    t.SetFontSize(fontSize);
    t.SetAlignment(alignment);
    return t;
  }
};

}  // namespace

// The test panel: a rounded panel with a title (with shadow), a paragraph, a row of icons from the
// atlases, a button with its label and a slider. The picture is written next to the test program.
TEST_F(Screenshot, TestPanel) {
  // At this size one canvas unit is one pixel, so the sizes below can be read as pixels.
  ui->SetScreenSize(800, 600);
  UiImage& panel =
      Sliced("Panel", "Sprites/Tolvar2Interface/Panel", {0, 0}, {560, 440}, Color::FromBytes(30, 40, 62, 235), nullptr);
  // The panel is centred on the canvas, so positions relative to it are canvas positions as well,
  // and the sampling below relies on that.
  GameObject* p = &panel.gameObject();
  Text& title = Label("Title", "Interface test", {0, 180}, {500, 50}, 34, TextAnchor::MiddleCenter, p);
  Shadow& shadow = title.gameObject().AddComponent<Shadow>();
  shadow.SetEffectColor(Color::FromBytes(253, 82, 21));
  // Two units right and two down, as y points up.
  shadow.SetEffectDistance({2, -2});
  Label("Body",
        "Texts keep their line breaks,\nalign in their rectangle and wrap at spaces when a line gets too long for it.",
        {0, 100}, {480, 80}, 18, TextAnchor::UpperLeft, p);

  const char* icons[] = {"Sprites/Tolvar2Icons/AK47",    "Sprites/Tolvar2Icons/Grenade",
                         "Sprites/Tolvar2Targets/Tank",  "Sprites/Tolvar2Targets/Helicopter",
                         "Sprites/Tolvar2Icons/Diamond", "Sprites/Tolvar2Achievements/Achievement3"};
  for (int i = 0; i < 6; ++i) {
    // The centres run from -200 to 200 in steps of 80, which leaves 16 units between icons 64
    // wide.
    UiImage& icon = ImageAt("Icon" + std::to_string(i), {-200 + 80.0f * i, 10}, {64, 64}, p);
    icon.SetSpritePath(icons[i]);
  }

  UiImage& buttonImage =
      Sliced("Play", "Sprites/Tolvar2Interface/Button", {-130, -90}, {200, 56}, Color::FromBytes(0, 197, 85), p);
  Button& button = buttonImage.gameObject().AddComponent<Button>();
  Text& label = Label("Label", "PLAY", {0, 0}, {200, 56}, 24, TextAnchor::MiddleCenter, &buttonImage.gameObject());
  // Keeps the label out of raycasts, so the button's own image is what a pointer hits.
  label.SetRaycastTarget(false);

  RectTransform& sliderRoot = Element("Volume", {130, -90}, {200, 20}, p);
  Slider& slider = sliderRoot.gameObject().AddComponent<Slider>();
  UiImage& track = Sliced("Track", "Sprites/Tolvar2Interface/SliderTrack", {0, 0}, {200, 14},
                          Color::FromBytes(90, 100, 120), &sliderRoot.gameObject());
  (void)track;
  // With the anchors set below, the width of 0 is added to the parent's 200, and the height stays
  // 14.
  RectTransform& fillArea = Element("FillArea", {0, 0}, {0, 14}, &sliderRoot.gameObject());
  fillArea.SetAnchorMin({0, 0.5f});
  fillArea.SetAnchorMax({1, 0.5f});
  UiImage& fill = Sliced("Fill", "Sprites/Tolvar2Interface/SliderTrack", {0, 0}, {0, 0}, Color::FromBytes(50, 100, 170),
                         &fillArea.gameObject());
  // Stretched over the whole slider with no margin, so its size is 200 x 20.
  RectTransform& handleArea = Element("HandleArea", {0, 0}, {0, 0}, &sliderRoot.gameObject());
  handleArea.SetAnchorMin({0, 0});
  handleArea.SetAnchorMax({1, 1});
  // The handle spans the area's height (20) plus 12.
  UiImage& handle = ImageAt("Handle", {0, 0}, {32, 12}, &handleArea.gameObject());
  handle.SetSpritePath("Sprites/Tolvar2Interface/SliderHandle");
  // The two parts are set through the type registry by field name, not by a setter. They are
  // connected before SetValue() below, so the value has parts to place.
  TypeRegistry::Get().Find<Slider>()->Set(slider, "fillRect", Handle<Component>(fill.rectTransform()));
  TypeRegistry::Get().Find<Slider>()->Set(slider, "handleRect", Handle<Component>(handle.rectTransform()));
  slider.SetValue(0.6f);
  // Plain text, not tied to the slider: change it together with the value above.
  Label("SliderLabel", "Volume: 0.60", {130, -125}, {200, 30}, 16, TextAnchor::MiddleCenter, p);
  // Accented letters, a dash and a tick try characters beyond ASCII. No pixel check covers this
  // line, so look at the saved picture.
  Label("Footer", "Grüße — naïve café ✓", {0, -180}, {500, 30}, 16, TextAnchor::MiddleCenter, p)
      .SetColor(Color::FromBytes(255, 210, 84));

  // A camera so that the 3D pass clears to a known colour behind the interface.
  GameObject& cam = engine.CreateObject("Camera");
  auto& rs = EnableRendering(engine, RenderOptions{false, 800, 600});
  Camera& camera = cam.AddComponent<Camera>();
  camera.SetClearFlags(CameraClearFlags::SolidColor);
  camera.SetBackgroundColor(Color::FromBytes(120, 140, 160));
  (void)rs;

  Image shot = ui->CaptureScreen();
  if (shot.empty()) GTEST_SKIP() << "no off-screen drawing on this machine";
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "interface_test_panel.png";
  ASSERT_TRUE(shot.SavePng(file));
  std::printf("interface screenshot: %s\n", file.string().c_str());
  // The sampling below indexes the picture by these dimensions, so a wrong size ends the test
  // here.
  ASSERT_EQ(shot.width, 800);
  ASSERT_EQ(shot.height, 600);

  // Screen y grows upwards while image rows are counted from the top, hence the flip. Canvas (0,
  // 0) is screen (400, 300) and so pixel (400, 299).
  auto at = [&](Vector2 canvasPoint) {
    Vector2 s = Screen(canvasPoint);
    return shot.GetPixel(static_cast<int>(s.x), shot.height - 1 - static_cast<int>(s.y));
  };
  // Allows about 12 steps of 255 per channel, and ignores alpha.
  auto near = [](Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.05f && std::fabs(a.g - b.g) < 0.05f && std::fabs(a.b - b.b) < 0.05f;
  };
  EXPECT_TRUE(near(at({380, 280}), Color::FromBytes(120, 140, 160))) << "outside the panel: the camera's colour";
  // The button spans y from -118 to -62, so -70 is still on it but clear of the 24-unit text
  // around -90.
  EXPECT_TRUE(near(at({-130, -70}), Color::FromBytes(0, 197, 85))) << "the button, above its label";
  // The slider runs from x = 30 to 230, and 0.6 of it ends at 150. This samples x = 60, and the
  // next check x = 210; the handle, 32 wide around 150, touches neither.
  EXPECT_TRUE(near(at({130 - 100 + 30, -90}), Color::FromBytes(50, 100, 170))) << "the slider's fill";
  EXPECT_TRUE(near(at({130 + 80, -90}), Color::FromBytes(90, 100, 120))) << "the slider's empty track";
  // The panel's rounded corner lets the background through; its inside is the panel colour over it.
  EXPECT_TRUE(near(at({-279, 219}), Color::FromBytes(120, 140, 160))) << "outside the rounded corner";
  // The title is drawn: bright pixels in its line, orange shadow pixels beside them.
  int white = 0, orange = 0;
  // Scans 240 x 22 points inside the title's rectangle, which spans y from 155 to 205. The counts
  // required are small against these 5280 points, so the exact glyph shapes matter little.
  for (int x = -120; x < 120; ++x) {
    for (int y = 170; y < 192; ++y) {
      Color c = at({static_cast<float>(x), static_cast<float>(y)});
      if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++white;
      // The shadow colour is roughly (0.99, 0.32, 0.08), which passes these limits; white fails
      // them on green and blue.
      if (c.r > 0.8f && c.g < 0.5f && c.b < 0.3f) ++orange;
    }
  }
  EXPECT_GT(white, 200);
  EXPECT_GT(orange, 50);
  (void)button;
}

// A raw image shows what a camera draws into its picture.
TEST_F(Screenshot, RawImageShowsACamerasPicture) {
  EnableRendering(engine, RenderOptions{false, 320, 240});
  GameObject& main = engine.CreateObject("Main");
  Camera& mainCamera = main.AddComponent<Camera>();
  mainCamera.SetClearFlags(CameraClearFlags::SolidColor);
  mainCamera.SetBackgroundColor(Color::Black());
  GameObject& mapObject = engine.CreateObject("MapCamera");
  Camera& mapCamera = mapObject.AddComponent<Camera>();
  mapCamera.SetClearFlags(CameraClearFlags::SolidColor);
  mapCamera.SetBackgroundColor(Color::FromBytes(200, 40, 40));
  // Sends this camera's picture to a texture of its own, so its red should reach the screen
  // through the raw image alone.
  mapCamera.SetTargetTexture(std::make_shared<RenderTexture>(64, 64));

  RawImage& minimap = Element("Minimap", {0, 0}, {100, 100}).gameObject().AddComponent<RawImage>();
  // No object has to be drawn: the clear colour fills the camera's picture.
  minimap.SetCamera(&mapCamera);
  Image shot = ui->CaptureScreen();
  if (shot.empty()) GTEST_SKIP() << "no off-screen drawing on this machine";
  Vector2 centre = Screen({0, 0});
  Color inside = shot.GetPixel(static_cast<int>(centre.x), shot.height - 1 - static_cast<int>(centre.y));
  EXPECT_NEAR(inside.r, 200 / 255.0f, 0.05f);
  EXPECT_NEAR(inside.g, 40 / 255.0f, 0.05f);
  // A corner pixel well away from the image shows the main camera's black, so red here would mean
  // the map camera had drawn to the screen.
  Color outside = shot.GetPixel(5, 5);
  EXPECT_LT(outside.r, 0.05f);
}
