// The hero's figure as the game loads it: the committed files are what the figure generator makes,
// the template has the bones the game finds by name, its animator has every parameter and state the
// hero and the weapons drive and moves between them as a player expects, and a skin changes the shirt
// that is drawn. The city's people, variants of the same figure, load with the hand bones their
// weapons are put in, look different from one another and have the states their code plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "FigureGenerator.h"
#include "app/GameTypes.h"
#include "combat/characters/Character.h"
#include "core/CoreTestSupport.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ProceduralPose.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

using namespace eng;

namespace {

using tolvar::testing::ReadFile;

// The first object of that name anywhere below (bones sit deep in the hierarchy).
Transform* FindBelow(const Transform& t, const std::string& name) {
  // Goes depth first: each child's own name is tested before anything below it, and the first
  // match in child order wins. The starting transform is not tested itself, and null comes back
  // when no descendant has the name, so callers can also use this to show that a bone is absent.
  for (Transform* child : t.children()) {
    if (child->gameObject().name() == name) return child;
    if (Transform* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

// Every engine in these tests starts from these options: headless, with the assets read from the
// folder that the build passes in as TOLVAR_TEST_ASSETS. Tests that draw call EnableRendering on
// the finished engine instead of changing the options.
Engine::Options Assets() {
  Engine::Options o;
  o.assets = TOLVAR_TEST_ASSETS;
  o.headless = true;
  return o;
}

// GoogleTest builds a new fixture for each test, so every test has its own engine and a freshly
// instantiated hero. Parameters, layer weights and textures set in one test cannot reach another.
// The ASSERT lines in SetUp keep the test body from running when the template or its animator is
// missing.
class HeroFigure : public ::testing::Test {
 protected:
  void SetUp() override {
    // The types are registered before the template is loaded, an order kept by each test here that
    // loads one.
    tolvar::RegisterGameTypes(TypeRegistry::Get());
    GameObject* proto = engine.resources().LoadTemplate("Prefabs/Tolvar/Tolvar_Prefab");
    ASSERT_NE(proto, nullptr);
    figure = &engine.Instantiate(*proto);
    animator = figure->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->hasController());
  }
  // Records a missing bone as a non-fatal failure and still returns null. ASSERT cannot be used
  // here because it needs a function that returns void, so the caller decides whether to stop.
  Transform* Bone(const char* name) {
    Transform* t = FindBelow(figure->transform(), name);
    EXPECT_NE(t, nullptr) << name;
    return t;
  }
  // Advances the engine in fixed steps of 0.02, which makes the timing repeatable: Frames(15) is
  // 0.3 of engine time and Frames(200) is 4.0. The waits in the tests are tuned to this step, so
  // changing it moves every point at which a state is read.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(0.02);
  }
  // Layer 0 moves the whole body, while layer 1 holds the weapon poses. The two are read apart
  // because each has its own current state.
  std::string Base() { return animator->GetCurrentStateInfo(0).name; }
  std::string Upper() { return animator->GetCurrentStateInfo(1).name; }

  Engine engine{Assets()};
  // Both pointers refer to objects living in the engine's scene; the fixture does not delete them.
  GameObject* figure = nullptr;
  Animator* animator = nullptr;
};

}  // namespace

TEST(HeroFigureFiles, TheCommittedFilesAreWhatTheGeneratorMakes) {
  std::vector<figures::OutputFile> files = figures::GenerateFigureFiles();
  std::filesystem::path out = std::filesystem::path(::testing::TempDir()) / "figures";
  // Clears the output of an earlier run, so what is read back below was written by this one.
  std::filesystem::remove_all(out);
  std::string error;
  ASSERT_TRUE(figures::WriteFiles(out.string(), files, error)) << error;
  std::set<std::string> made;
  for (const figures::OutputFile& f : files) {
    // Keeps the relative paths for the check in the other direction: the first loop finds files
    // that are missing or differ, the second finds files on disk that the generator no longer
    // makes.
    made.insert(f.path);
    std::filesystem::path committed = std::filesystem::path(TOLVAR_TEST_ASSETS) / f.path;
    ASSERT_TRUE(std::filesystem::exists(committed)) << f.path << " is not committed";
    // The contents are compared inside EXPECT_TRUE so that a mismatch prints only the path and the
    // hint, not two whole files.
    EXPECT_TRUE(ReadFile(committed) == ReadFile(out / f.path))
        << f.path << " differs from the generator's output: run tools/figures/tolvar_figures assets";
  }
  // Nothing stale is left in the generator's own folders.
  for (const char* folder :
       {"Prefabs/Tolvar", "Textures/Tolvar", "Materials/Tolvar", "Prefabs/Enemies", "Prefabs/Civilian",
        "Prefabs/Civilian_2", "Prefabs/Civilian_3", "Prefabs/Civilian_4", "Prefabs/Civilian_5", "Prefabs/Civilian_6"}) {
    // Looks only at direct entries of each folder, not at subfolders. A folder that does not exist
    // makes the iterator throw, which fails the test too.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TOLVAR_TEST_ASSETS) / folder)) {
      // Joined with a plain "/" so that it has the same form as the generator's relative paths and
      // can be looked up in the set.
      std::string path = std::string(folder) + "/" + entry.path().filename().string();
      EXPECT_TRUE(made.count(path)) << path << " is not made by the generator";
    }
  }
}

