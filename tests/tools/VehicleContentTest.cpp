// The city's cars as the game loads them: the committed files are what the vehicle generator makes,
// each template is built the way the vehicles find their parts (the model with its collider and mesh,
// wheels by name whose height's half is their radius and that stand on the ground, the smoke anchor at
// the engine, lamps at the ends), and a picture of the four beside the hero shows them in their paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "VehicleGenerator.h"
#include "app/GameTypes.h"
#include "core/CoreTestSupport.h"
#include "core/data/DicEntry.h"
#include "core/data/TextLoader.h"
#include "core/startup/Data.h"
#include "core/utilities/GenericFunctionsScript.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "vehicles/VehicleData.h"
#include "vehicles/cars/CarData.h"

using namespace eng;

namespace {

using tolvar::testing::kAssets;

using tolvar::testing::ReadFile;

// Depth first, each child before its own children. The starting transform itself is not visited,
// so a caller that cares about the root has to check it separately.
void ForEachBelow(Transform& t, const std::function<void(Transform&)>& visit) {
  for (Transform* child : t.children()) {
    visit(*child);
    ForEachBelow(*child, visit);
  }
}

// Looks one level down only: a hit proves that the part hangs directly under t, which ForEachBelow
// would not. The first child with the name wins, and null means there is none.
Transform* DirectChild(Transform& t, const std::string& name) {
  for (Transform* child : t.children()) {
    if (child->gameObject().name() == name) return child;
  }
  return nullptr;
}

Engine::Options Assets() {
  Engine::Options o;
  o.assets = kAssets;
  o.headless = true;
  return o;
}

TEST(VehicleContent, TheCommittedFilesAreWhatTheGeneratorMakes) {
  std::set<std::string> seen;
  for (const vehicles::OutputFile& f : vehicles::GenerateVehicleFiles()) {
    // insert().second is false when the path is already in the set, which is how a file made twice
    // shows up.
    EXPECT_TRUE(seen.insert(f.path).second) << f.path << " is made twice";
    const std::filesystem::path committed = kAssets / f.path;
    // A missing file ends the test here, before it is read. Differing contents below are only an
    // EXPECT, so one run lists every stale file up to that point.
    ASSERT_TRUE(std::filesystem::exists(committed)) << f.path << " is not committed";
    // Whole contents are compared inside EXPECT_TRUE, so a mismatch prints the path and the
    // command to run instead of both files' bytes.
    EXPECT_TRUE(ReadFile(committed) == f.bytes)
        << f.path << " differs from the generator's output: run tools/vehicles/tolvar_vehicle_models assets";
  }
}

class VehicleTemplates : public ::testing::Test {
 protected:
  // Runs after the engine member is built and before the test body, so layers and types are in
  // place when Load asks for its first template. The layer table outlives the fixture, hence the
  // Reset in TearDown.
  void SetUp() override {
    Layers::Load(kAssets / "Settings/Layers.json");
    tolvar::RegisterGameTypes(TypeRegistry::Get());
  }
  void TearDown() override { Layers::Reset(); }
  // Returns a reference, so a gtest ASSERT, which returns nothing, cannot be used here. The throw
  // ends the test instead, before the null template is dereferenced. Each call instantiates a
  // fresh copy.
  GameObject& Load(const std::string& model) {
    GameObject* proto = engine.resources().LoadTemplate("Prefabs/Vehicles/" + model + "_Prefab");
    EXPECT_NE(proto, nullptr) << model;
    if (!proto) throw std::runtime_error(model + ": no template");
    return engine.Instantiate(*proto);
  }
  // One engine per test, since gtest builds a new fixture for each. It exists before SetUp and is
  // destroyed after TearDown.
  Engine engine{Assets()};
};

TEST_F(VehicleTemplates, EachModelHasThePartsTheCarLooksFor) {
  struct Case {
    std::string model;
    size_t wheels;
    float minRadius, maxRadius;
    float minLength, maxLength;
  };
  // The wheel count includes the front pair: 4 means LF, RF, LB1 and RB1, and 6 adds LB2 and RB2.
  // The lengths bound the box collider's z size, not the mesh.
  const Case cases[] = {
      {"SportsCar", 4, 0.3f, 0.36f, 4.2f, 4.7f},
      {"TrafficSportsCar", 4, 0.3f, 0.36f, 4.2f, 4.7f},
      {"TrafficSchoolBus", 4, 0.45f, 0.55f, 9.5f, 11.5f},
      {"TrafficTruckGasTrailer", 6, 0.45f, 0.6f, 11.0f, 13.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // No frame is run in this test, so the copies stay as instantiated, and the checks look only
    // below this copy's own root.
    GameObject& root = Load(c.model);
    EXPECT_EQ(root.GetComponent<Rigidbody>(), nullptr) << "the car adds the rigid body itself";
    Transform* model = DirectChild(root.transform(), c.model);
    ASSERT_NE(model, nullptr) << "the model is a direct child named by the model name";
    // With no offset and no scale on the model, a wheel's local position can be compared directly
    // with the collider's measures further down.
    EXPECT_EQ(model->localPosition(), Vector3::Zero()) << "the model sits at the root";
    EXPECT_EQ(model->localScale(), Vector3::One()) << "the wheels turn under an unscaled model";
    auto* collider = model->gameObject().GetComponent<BoxCollider>();
    ASSERT_NE(collider, nullptr);
    ASSERT_NE(model->gameObject().GetComponent<MeshRenderer>(), nullptr) << "the wreck keeps the model's mesh";
    const Vector3 size = collider->size(), center = collider->center();
    EXPECT_GE(size.z, c.minLength);
    EXPECT_LE(size.z, c.maxLength);
    // The collider's centre less half its height gives its underside: a centre at 0.8 with a
    // height of 1.0 leaves 0.3, which passes.
    const float bottom = center.y - size.y * 0.5f;
    EXPECT_GT(bottom, 0.2f) << "the body clears a kerb";

    // Wheels by name in the car's order; each stands on the ground with its height's half as radius.
    std::vector<std::string> names = {"LF", "RF"};
    // Rear pairs are numbered from 1. With 4 wheels, k = 1 gives 4 <= 4 and adds LB1 and RB1, then
    // k = 2 gives 6 and stops; with 6 wheels k = 2 is added too.
    for (size_t k = 1; 2 * k + 2 <= c.wheels; ++k) {
      names.push_back("LB" + std::to_string(k));
      names.push_back("RB" + std::to_string(k));
    }
    // Half the wheel count is the first rear number that must not exist: LB2 for 4 wheels, LB3 for
    // 6.
    EXPECT_EQ(DirectChild(*model, c.model + "WheelLB" + std::to_string(c.wheels / 2)), nullptr)
        << "no more rear wheels than the case says";
    for (const std::string& n : names) {
      SCOPED_TRACE(n);
      Transform* wheel = DirectChild(*model, c.model + "Wheel" + n);
      ASSERT_NE(wheel, nullptr);
      EXPECT_EQ(wheel->localRotation(), Quaternion::Identity()) << "its rotation is left to spinning and steering";
      auto* renderer = wheel->gameObject().GetComponent<MeshRenderer>();
      ASSERT_NE(renderer, nullptr);
      // A copy taken before the wheel is turned, so it can serve as the reference after the spin.
      // Extents are half sizes, which makes extents.y the radius.
      const Bounds b = renderer->bounds();
      EXPECT_GE(b.extents.y, c.minRadius);
      EXPECT_LE(b.extents.y, c.maxRadius);
      EXPECT_NEAR(b.extents.z, b.extents.y, 1e-4f) << "round seen from the side";
      EXPECT_LT(b.extents.x, b.extents.y) << "narrower than high: laid on its side";
      EXPECT_NEAR(b.Min().y, 0.0f, 1e-4f) << "standing on the ground";
      // Comparing two truth values covers both sides in one line: an L wheel must have a negative
      // x, an R wheel must not.
      EXPECT_EQ(n[0] == 'L', wheel->localPosition().x < 0) << "left wheels on the left";
      EXPECT_LE(std::fabs(wheel->localPosition().z), size.z * 0.5f) << "under the body";
      // A wheel spun a quarter turn keeps its height.
      wheel->SetLocalRotation(Quaternion::Euler(90, 0, 0));
      // After 90 degrees about x, what was the wheel's depth stands upright, so a wheel that is
      // not round would change height here.
      EXPECT_NEAR(renderer->bounds().extents.y, b.extents.y, 1e-4f);
      // Put back to rest, because the walk over all parts below measures the wheels' bounds again.
      wheel->SetLocalRotation(Quaternion::Identity());
    }
    Transform* front = DirectChild(*model, c.model + "WheelLF");
    Transform* back = DirectChild(*model, c.model + "WheelLB1");
    // Guards both pointers before the next line reads their positions.
    ASSERT_TRUE(front && back);
    EXPECT_GT(front->localPosition().z, back->localPosition().z) << "the front wheels are ahead (+z)";

    Transform* smoke = DirectChild(*model, c.model + "Smoke");
    ASSERT_NE(smoke, nullptr) << "the damage effect's anchor";
    EXPECT_GT(smoke->localPosition().z, 0.0f) << "at the engine in front";
    EXPECT_EQ(smoke->gameObject().GetComponent<MeshRenderer>(), nullptr) << "an anchor, not a part";

    // Every part is on the vehicles' layer and above the ground; the lamps light the two ends.
    int headLights = 0, tailLights = 0, parts = 0;
    // Checked on its own, since ForEachBelow starts with the root's children.
    EXPECT_EQ(root.layer(), 15);
    ForEachBelow(root.transform(), [&](Transform& t) {
      GameObject& go = t.gameObject();
      EXPECT_EQ(go.layer(), 15) << go.name();
      auto* r = go.GetComponent<MeshRenderer>();
      // Objects without a mesh, such as the smoke anchor, only have their layer checked and do not
      // count as parts.
      if (!r) return;
      ++parts;
      EXPECT_NE(r->mesh(), nullptr) << go.name();
      // The small allowance is for rounding: the wheels rest at height 0 and may come out a hair
      // below it.
      EXPECT_GE(r->bounds().Min().y, -1e-3f) << go.name() << " reaches below the ground";
      const std::string& name = go.name();
      // A lamp at the wrong end costs 100, so it cannot be hidden by the right ones: two in front
      // and one behind give 2 - 100 = -98, not 2. World z is used because a lamp may sit deeper
      // than the model's direct children.
      if (name.rfind("HeadLight", 0) == 0) headLights += t.position().z > 0 ? 1 : -100;
      if (name.rfind("TailLight", 0) == 0) tailLights += t.position().z < 0 ? 1 : -100;
    });
    EXPECT_EQ(headLights, 2);
    EXPECT_EQ(tailLights, 2);
    // Counts each mesh below the root, wheels and lamps included.
    EXPECT_GT(parts, 20) << "enough body parts to fly as debris";
  }
}

TEST_F(VehicleTemplates, TheEffectsAndMaterialsTheVehiclesNameLoad) {
  // Two names end in "_prefab" and two in "_Prefab"; each has to load exactly as it is spelled
  // here.
  for (const char* effect : {"Prefabs/Effects/VehicleSmoke_prefab", "Prefabs/Effects/VehicleFire_prefab",
                             "Prefabs/Effects/CarDriftSmoke_Prefab", "Prefabs/Effects/VehicleCrash_Prefab"}) {
    SCOPED_TRACE(effect);
    // The crash is shown once where two vehicles meet; the others run while the vehicle burns or drifts.
    const bool once = std::string(effect).find("Crash") != std::string::npos;
    GameObject* proto = engine.resources().LoadTemplate(effect);
    ASSERT_NE(proto, nullptr);
    GameObject& copy = engine.Instantiate(*proto);
    int emitters = 0;
    // Only systems below the copy's root are found, so an emitter on the root itself would not be
    // counted.
    ForEachBelow(copy.transform(), [&](Transform& t) {
      auto* ps = t.gameObject().GetComponent<ParticleSystem>();
      if (!ps) return;
      ++emitters;
      // For the crash, once is true and loop must be false; for the other three it is the reverse.
      EXPECT_EQ(ps->loop(), !once) << "it keeps going until the vehicle stops it, or plays once";
      if (!once) {
        // A forward vector with y above 0.99 lies within about 8 degrees of straight up.
        EXPECT_GT(t.forward().y, 0.99f) << "the cone opens upwards";
      }
    });
    // Without this, an effect with no particle system at all would pass, as the checks above would
    // never run.
    EXPECT_GT(emitters, 0);
  }
  MaterialLibrary materials(kAssets);
  auto skid = materials.LoadMaterial("Materials/Effects/Skidmarks_Material");
  ASSERT_NE(skid, nullptr);
  EXPECT_EQ(skid->blend, BlendMode::Transparent) << "the marks' strength is their vertices' alpha";
  // The three channels together stay under 0.3, so they average less than 0.1 each.
  EXPECT_LT(skid->color.r + skid->color.g + skid->color.b, 0.3f) << "dark";
  auto debris = materials.LoadMaterial("Materials/Effects/Debris_Material");
  ASSERT_NE(debris, nullptr);
  // The tint multiplies each part's own colour: at least halving it reads as burnt.
  EXPECT_LE(std::max({debris->color.r, debris->color.g, debris->color.b}), 0.5f) << "burnt";
  EXPECT_TRUE(std::filesystem::exists(kAssets / "PhysicMaterials/ObjectPhysics_Material.json"));
}

// Draws the four cars in a row beside a figure of the hero's height, from the front and to one side.
// With TOLVAR_VEHICLE_PICTURE set the picture is also written there to be looked at.
TEST_F(VehicleTemplates, APictureShowsTheCarsInTheirPaint) {
  // The fixture's engine is headless, so drawing is switched on here for this test alone, at 960
  // by 400.
  RenderSystem& render = EnableRendering(engine, RenderOptions{false, 960, 400});
  // A machine without a graphics context skips the test rather than failing it, before anything is
  // placed in the scene.
  if (!render.EnsureDevice()) GTEST_SKIP() << "no off-screen OpenGL context here";
  // Fog would mix its own colour into the paint and could push pixels out of the narrow colour
  // ranges counted at the end.
  render.settings().fog = false;
  const char* models[] = {"SportsCar", "TrafficSportsCar", "TrafficSchoolBus", "TrafficTruckGasTrailer"};
  // Paired with models by index: the sports car stands at x = -7.5 and the gas truck at 5.5.
  const float xs[] = {-7.5f, -4.0f, 0.5f, 5.5f};
  for (int i = 0; i < 4; ++i) {
    GameObject& car = Load(models[i]);
    car.transform().SetPosition({xs[i], 0, 0});
  }
  GameObject& hero = engine.CreateObject("Hero");
  // A height of 1.8 centred at 0.9 puts the figure's feet at 0 and its top at 1.8.
  hero.transform().SetPosition({-9.8f, 0.9f, 1.0f});
  hero.transform().SetLocalScale({0.5f, 1.8f, 0.3f});
  auto& heroBox = hero.AddComponent<MeshRenderer>();
  // The mesh is set by property name with the text "Box" through the type registry, not by handing
  // over a mesh object.
  TypeRegistry::Get().Find<MeshRenderer>()->Set(heroBox, "mesh", std::string("Box"));
  // This green meets none of the three colour tests below, and neither does the ground's grey, so
  // both stay out of the counts.
  heroBox.SetColor(Color(0.2f, 0.8f, 0.2f));
  GameObject& ground = engine.CreateObject("Ground");
  // One unit thick and centred at -0.5, so its upper face lies at height 0 where the wheels stand.
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.transform().SetLocalScale({60, 1, 60});
  auto& groundBox = ground.AddComponent<MeshRenderer>();
  TypeRegistry::Get().Find<MeshRenderer>()->Set(groundBox, "mesh", std::string("Box"));
  groundBox.SetColor(Color(0.3f, 0.31f, 0.33f));
  GameObject& cam = engine.CreateObject("Camera");
  cam.transform().SetPosition({-9.0f, 5.5f, 15.0f});
  cam.transform().LookAt({-0.5f, 0.9f, 0});
  cam.AddComponent<Camera>().SetFieldOfView(50);
  engine.RunFrame(0.02);
  Image img = render.CaptureScreen();
  ASSERT_FALSE(img.empty());
  // The image to be judged was captured above, before the camera is moved for the extra views, so
  // the counts are the same with or without the variable.
  if (const char* out = std::getenv("TOLVAR_VEHICLE_PICTURE")) {
    render.SaveScreenshot(out);
    // Each row is a camera position followed by the point it looks at.
    const float views[][6] = {{-14, 2.2f, 6, -7.5f, 0.6f, 0}, {-12, 2.5f, -6, -5, 0.6f, 0},
                              {-3, 3, 8, 1, 1.5f, 0},         {11, 4, 12, 5.5f, 1.5f, 0},
                              {10, 4, -10, 4, 1.5f, -2},      {-1, 2.5f, -10, 0.5f, 1.5f, -3}};
    int n = 0;
    for (const auto& v : views) {
      cam.transform().SetPosition({v[0], v[1], v[2]});
      cam.transform().LookAt({v[3], v[4], v[5]});
      // The counter is raised before use, so the six views end in ".1.png" to ".6.png" after the
      // given name.
      render.SaveScreenshot(std::string(out) + "." + std::to_string(++n) + ".png");
    }
  }
  // The player's red, the traffic car's blue and the bus's yellow all show.
  int red = 0, blue = 0, yellow = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      Color c = img.GetPixel(x, y);
      // The ranges do not overlap, so a pixel counts once at most: (0.8, 0.1, 0.1) is red and
      // (0.8, 0.6, 0.1) yellow, while a green between 0.25 and 0.45 is neither.
      if (c.r > 0.6f && c.g < 0.25f && c.b < 0.2f) ++red;
      if (c.b > 0.45f && c.r < 0.2f && c.g < 0.4f) ++blue;
      if (c.r > 0.6f && c.g > 0.45f && c.b < 0.2f) ++yellow;
    }
  }
  // A thousandth of the picture: 960 * 400 / 1000 = 384 pixels, which each paint has to exceed.
  const int share = img.width * img.height / 1000;
  EXPECT_GT(red, share);
  EXPECT_GT(blue, share);
  EXPECT_GT(yellow, share);
}

}  // namespace

