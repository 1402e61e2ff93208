/*
 * Draws small scenes off-screen and reads the pixels back from a saved PNG, a direct capture or a
 * render texture, to check sky, lighting, textures and blending. Tests that draw begin by asking
 * for a device and are skipped without one; the last two only load, share and copy materials.
 * Captures are 320 by 180, so pixel (160, 90) is the centre. Scene changes made between two
 * captures must show in the later one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "platform/render/Mesh.h"

namespace eng::test {
namespace {

class PictureTest : public RenderFixture {};

TEST_F(PictureTest, ScreenshotShowsTheSkyAboveAndALitBoxInTheMiddle) {
  REQUIRE_RENDER_DEVICE();
  MakeCamera({0, 0, -4}, {0, 0, 0});
  MakeBox({0, 0, 0}, Color(0.9f, 0.2f, 0.1f), 0, {1.5f, 1.5f, 1.5f});
  std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "render_box.png";
  // A picture left by an earlier run would let the existence check pass with nothing written.
  std::filesystem::remove(file);
  ASSERT_TRUE(SaveScreenshot(*engine_, file));
  ASSERT_TRUE(std::filesystem::exists(file));
  Image img = Image::LoadFile(file);
  ASSERT_EQ(img.width, 320);
  ASSERT_EQ(img.height, 180);
  Color centre = img.GetPixel(160, 90);
  EXPECT_GT(centre.r, centre.g + 0.2f) << "the red box fills the middle";
  Color top = img.GetPixel(160, 2);
  EXPECT_GT(top.b, top.r) << "blue sky at the top";
  EXPECT_LT(ShareNear(img, centre, 0.02f), 0.9) << "not one colour";
  // The sky is on the picture too, yet only the box counts in the statistics.
  EXPECT_EQ(render_->stats().drawCalls, 1);
  EXPECT_EQ(render_->stats().instances, 1);
}

// Colours are lit with gamma 2: colour × sqrt(ambient × (0.8 + 0.2 × up) + sun × facing). Each face of a box
// is flat, so it shows one colour from edge to edge.
TEST_F(PictureTest, EachBoxFaceShowsOneColourLitBySunAndAmbient) {
  REQUIRE_RENDER_DEVICE();
  RenderSettings& s = render_->settings();
  // The expected colours below are exact to about one step, so nothing may be mixed into them.
  s.fog = false;
  // Light falling straight down makes facing 1 for the top face and 0 for the front face, which
  // separates the two sums.
  s.sunDirection = Vector3::Down();
  s.sunColor = Color(1, 1, 1);
  s.sunIntensity = 1;
  s.ambientLight = Color(0.2f, 0.3f, 0.1f);
  MakeCamera({0, 3, -4}, {0, 0, 0});
  MakeBox({0, 0, 0}, Color(0.5f, 0.6f, 0.4f), 0, {2, 2, 2});
  Image img = render_->CaptureScreen();
  ASSERT_FALSE(img.empty());
  // The box's colour tints the default material's grey (0.8).
  const Color albedo(0.8f * 0.5f, 0.8f * 0.6f, 0.8f * 0.4f);
  // The top face has up = 1, so the ambient factor is 0.8 + 0.2 = 1 and the sun adds 1. Red is 0.4
  // × sqrt(1.2), about 0.438.
  const Color top(albedo.r * std::sqrt(0.2f + 1), albedo.g * std::sqrt(0.3f + 1), albedo.b * std::sqrt(0.1f + 1));
  // The front face has up = 0 and gets no sun, which leaves 0.8 of the ambient light. Red is 0.4 ×
  // sqrt(0.16) = 0.16.
  const Color front(albedo.r * std::sqrt(0.2f * 0.8f), albedo.g * std::sqrt(0.3f * 0.8f),
                    albedo.b * std::sqrt(0.1f * 0.8f));
  // Channels have 255 steps; one and a half of them allow for rounding to a neighbouring value but
  // not for being two steps off.
  const float oneStep = 1.5f / 255;
  EXPECT_GT(ShareNear(img, top, oneStep), 0.02) << "the top face, lit by the sun straight above";
  EXPECT_GT(ShareNear(img, front, oneStep), 0.05) << "the front face, in ambient light only";
}

TEST_F(PictureTest, RenderTextureCameraFillsItsPictureWithItsBackground) {
  REQUIRE_RENDER_DEVICE();
  Camera& cam = MakeCamera({0, 0, -4}, {0, 0, 0}, "MapCamera");
  auto picture = std::make_shared<RenderTexture>(64, 32);
  cam.SetTargetTexture(picture);
  cam.SetClearFlags(CameraClearFlags::SolidColor);
  cam.SetBackgroundColor(Color(0, 1, 0, 1));
  MakeBox({0, 0, 0}, Color(0, 0, 1), 0, {0.5f, 0.5f, 0.5f});
  // Reading before the first render gives an empty image rather than an unfilled one, so callers
  // can tell that no picture exists yet.
  EXPECT_TRUE(picture->ReadPixels().empty()) << "nothing drawn yet";
  ASSERT_TRUE(render_->Render());
  EXPECT_EQ(picture->renderCount(), 1u);
  Image img = picture->ReadPixels();
  ASSERT_EQ(img.width, 64);
  ASSERT_EQ(img.height, 32);
  EXPECT_GT(ShareNear(img, Color(0, 1, 0)), 0.6) << "background fills the picture";
  Color mid = img.GetPixel(32, 16);
  EXPECT_GT(mid.b, 0.3f) << "the box is in it";
  EXPECT_LT(mid.g, 0.3f);
}

TEST_F(PictureTest, RequestedScreenshotIsWrittenAfterTheGivenFrames) {
  REQUIRE_RENDER_DEVICE();
  MakeCamera({0, 2, -6}, {0, 0, 0});
  MakeBox({0, 0, 0}, Color::White());
  std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "render_request.png";
  std::filesystem::remove(file);
  render_->RequestScreenshot(file, 3);
  // Taken after the request, so the check below shows that merely waiting for a screenshot draws
  // nothing.
  uint64_t before = render_->renderedFrames();
  for (int i = 0; i < 2; ++i) engine_->RunFrame(1.0 / 60);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(render_->renderedFrames(), before) << "headless draws nothing unless asked";
  // The file must be missing after two frames and present after four; the test leaves open which
  // of the last two writes it.
  engine_->RunFrame(1.0 / 60);
  engine_->RunFrame(1.0 / 60);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(render_->screenshotPending());
}

TEST_F(PictureTest, TransparentAndTexturedMaterialsAndProceduralMeshes) {
  REQUIRE_RENDER_DEVICE();
  Camera& cam = MakeCamera({0, 0, -5}, {0, 0, 0});
  cam.SetClearFlags(CameraClearFlags::SolidColor);
  cam.SetBackgroundColor(Color::Black());
  // A procedural triangle, rebuilt after the first frame to a bigger one.
  GameObject& go = engine_->CreateObject("Tri");
  auto& r = go.AddComponent<MeshRenderer>();
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-0.5f, -0.5f, 0}, {0, 0.5f, 0}, {0.5f, -0.5f, 0}});
  mesh->SetTriangles({0, 1, 2});
  mesh->SetColors({Color::White(), Color::White(), Color::White()});
  mesh->RecalculateNormals();
  r.SetMesh(mesh);
  Material& m = r.material();
  // Without lighting, the pixel shows the texture colour itself, so the thresholds need no light
  // calculation.
  m.unlit = true;
  m.color = Color::White();
  // A 2 × 1 texture: left half red, right half blue; the offset slides it by half a turn.
  auto tex = std::make_shared<Texture>();
  Image img;
  img.width = 2;
  img.height = 1;
  img.pixels = {255, 0, 0, 255, 0, 0, 255, 255};
  tex->SetImage(img);
  // Point filtering takes the nearest texel, so red and blue do not blend.
  tex->filterMode = FilterMode::Point;
  m.texture = tex;
  // Every corner has u = 0.25, the middle of the left texel, so the whole triangle is red. Adding
  // the offset of 0.5 gives 0.75, the middle of the blue texel. v makes no difference in a picture
  // one pixel high.
  mesh->SetUVs({{0.25f, 0}, {0.25f, 1}, {0.25f, 0}});
  Image first = render_->CaptureScreen();
  Color c1 = first.GetPixel(160, 100);
  EXPECT_GT(c1.r, 0.8f);
  EXPECT_LT(c1.b, 0.2f);
  r.material().textureOffset = {0.5f, 0};
  Image second = render_->CaptureScreen();
  Color c2 = second.GetPixel(160, 100);
  EXPECT_GT(c2.b, 0.8f) << "the texture offset changed what is shown";
  // Rebuild the mesh far to the left: the centre goes black.
  mesh->SetVertices({{-3, -0.5f, 0}, {-2.5f, 0.5f, 0}, {-2, -0.5f, 0}});
  // Only the vertices were replaced; triangles, colours and UVs stay as set before, which works
  // because the vertex count is still three.
  Image third = render_->CaptureScreen();
  EXPECT_LT(third.GetPixel(160, 100).r + third.GetPixel(160, 100).b, 0.1f);

  // Half-transparent white over black gives grey.
  mesh->SetVertices({{-2, -2, 0}, {0, 2, 0}, {2, -2, 0}});
  // Without the texture, only the material and vertex colours count. The test sets no blend mode:
  // an alpha of 0.5 is enough to get 0.5 × 1 + 0.5 × 0 = 0.5 over black.
  r.material().texture = nullptr;
  r.material().color = Color(1, 1, 1, 0.5f);
  Image fourth = render_->CaptureScreen();
  Color g = fourth.GetPixel(160, 90);
  EXPECT_NEAR(g.r, 0.5f, 0.08f);
}

TEST_F(PictureTest, MaterialsAndTexturesLoadByPath) {
  std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "render_assets";
  std::filesystem::create_directories(root / "Materials");
  std::filesystem::create_directories(root / "Textures");
  Image img;
  img.width = 2;
  img.height = 2;
  // 2 × 2 pixels of four bytes each make 16.
  img.pixels.assign(16, 200);
  ASSERT_TRUE(img.SavePng(root / "Textures" / "Grey.png"));
  {
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete before the library reads them.
    std::ofstream(root / "Materials" / "Wall.json")
        << R"({"color": "#FF8000", "texture": "Textures/Grey", "textureScale": [2, 3], "blend": "Transparent"})";
    std::ofstream(root / "Materials" / "Broken.json") << R"({"colour": [1, 0, 0]})";
  }
  MaterialLibrary lib(root);
  auto wall = lib.LoadMaterial("Materials/Wall");
  ASSERT_TRUE(wall);
  // The green part of the hex colour is 80, which is 128 of 255.
  EXPECT_NEAR(wall->color.g, 128 / 255.0f, 1e-3f);
  ASSERT_TRUE(wall->texture);
  EXPECT_EQ(wall->texture->width(), 2);
  EXPECT_EQ(wall->textureScale.y, 3);
  EXPECT_TRUE(wall->transparent());
  EXPECT_EQ(lib.LoadMaterial("Materials/Wall"), wall) << "cached";
  // An unknown key is an error whose text must name both the file and the key, so that a misspelt
  // setting can be found. A file that does not exist is no error: it gives a null pointer, as
  // checked at the end.
  try {
    lib.LoadMaterial("Materials/Broken");
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Broken.json"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("colour"), std::string::npos);
  }
  EXPECT_EQ(lib.LoadMaterial("Materials/Missing"), nullptr);
}

TEST_F(PictureTest, OwnMaterialIsACopyAndClonesShareUntilTheyAsk) {
  MeshRenderer& a = MakeBox({0, 0, 0}, Color::White());
  auto shared = std::make_shared<Material>(Color::Red());
  a.SetSharedMaterial(shared);
  MeshRenderer& b = MakeBox({1, 0, 0}, Color::White());
  b.SetSharedMaterial(shared);
  // Asking for material() gives the renderer its own copy before the colour changes, so the shared
  // one stays red for b. From then on a's sharedMaterial() returns that copy.
  a.material().color = Color::Blue();
  EXPECT_EQ(shared->color, Color::Red());
  EXPECT_EQ(b.sharedMaterial()->color, Color::Red());
  EXPECT_EQ(a.sharedMaterial()->color, Color::Blue());
  GameObject& copy = engine_->Instantiate(a.gameObject());
  auto* c = copy.GetComponent<MeshRenderer>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->sharedMaterial()->color, Color::Blue());
  // Until this call the clone uses a's blue material; asking for its own splits it off. The mesh
  // is not split and remains the same object for both.
  c->material().color = Color::Green();
  EXPECT_EQ(a.sharedMaterial()->color, Color::Blue());
  EXPECT_EQ(c->mesh(), a.mesh());
}

}  // namespace
}  // namespace eng::test