TEST_F(HeroFigure, TheTemplateHasTheBonesTheGameFindsAndStandsOnItsFeet) {
  EXPECT_EQ(figure->name(), "Tolvar_Prefab");
  Transform* spine = Bone("mixamorig:Spine1");
  ASSERT_NE(spine, nullptr);
  // The search starts at the spine, not at the root, so it proves that the hands and head hang
  // below it and follow when it bends.
  for (const char* name : {"Tolvar R Hand", "Tolvar L Hand", "mixamorig:Head"}) {
    Transform* t = FindBelow(*spine, name);
    ASSERT_NE(t, nullptr) << name << " hangs under the spine";
  }
  EXPECT_NE(figure->GetComponent<ProceduralPose>(), nullptr);
  EXPECT_EQ(animator->controllerPath(), "Animators/Tolvar");
  EXPECT_EQ(figure->GetComponentInChildren<Collider>(true), nullptr) << "the hero's code adds the capsule";

  // Skins change the texture of the first renderer below the root: the shirt, which has one.
  Renderer* first = figure->GetComponentInChildren<Renderer>(true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name(), "Tolvar Shirt");
  EXPECT_EQ(first->materialPath(), "Materials/Tolvar/TolvarShirt_Material");

  // Feet on the root's origin, about 1.8 tall, the face (nose) forward on +z, hands at the arms' ends.
  Frames(1);
  // The limits start the wrong way round so that the first mesh replaces both, after which they
  // only widen. If no mesh were found they would keep these values and the height checks would
  // fail.
  float low = 1e9f, high = -1e9f;
  for (MeshRenderer* r : figure->GetComponentsInChildren<MeshRenderer>(true)) {
    low = std::min(low, r->bounds().Min().y);
    high = std::max(high, r->bounds().Max().y);
  }
  EXPECT_NEAR(low, 0.0f, 0.02f);
  // Accepts a top between 1.78 and 1.92.
  EXPECT_NEAR(high, 1.85f, 0.07f);
  EXPECT_GT(Bone("Tolvar Nose")->position().z, Bone("mixamorig:Head")->position().z + 0.05f);
  Vector3 right = Bone("Tolvar R Hand")->position();
  EXPECT_GT(right.x, 0.15f) << "the right hand on the figure's right (+x)";
  // Accepts a hand height between 0.70 and 1.20, which a raised arm would exceed.
  EXPECT_NEAR(right.y, 0.95f, 0.25f) << "at the end of the hanging arm";
}

TEST_F(HeroFigure, TheAnimatorHasEveryParameterAndStateTheHeroAndWeaponsUse) {
  const AnimatorController& c = *animator->controller();
  for (const char* name : {"Horizontal", "Vertical"}) {
    // FindParameter gives an index, negative when the name is unknown. The ASSERT has to come
    // before the index is used on parameters().
    int i = c.FindParameter(name);
    ASSERT_GE(i, 0) << name;
    EXPECT_EQ(c.parameters()[i].type, AnimatorParameterType::Float) << name;
  }
  for (const char* name :
       {"Jump", "Fire1", "Fire3", "Death1", "Death2", "Death3", "Death4", "DesertEagle", "Remington", "AK47", "Rpg"}) {
    int i = c.FindParameter(name);
    ASSERT_GE(i, 0) << name;
    EXPECT_EQ(c.parameters()[i].type, AnimatorParameterType::Bool) << name;
  }
  for (const char* state : {"Idle", "Run", "Jump", "Fall", "Land", "Hit1", "Hit2", "Hit3", "Hit4", "TolvarDeath1",
                            "TolvarDeath2", "TolvarDeath3", "TolvarDeath4"}) {
    EXPECT_TRUE(animator->HasState(0, state)) << state;
  }
  ASSERT_EQ(animator->layerCount(), 2);
  // A weapon's name is used three times: as the boolean that selects it, as its holding state on
  // layer 1 and, with "Fire" added, as its shooting state, for example AK47 and AK47Fire.
  for (const char* weapon : {"DesertEagle", "Remington", "AK47", "Rpg"}) {
    EXPECT_TRUE(animator->HasState(1, weapon)) << weapon;
    EXPECT_TRUE(animator->HasState(1, std::string(weapon) + "Fire")) << weapon;
  }
}