namespace {

// A clip that does not load fails the test and gives an empty list. Callers must ASSERT on the
// size before using it, because ShareAbove takes a remainder by that size.
std::vector<float> Samples(const std::string& name) {
  auto clip = AudioClip::LoadWav(kAssets / "Audio/SFX" / (name + ".wav"));
  EXPECT_NE(clip, nullptr) << name;
  return clip ? clip->Samples() : std::vector<float>{};
}

// The share of a window's energy above `hz` (a Hann-windowed transform, sample rate 22050).
double ShareAbove(const std::vector<float>& s, size_t start, size_t length, double hz) {
  const double pi = 3.141592653589793;
  std::vector<double> x(length);
  for (size_t i = 0; i < length; ++i) {
    // Reading past the end wraps to the start, as the loop does when played. The Hann factor runs
    // from 0 at the window's edge to 1 in its middle, so the cut edges do not spread false energy
    // into the high frequencies.
    x[i] = s[(start + i) % s.size()] * 0.5 * (1 - std::cos(2 * pi * static_cast<double>(i) / length));
  }
  double above = 0, all = 0;
  // Bin 0, the constant offset, is left out, and so is the upper half, which mirrors the lower one
  // for real samples. The sum is done directly, so the cost grows with the square of length.
  for (size_t k = 1; k < length / 2; ++k) {
    double re = 0, im = 0;
    const double w = 2 * pi * static_cast<double>(k) / length;
    for (size_t i = 0; i < length; ++i) {
      re += x[i] * std::cos(w * static_cast<double>(i));
      im -= x[i] * std::sin(w * static_cast<double>(i));
    }
    const double e = re * re + im * im;
    all += e;
    // Bin k stands for k * 22050 / length Hz. With 2048 samples a bin is about 10.8 Hz wide, so
    // for 2200 Hz the first bin counted is 205, at about 2207 Hz.
    if (static_cast<double>(k) * 22050.0 / length > hz) above += e;
  }
  // Silence has no energy to divide by and counts as a share of 0.
  return all > 0 ? above / all : 0;
}

// Each engine set idles and drives in loops that wrap without a click, at the level of the other
// clips; the driving loops, whose pitch the cars raise up to five times with the revs, hold almost
// nothing above 2.2 kHz (under a two-thousandth of their energy), so raised they stay under the clip's 11 kHz.
// Skids and fire loop too; the crash sounds hit at once and die away.
TEST(VehicleSounds, EngineLoopsWrapCleanlyAndStandTheirPitchRaised) {
  struct Loop {
    std::string name;
    bool pitched;
  };
  const Loop loops[] = {{"Vehicles/SportsCarStationair", false},
                        {"Vehicles/SportsCarDriving", true},
                        {"Vehicles/BusStationair", false},
                        {"Vehicles/BusDriving", true},
                        {"Vehicles/TruckStationair", false},
                        {"Vehicles/TruckDriving", true},
                        {"Vehicles/Brake", false},
                        {"Effects/FireLoop", false}};
  for (const Loop& l : loops) {
    SCOPED_TRACE(l.name);
    const std::vector<float> s = Samples(l.name);
    ASSERT_GT(s.size(), 22050u) << "a loop of a second or more";
    std::vector<float> steps;
    float peak = 0;
    for (size_t i = 1; i < s.size(); ++i) {
      // The jumps between neighbouring samples show how large a step is normal within this clip.
      steps.push_back(std::fabs(s[i] - s[i - 1]));
      peak = std::max(peak, std::fabs(s[i]));
    }
    std::sort(steps.begin(), steps.end());
    // The jump from the last sample back to the first may not exceed the 99th percentile of the
    // sorted steps: with 1000 steps that is index 990, which only nine entries follow.
    EXPECT_LE(std::fabs(s.front() - s.back()), steps[steps.size() * 99 / 100]) << "the seam is no bigger a step";
    // Full scale is 1, so -3 dB is a peak of about 0.71, and the tolerance allows roughly 0.67 to
    // 0.75.
    EXPECT_NEAR(20 * std::log10(peak), -3.0, 0.5);
    if (l.pitched) {
      // Three windows of 2048 samples, about 93 ms each, at the start, one third and two thirds of
      // the loop.
      for (size_t at : {size_t{0}, s.size() / 3, s.size() * 2 / 3}) {
        EXPECT_LT(ShareAbove(s, at, 2048, 2200.0), 5e-4) << "at sample " << at;
      }
    }
  }
}

TEST(VehicleSounds, CrashesHitAtOnceAndDieAway) {
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const std::vector<float> s = Samples("Effects/CarCrash" + std::to_string(i));
    ASSERT_GT(s.size(), 11025u);
    size_t loudest = 0;
    for (size_t k = 0; k < s.size(); ++k) {
      // The strict comparison keeps the earliest of equally loud samples, which is the one the
      // 0.15 s limit is about.
      if (std::fabs(s[k]) > std::fabs(s[loudest])) loudest = k;
    }
    // 22050 * 15 / 100 is 3307 in whole numbers, the sample index at 0.15 s.
    EXPECT_LT(loudest, 22050u * 15 / 100) << "the hit comes within the first 0.15 s";
    double tail = 0;
    // For 22050 samples the tail starts at 17640. Its loudest sample must stay under a tenth of
    // the peak, that is 20 dB below it.
    const size_t from = s.size() - s.size() / 5;
    for (size_t k = from; k < s.size(); ++k) tail = std::max(tail, static_cast<double>(std::fabs(s[k])));
    EXPECT_LT(tail, std::fabs(s[loudest]) * 0.1) << "the last fifth is quiet";
  }
}

}  // namespace