TEST_F(HeroFigure, TheBaseLayerRunsJumpsFallsLandsFlinchesAndDies) {
  // Vertical stays at zero and the value is negative, so this shows that sideways movement alone
  // is enough and that the sign does not matter.
  animator->SetFloat("Horizontal", -1.0f);  // strafing starts the run as well
  Frames(15);
  EXPECT_EQ(Base(), "Run");
  animator->SetFloat("Horizontal", 0.0f);
  Frames(15);
  EXPECT_EQ(Base(), "Idle");

  // Jump stays true for 40 frames. After 10 (0.2) the figure is still in Jump, and after 40 (0.8)
  // it has gone on to Fall with no parameter changed in between, so time alone moves it on.
  animator->SetBool("Jump", true);
  Frames(10);
  EXPECT_EQ(Base(), "Jump");
  Frames(30);
  EXPECT_EQ(Base(), "Fall") << "a long jump goes on falling";
  animator->SetBool("Jump", false);  // grounded again
  // Land is short and leaves by itself. Five frames catch it while it is current; the 30 that
  // follow are enough for it to end.
  Frames(5);
  EXPECT_EQ(Base(), "Land");
  Frames(30);
  EXPECT_EQ(Base(), "Idle");

  for (const char* hit : {"Hit1", "Hit2", "Hit3", "Hit4"}) {
    // Play enters the flinch directly, with no boolean set, so the way back to Idle must come from
    // the state itself.
    animator->Play(hit);
    Frames(2);
    EXPECT_EQ(Base(), hit);
    Frames(40);
    EXPECT_EQ(Base(), "Idle") << hit << " returns to standing";
  }

  // With the upper layer's weight at zero, the base layer alone poses the body, and the spine
  // measured below shows the death pose.
  animator->SetLayerWeight(1, 0.0f);
  animator->SetBool("Death3", true);
  animator->Play("TolvarDeath3");
  // Runs for 4.0 of engine time, far longer than the flinches need to return, to show that nothing
  // leads out of the death state.
  Frames(200);
  EXPECT_EQ(Base(), "TolvarDeath3") << "the dead stay dead";
  // Turning the up vector by the spine's rotation gives the direction of the back. Its y is 1 when
  // upright and 0 when flat; below 0.1 means within about 6 degrees of level. The absolute value
  // allows the head end to point slightly down.
  Vector3 up = Bone("mixamorig:Spine1")->rotation() * Vector3::Up();
  EXPECT_LT(std::abs(up.y), 0.1f) << "lying down";
}

TEST_F(HeroFigure, TheUpperBodyHoldsEachWeaponAndKicksOnEveryShot) {
  for (const char* weapon : {"DesertEagle", "Remington", "AK47", "Rpg"}) {
    SCOPED_TRACE(weapon);
    // One figure goes through all four weapons, so each round has to end with both booleans
    // cleared and the layer back in Empty before the next begins.
    animator->SetBool(weapon, true);
    Frames(15);
    EXPECT_EQ(Upper(), weapon);
    // The hand that carries the gun points it forwards at about shoulder height.
    Transform* hand = Bone("Tolvar R Hand");
    Vector3 barrel = hand->rotation() * Vector3::Forward();
    // For a unit vector, z above 0.9 means the barrel is within about 26 degrees of straight
    // ahead.
    EXPECT_GT(barrel.z, 0.9f);
    EXPECT_NEAR(hand->position().y, Bone("mixamorig:RightArm")->position().y, 0.25f);
    EXPECT_GT(hand->position().z, 0.1f);

    animator->SetBool("Fire1", true);
    Frames(3);
    EXPECT_EQ(Upper(), std::string(weapon) + "Fire");
    // The weapon restarts the state on each shot; the state stays while the trigger is held.
    animator->Play(animator->GetCurrentStateInfo(1).nameHash, 1, 0.0f);
    Frames(1);
    EXPECT_EQ(Upper(), std::string(weapon) + "Fire");
    animator->SetBool("Fire1", false);
    animator->SetBool(weapon, false);
    Frames(20);
    EXPECT_EQ(Upper(), "Empty");
  }
}

TEST(HeroFigureEffects, TheDustPuffsWaitToBePlayed) {
  tolvar::RegisterGameTypes(TypeRegistry::Get());
  Engine engine(Assets());
  for (const char* path : {"Prefabs/Effects/JumpSmoke_Prefab", "Prefabs/Effects/LandSmoke_Prefab"}) {
    SCOPED_TRACE(path);
    GameObject* proto = engine.resources().LoadTemplate(path);
    ASSERT_NE(proto, nullptr);
    GameObject& puff = engine.Instantiate(*proto);
    ParticleSystem* ps = puff.GetComponentInChildren<ParticleSystem>(true);
    ASSERT_NE(ps, nullptr);
    // Ten idle frames would reveal a system that starts on its own; the same ten frames after Play
    // must give more than five particles.
    for (int i = 0; i < 10; ++i) engine.RunFrame(0.02);
    EXPECT_EQ(ps->particleCount(), 0) << "nothing on start";
    ps->Play();
    for (int i = 0; i < 10; ++i) engine.RunFrame(0.02);
    EXPECT_GT(ps->particleCount(), 5);
    // Another 2.0 of engine time. A looping system would still be alive at the end of it.
    for (int i = 0; i < 100; ++i) engine.RunFrame(0.02);
    EXPECT_FALSE(ps->IsAlive()) << "one puff, then gone";
  }
}

TEST_F(HeroFigure, ASkinChangesTheShirtThatIsDrawn) {
  // The picture is 240 wide and 320 high, and the pixel positions sampled below depend on that
  // size and on the camera placed next. Change one and the sample points must be chosen again.
  RenderSystem& render = EnableRendering(engine, RenderOptions{false, 240, 320});
  if (!render.EnsureDevice()) GTEST_SKIP() << "no off-screen drawing on this machine";
  GameObject& cam = engine.CreateObject("Camera");
  // The camera stands on the +z side, which the face looks towards, so the chest is in view.
  cam.transform().SetPosition({0.0f, 1.2f, 3.2f});
  cam.transform().LookAt({0.0f, 1.0f, 0.0f});
  cam.AddComponent<Camera>();
  animator->SetBool("DesertEagle", true);
  // Lets the weapon pose settle before the first picture. No frames are run between the two
  // captures, so the pose is the same in both and a sampled pixel stays on the same part of the
  // figure.
  Frames(20);
  Image before = render.CaptureScreen();
  ASSERT_FALSE(before.empty());
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "hero_figure.png";
  before.SavePng(file);
  std::printf("figure picture: %s\n", file.string().c_str());

  // Relies on the shirt being the first renderer below the root, which the template test checks by
  // name.
  Renderer* shirt = figure->GetComponentInChildren<Renderer>(true);
  auto skin = render.materials().LoadTexture("Textures/Tolvar/TolvarSkinTommy_Texture");
  ASSERT_NE(skin, nullptr);
  shirt->material().texture = skin;
  Image after = render.CaptureScreen();
  // Column 120 is the middle of the picture. The differences of the three channels are added, so
  // changes of 0.1, 0.1 and 0.05 give 0.25 and pass, while small shading noise does not.
  Color chest0 = before.GetPixel(120, 125), chest1 = after.GetPixel(120, 125);
  EXPECT_GT(std::abs(chest0.r - chest1.r) + std::abs(chest0.g - chest1.g) + std::abs(chest0.b - chest1.b), 0.2f)
      << "the chest's colour changes with the skin";
  Color leg0 = before.GetPixel(111, 200), leg1 = after.GetPixel(111, 200);
  // Checks the sample point before the comparison that follows: a point beside the leg could stay
  // unchanged as well and would say nothing about the trousers.
  EXPECT_GT(leg0.b, leg0.r) << "a trouser leg there";
  EXPECT_NEAR(leg0.r + leg0.g + leg0.b, leg1.r + leg1.g + leg1.b, 0.02f) << "the trousers stay";
  after.SavePng(std::filesystem::path(::testing::TempDir()) / "hero_figure_skin.png");
}

// ---- the city's people ----