namespace {

// Gives null both for a missing name and for an entry that is not a dictionary. The result points
// into Data::Shared, so it must not be kept once that is reassigned.
const tolvar::Dictionary* Section(const char* name) {
  const tolvar::DicEntry* s = tolvar::Data::Shared.Find(name);
  return s && s->type() == tolvar::EntryType::DICT ? &s->d() : nullptr;
}
// A missing section ends in null just as a missing key does, so callers need a single check.
const tolvar::Dictionary* Entry(const char* section, const std::string& key) {
  const tolvar::Dictionary* s = Section(section);
  const tolvar::DicEntry* e = s ? s->Find(key) : nullptr;
  return e && e->type() == tolvar::EntryType::DICT ? &e->d() : nullptr;
}
// A missing field or one of another type gives an empty text instead of failing here; the caller's
// check on the built name has to catch it.
std::string Text(const tolvar::Dictionary& entry, const char* field) {
  const tolvar::DicEntry* e = entry.Find(field);
  return e && e->type() == tolvar::EntryType::STRING ? e->s() : "";
}
bool SoundExists(const std::string& name) {
  // "Name_c" plays one of Name1 .. Name(c - 1).
  const size_t cut = name.rfind('_');
  if (cut == std::string::npos) return std::filesystem::exists(kAssets / "Audio/SFX" / (name + ".wav"));
  // "CarCrash_4" needs CarCrash1, CarCrash2 and CarCrash3. Text after the last underscore that
  // does not start with a number makes stoi throw, which fails the test.
  const int count = std::stoi(name.substr(cut + 1));
  for (int i = 1; i < count; ++i) {
    if (!std::filesystem::exists(kAssets / "Audio/SFX" / (name.substr(0, cut) + std::to_string(i) + ".wav"))) {
      return false;
    }
  }
  // A count of 1 or less names no file: the loop never runs, and the answer must not be true.
  return count > 1;
}

// The shared data of the four car kinds reads into the vehicles' records, and everything it names is
// there: the template, the driving tuning, the engine's loops, the camera following the model, the
// impact, the explosion and the cash left behind. The big ones are heavier and take more to destroy.
class VehicleEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    tolvar::RegisterGameTypes(TypeRegistry::Get());
    // The shared data is global, so it is emptied before loading, and again in TearDown, to keep
    // one test's entries from answering another's lookups.
    tolvar::Data::Shared = tolvar::Dictionary{};
    tolvar::TextLoader::LoadText(ReadFile(kAssets / "Data/Shared.txt"), tolvar::Data::Shared);
  }
  void TearDown() override { tolvar::Data::Shared = tolvar::Dictionary{}; }
};