namespace {

// One row of the table that the tests below walk through. For the enemies the root's name is the
// model plus "_Prefab"; for the civilians the two are equal, so neither can stand in for the
// other.
struct Person {
  const char* path;   // the template, as the character manager loads it
  const char* model;  // the "prefab" of the kind: its hands are model + " R Hand" / " L Hand"
  const char* root;
  // Chooses which expectations apply: spine tag, layers and parameters, sound folder, and how
  // strictly headgear is compared.
  bool enemy;
};

// The order matters. Tests pick rows by index, 0 for EnemySoldier and 6 for Angela_3, and the
// comparison of looks relies on the enemies coming before the civilians.
const Person kPeople[] = {
    {"Prefabs/Enemies/EnemySoldier_Prefab", "EnemySoldier", "EnemySoldier_Prefab", true},
    {"Prefabs/Enemies/EnemySuit_Prefab", "EnemySuit", "EnemySuit_Prefab", true},
    {"Prefabs/Enemies/EnemySwat_Prefab", "EnemySwat", "EnemySwat_Prefab", true},
    {"Prefabs/Enemies/EnemyArmored_Prefab", "EnemyArmored", "EnemyArmored_Prefab", true},
    {"Prefabs/Civilian/Angela", "Angela", "Angela", false},
    {"Prefabs/Civilian_2/Angela_2", "Angela_2", "Angela_2", false},
    {"Prefabs/Civilian_3/Angela_3", "Angela_3", "Angela_3", false},
    {"Prefabs/Civilian_4/Angela_4", "Angela_4", "Angela_4", false},
    {"Prefabs/Civilian_5/Angela_5", "Angela_5", "Angela_5", false},
    {"Prefabs/Civilian_6/Angela_6", "Angela_6", "Angela_6", false},
};

// Unlike the hero's fixture, this one loads nothing in SetUp. A test calls Load when it wants a
// figure, so it can put several kinds through one engine, one after another.
class PersonFigure : public ::testing::Test {
 protected:
  // A failed ASSERT leaves only this function, not the test that called it, so callers check
  // HasFatalFailure before they touch figure or animator. Each call overwrites both pointers
  // without removing the earlier figure; tests that loop destroy it first.
  void Load(const Person& person) {
    tolvar::RegisterGameTypes(TypeRegistry::Get());
    GameObject* proto = engine.resources().LoadTemplate(person.path);
    ASSERT_NE(proto, nullptr) << person.path;
    figure = &engine.Instantiate(*proto);
    animator = figure->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->hasController());
    // The figure's character component receives the clip events, as in the game.
    figure->AddComponent<tolvar::Character>().animator = Handle<Animator>(animator);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(0.02);
  }
  // Returns null without recording a failure, so the check is left to the caller.
  Transform* Bone(const std::string& name) { return FindBelow(figure->transform(), name); }
  std::string Base() { return animator->GetCurrentStateInfo(0).name; }
  std::string Upper() { return animator->GetCurrentStateInfo(1).name; }
  // The same measure as in the hero's death test but wider: y below 0.2 allows about 11.5 degrees
  // from level.
  bool Lying() {
    Vector3 up = Bone("mixamorig:Spine1")->rotation() * Vector3::Up();
    return std::abs(up.y) < 0.2f;
  }

  Engine engine{Assets()};
  GameObject* figure = nullptr;
  Animator* animator = nullptr;
};

}  // namespace

TEST_F(PersonFigure, EveryKindLoadsWithItsHandsStandsOnItsFeetAndHasTheStatesItsCodePlays) {
  for (const Person& person : kPeople) {
    SCOPED_TRACE(person.path);
    Load(person);
    if (HasFatalFailure()) return;
    EXPECT_EQ(figure->name(), person.root);
    Transform* spine = Bone("mixamorig:Spine1");
    ASSERT_NE(spine, nullptr);
    for (const char* side : {" R Hand", " L Hand"}) {
      EXPECT_NE(FindBelow(*spine, person.model + std::string(side)), nullptr) << side;
    }
    EXPECT_EQ(FindBelow(figure->transform(), "Tolvar R Hand"), nullptr) << "the hero's hand names stay his";
    ProceduralPose* pose = figure->GetComponent<ProceduralPose>();
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->rightHand, person.model + std::string(" R Hand"));
    // Enemies aim from the child tagged "Spine".
    EXPECT_EQ(spine->gameObject().tag() == "Spine", person.enemy);
    EXPECT_EQ(figure->GetComponentInChildren<Collider>(true), nullptr) << "the character code adds the capsule";

    Frames(1);
    float low = 1e9f, high = -1e9f;
    for (MeshRenderer* r : figure->GetComponentsInChildren<MeshRenderer>(true)) {
      low = std::min(low, r->bounds().Min().y);
      high = std::max(high, r->bounds().Max().y);
    }
    EXPECT_NEAR(low, 0.0f, 0.03f) << "feet on the root's origin";
    // The people differ in build and headgear, so the top may lie anywhere between 1.7 and 2.05, a
    // wider range than the hero's.
    EXPECT_GT(high, 1.7f);
    EXPECT_LT(high, 2.05f);

    const AnimatorController& c = *animator->controller();
    for (const char* name : {"Horizontal", "Vertical"}) {
      int i = c.FindParameter(name);
      ASSERT_GE(i, 0) << name;
      EXPECT_EQ(c.parameters()[i].type, AnimatorParameterType::Float) << name;
    }
    for (int n = 1; n <= 4; ++n) {
      // Each of the eight names, Hit1 to Hit4 and Death1 to Death4, must exist both as a boolean
      // and as a base state. The hero differs: his death states carry the prefix "Tolvar".
      for (const std::string& name : {"Hit" + std::to_string(n), "Death" + std::to_string(n)}) {
        int i = c.FindParameter(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(c.parameters()[i].type, AnimatorParameterType::Bool) << name;
        EXPECT_TRUE(animator->HasState(0, name)) << name;
      }
    }
    for (const char* state : {"Idle", "Run"}) EXPECT_TRUE(animator->HasState(0, state)) << state;
    if (person.enemy) {
      int fire = c.FindParameter("Fire1");
      ASSERT_GE(fire, 0);
      EXPECT_EQ(c.parameters()[fire].type, AnimatorParameterType::Bool);
      ASSERT_EQ(animator->layerCount(), 2);
      EXPECT_TRUE(animator->HasState(1, "Fire"));
    } else {
      // Civilians flinch through a trigger, with the HitN booleans choosing the flinch, and have a
      // Walk state between Idle and Run. Enemies are not asked for either.
      int hit = c.FindParameter("Hit");
      ASSERT_GE(hit, 0);
      EXPECT_EQ(c.parameters()[hit].type, AnimatorParameterType::Trigger);
      EXPECT_TRUE(animator->HasState(0, "Walk"));
    }
    // The figure is removed and one frame run before the next Load, so the kinds are tested one at
    // a time.
    engine.Destroy(*figure);
    Frames(1);
  }
}

TEST_F(PersonFigure, EveryCryTheClipsNameHasItsVariantsOnDisk) {
  for (const Person& person : kPeople) {
    SCOPED_TRACE(person.path);
    Load(person);
    if (HasFatalFailure()) return;
    const std::string folder = person.enemy ? "Enemies" : "Civilians";
    int cries = 0;
    for (const AnimatorLayer& layer : animator->controller()->layers()) {
      for (const AnimatorState& state : layer.states) {
        for (const AnimationEvent& event : state.events) {
          if (event.function != "PlaySFX") continue;
          // The event argument can hold different types; get_if gives null when it is not a
          // string, and the ASSERT then names the state at fault.
          const std::string* name = std::get_if<std::string>(&event.argument);
          ASSERT_NE(name, nullptr) << state.name;
          // The argument is a name, an underscore and the number of variants. An argument of the
          // form Name_3 splits into "Name" and 3, and the files looked for are Name1.wav,
          // Name2.wav and Name3.wav. Text that is not a number after the underscore makes stoi
          // throw, which fails the test.
          const size_t split = name->find('_');
          ASSERT_NE(split, std::string::npos) << *name;
          const int count = std::stoi(name->substr(split + 1));
          EXPECT_GE(count, 2) << *name;
          for (int n = 1; n <= count; ++n) {
            std::filesystem::path wav = std::filesystem::path(TOLVAR_TEST_ASSETS) / "Audio/SFX/Characters" / folder /
                                        (name->substr(0, split) + std::to_string(n) + ".wav");
            EXPECT_TRUE(std::filesystem::exists(wav)) << wav;
          }
          ++cries;
        }
      }
    }
    // Without this count, a controller that had lost its PlaySFX events would pass, since the
    // loops would have nothing to check.
    EXPECT_GE(cries, 4) << "every flinch cries out";
    engine.Destroy(*figure);
    Frames(1);
  }
}

TEST_F(PersonFigure, NoTwoKindsWearTheSameColoursOrTheSameHeadgear) {
  // Holds copies of what is compared, because each figure is destroyed before the next one is
  // loaded.
  struct Seen {
    std::string path;
    Color shirt;
    std::set<std::string> headParts;
  };
  std::vector<Seen> seen;
  for (const Person& person : kPeople) {
    Load(person);
    if (HasFatalFailure()) return;
    Renderer* shirt = figure->GetComponentInChildren<Renderer>(true);
    ASSERT_NE(shirt, nullptr);
    EXPECT_EQ(shirt->gameObject().name(), person.model + std::string(" Shirt"));
    Seen s{person.path, shirt->color(), {}};
    for (Transform* part : Bone("mixamorig:Head")->children()) {
      // Cuts off the model's name and the space after it: "EnemySuit Nose" loses ten characters
      // and leaves "Nose". Without this the sets would differ between kinds through their prefixes
      // alone.
      std::string name = part->gameObject().name().substr(std::string(person.model).size() + 1);
      // Leaves out the parts of a plain head, including any name that contains "Eye", so that the
      // set holds only what can tell two figures apart.
      if (name != "Face" && name != "Nose" && name != "Neck" && name.find("Eye") == std::string::npos) {
        s.headParts.insert(name);
      }
    }
    for (const Seen& other : seen) {
      // Sum of the channel differences. Shirts of (0.2, 0.3, 0.4) and (0.25, 0.35, 0.45) are 0.15
      // apart, which counts as alike, so their head parts would have to differ.
      float d = std::abs(s.shirt.r - other.shirt.r) + std::abs(s.shirt.g - other.shirt.g) +
                std::abs(s.shirt.b - other.shirt.b);
      // Figures dressed alike must at least wear different things on their heads.
      EXPECT_TRUE(d > 0.2f || s.headParts != other.headParts) << s.path << " looks like " << other.path;
    }
    // Enemies must differ in headgear whatever their shirts. As they come first in the table, an
    // enemy is compared only with earlier enemies; civilians have just the looser rule above.
    if (person.enemy) {
      for (const Seen& other : seen) EXPECT_NE(s.headParts, other.headParts) << s.path << " and " << other.path;
    }
    // Added after the comparisons, so a figure is never compared with itself.
    seen.push_back(s);
    engine.Destroy(*figure);
    Frames(1);
  }
}