TEST_F(VehicleEntries, EachCarKindNamesWhatExists) {
  // Filled in when the loop reaches SportsCar and compared with the big vehicles after it, so
  // ModelNames has to list SportsCar before them; against 0 the comparisons would mean little.
  float carHealth = 0;
  int carMass = 0;
  for (const std::string& key : vehicles::ModelNames()) {
    SCOPED_TRACE(key);
    const tolvar::Dictionary* entry = Entry("Vehicles", key);
    ASSERT_NE(entry, nullptr);
    tolvar::VehicleData data;
    tolvar::GenericFunctionsScript::ParseDictionaryToClass(*entry, data);
    EXPECT_EQ(data.type, tolvar::VehicleType::Car);
    EXPECT_EQ(data.prefab, key) << "the key names the model and the city's markers";
    EXPECT_TRUE(std::filesystem::exists(kAssets / "Prefabs/Vehicles" / (data.prefab + "_Prefab.json")));
    EXPECT_TRUE(data.dynamic);
    EXPECT_FALSE(data.destroyed);
    EXPECT_GT(data.score, 0);
    EXPECT_GT(data.lifeTime, 0.0f);
    // The kind's own settings are read from the record just parsed, and the sound set they name
    // leads on to the sound entry.
    const tolvar::CarData car = tolvar::CarData::Load(data.typeSetting);
    const tolvar::Dictionary* sound = Entry("CarSoundSettings", car.soundSet);
    ASSERT_NE(sound, nullptr) << car.soundSet;
    for (const char* loop : {"Stationair", "Driving"}) {
      // The set's sound text is the stem of both clips: "Bus" asks for BusStationair and
      // BusDriving.
      EXPECT_TRUE(SoundExists("Vehicles/" + Text(*sound, "sound") + loop)) << loop;
    }
    const tolvar::Dictionary* camera = Entry("Cameras", data.cameraSetting);
    ASSERT_NE(camera, nullptr) << data.cameraSetting;
    EXPECT_EQ(Text(*camera, "targetName"), data.prefab) << "the camera follows the model";
    const tolvar::Dictionary* impact = Entry("Impacts", data.impact);
    ASSERT_NE(impact, nullptr) << data.impact;
    EXPECT_TRUE(SoundExists("Effects/" + Text(*impact, "sound")));
    EXPECT_NE(Entry("Explosions", data.explosion), nullptr) << data.explosion;
    EXPECT_FALSE(data.pickUps.empty()) << "a little cash";
    for (const std::string& p : data.pickUps) EXPECT_NE(Entry("PickUps", p), nullptr) << p;
    // SportsCar sets the measure. TrafficSportsCar also holds "Sports" and takes neither branch,
    // so only the bus and the truck are compared: at a car mass of 1200 they must exceed 6000.
    if (key == "SportsCar") {
      carHealth = data.health;
      carMass = data.mass;
      EXPECT_NEAR(data.health, 100.0f, 20.0f);
      EXPECT_NEAR(data.mass, 1200, 300);
    } else if (key.find("Sports") == std::string::npos) {
      EXPECT_GT(data.health, carHealth);
      EXPECT_GT(data.mass, 5 * carMass);
    }
  }
  // Looked up by its fixed name, apart from the impact that each vehicle's entry names for itself.
  const tolvar::Dictionary* collision = Entry("Impacts", "VehicleCollision");
  ASSERT_NE(collision, nullptr);
  EXPECT_TRUE(SoundExists("Effects/" + Text(*collision, "sound")));
  EXPECT_TRUE(std::filesystem::exists(kAssets / "Prefabs/Effects" / (Text(*collision, "prefab") + "_Prefab.json")));
}

}  // namespace