TEST_F(PersonFigure, AnEnemyRunsFlinchesOncePerHitRaisesItsGunAndDiesForGood) {
  Load(kPeople[0]);
  if (HasFatalFailure()) return;
  animator->SetFloat("Vertical", 1.0f);
  Frames(15);
  EXPECT_EQ(Base(), "Run");
  animator->SetFloat("Vertical", 0.0f);
  Frames(15);
  EXPECT_EQ(Base(), "Idle");

  // The damage code leaves the chosen hit boolean set; the flinch plays once and the figure stands again.
  for (int n = 1; n <= 4; ++n) {
    const std::string hit = "Hit" + std::to_string(n);
    // Clears all four booleans before one is set, so only the flinch under test can be chosen.
    for (int k = 1; k <= 4; ++k) animator->SetBool("Hit" + std::to_string(k), false);
    animator->SetBool(hit, true);
    Frames(4);
    EXPECT_EQ(Base(), hit);
    EXPECT_FALSE(animator->GetBool(hit)) << "the hit state clears its boolean";
    Frames(40);
    EXPECT_EQ(Base(), "Idle") << hit << " does not repeat";
  }

  animator->SetBool("Fire1", true);
  Frames(10);
  EXPECT_EQ(animator->GetCurrentStateInfo(1).name, "Fire");
  Vector3 barrel = Bone("EnemySoldier R Hand")->rotation() * Vector3::Forward();
  // A looser limit than for the hero's weapons: 0.7 allows about 45 degrees from straight ahead.
  EXPECT_GT(barrel.z, 0.7f) << "the gun hand points forwards while firing";
  animator->SetBool("Fire1", false);
  Frames(20);
  EXPECT_EQ(animator->GetCurrentStateInfo(1).name, "Empty");

  // Killed in the frame it was hit: the death wins and holds.
  animator->SetBool("Hit2", true);
  animator->SetBool("Death3", true);
  // No frame runs between setting the booleans and this call, so the pending hit and the death
  // meet in the same update. Death3 must still be current 200 frames later.
  animator->Play("Death3");
  animator->SetLayerWeight(1, 0.0f);
  Frames(200);
  EXPECT_EQ(Base(), "Death3");
  EXPECT_TRUE(Lying());
}

// An enemy aims a pistol at arm's length in its right hand with the left arm down, and a rifle with
// both hands up at the shoulder; a gun whose holding the animator does not know is aimed with both arms.
TEST_F(PersonFigure, EveryEnemyAimsAPistolInItsRightHandAndARifleInBoth) {
  struct Holding {
    const char* gun;  // the holding boolean the weapon sets, none for an unknown gun
    const char* state;
    bool twoHanded;
  };
  const Holding holdings[] = {
      {"EnemyPistol", "EnemyPistolFire", false}, {"EnemyRifle", "EnemyRifleFire", true}, {nullptr, "Fire", true}};
  for (const Person& person : kPeople) {
    if (!person.enemy) continue;
    for (const Holding& h : holdings) {
      SCOPED_TRACE(std::string(person.model) + " " + h.state);
      // A fresh figure for each pair of enemy and gun, so no holding boolean or raised pose
      // carries over from the previous gun.
      Load(person);
      if (HasFatalFailure()) return;
      if (h.gun) animator->SetBool(h.gun, true);
      Frames(5);
      // This differs from the hero, whose weapon boolean alone raises the arms. For an enemy it
      // only decides which firing state Fire1 leads to.
      EXPECT_EQ(Upper(), "Empty") << "the gun stays down until the trigger is pulled";
      animator->SetBool("Fire1", true);
      Frames(15);
      EXPECT_EQ(Upper(), h.state);
      Transform* right = Bone(person.model + std::string(" R Hand"));
      Transform* left = Bone(person.model + std::string(" L Hand"));
      ASSERT_TRUE(right && left);
      // Heights are measured from the figure's own shoulder, so the same limits fit enemies of
      // different size.
      const float shoulder = Bone("mixamorig:RightArm")->position().y;
      EXPECT_GT((right->rotation() * Vector3::Forward()).z, 0.9f) << "the gun points at the target";
      EXPECT_NEAR(right->position().y, shoulder, 0.25f) << "the gun hand is raised to aim";
      EXPECT_GT(right->position().z, 0.25f) << "the gun hand is out in front";
      if (h.twoHanded) {
        // The two limits leave a gap between the poses. With a shoulder at 1.4, a hand on a rifle
        // must be above 1.1 and a hand hanging beside a pistol below 1.0.
        EXPECT_GT(left->position().y, shoulder - 0.3f) << "the other hand is up on the gun";
        EXPECT_GT(left->position().z, 0.25f);
      } else {
        EXPECT_LT(left->position().y, shoulder - 0.4f) << "a pistol is held in one hand";
      }
      engine.Destroy(*figure);
      Frames(1);
    }
  }
}

TEST_F(PersonFigure, ACivilianWalksFleesFlinchesOncePerHitAndDies) {
  Load(kPeople[6]);
  if (HasFatalFailure()) return;
  animator->SetFloat("Vertical", 0.3f);
  Frames(15);
  EXPECT_EQ(Base(), "Walk");
  animator->SetFloat("Vertical", 0.62f);  // a little over the pace of the city's quickest walker
  Frames(15);
  EXPECT_EQ(Base(), "Walk");
  animator->SetFloat("Vertical", 1.0f);
  Frames(15);
  EXPECT_EQ(Base(), "Run") << "fleeing";
  // Run is entered and left at different speeds. Coming from Walk, 0.62 is still a walk; coming
  // from Run, 0.7 is still a run. The gap keeps a figure whose speed wavers from flickering
  // between the two.
  animator->SetFloat("Vertical", 0.7f);
  Frames(15);
  EXPECT_EQ(Base(), "Run") << "slowing a little does not drop to a walk at once";
  animator->SetFloat("Vertical", 0.0f);
  Frames(30);
  EXPECT_EQ(Base(), "Idle");

  // The trigger starts the flinch and the boolean says which one. Hit4 is left set on purpose: the
  // second wait of 40 frames shows that it cannot start another flinch without a new trigger.
  animator->SetTrigger("Hit");
  animator->SetBool("Hit4", true);
  Frames(4);
  EXPECT_EQ(Base(), "Hit4");
  Frames(40);
  EXPECT_EQ(Base(), "Idle");
  Frames(40);
  EXPECT_EQ(Base(), "Idle") << "one flinch per hit, though the boolean stays set";

  animator->SetBool("Death2", true);
  animator->Play("Death2");
  Frames(200);
  EXPECT_EQ(Base(), "Death2");
  EXPECT_TRUE(Lying());
}

TEST_F(PersonFigure, TheLineUpShowsTenFiguresOfDifferentColours) {
  RenderSystem& render = EnableRendering(engine, RenderOptions{false, 1200, 360});
  // The device is checked before any figure is loaded, and a machine that cannot draw skips the
  // test instead of failing it.
  if (!render.EnsureDevice()) GTEST_SKIP() << "no off-screen drawing on this machine";
  tolvar::RegisterGameTypes(TypeRegistry::Get());
  const int count = static_cast<int>(std::size(kPeople));
  for (int i = 0; i < count; ++i) {
    GameObject* proto = engine.resources().LoadTemplate(kPeople[i].path);
    ASSERT_NE(proto, nullptr);
    // All ten figures stand in the scene together, so this goes around Load, which keeps track of
    // a single figure.
    GameObject& copy = engine.Instantiate(*proto);
    // Centres the row on x = 0 with 0.9 between neighbours: for ten figures the first stands at (0
    // - 4.5) * 0.9 = -4.05 and the last at +4.05.
    copy.transform().SetPosition({(static_cast<float>(i) - (count - 1) * 0.5f) * 0.9f, 0.0f, 0.0f});
  }
  GameObject& cam = engine.CreateObject("Camera");
  cam.transform().SetPosition({0.0f, 1.0f, 2.7f});
  cam.transform().LookAt({0.0f, 0.95f, 0.0f});
  cam.AddComponent<Camera>();
  Frames(5);
  Image picture = render.CaptureScreen();
  ASSERT_FALSE(picture.empty());
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "people_line_up.png";
  // Saved in the test's temporary folder, with the path printed, so that the line-up can be looked
  // at.
  picture.SavePng(file);
  std::printf("line-up picture: %s\n", file.string().c_str());
}
