/*
 * Shows copies of the hero in rows, each held in one animation pose. StartFigureDemo sets up the
 * ground, the camera and a host object, then calls Build, which makes one copy per pose name and
 * keeps its animator. From then on Update runs Hold on every figure each frame, setting animator
 * parameters or restarting clips from the pose's name. All figures share one replay clock, so the
 * short clips restart together.
 */
#include "app/demos/FigureDemo.h"

#include "combat/characters/CharacterAnimationEventCatcher.h"
#include "platform/animation/Animator.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {
namespace {

constexpr const char* kHeroTemplate = "Prefabs/Tolvar/Tolvar_Prefab";
constexpr float kSpacing = 1.5f;
constexpr float kReplayEvery = 0.8f;  // seconds between restarts of the short clips

// The names do double duty: some are passed to the animator as state names and others are taken
// apart for parameters. Each row needs its own entry in kRowDepth.
const std::vector<std::vector<std::string>> kRows = {
    {"Idle", "Run", "RunBackwards", "RunRight", "Jump", "Fall", "Land"},
    {"Hit1", "Hit3", "DesertEagle", "DesertEagleFire", "Remington", "AK47Fire", "Rpg"},
    {"TolvarDeath1", "TolvarDeath2", "TolvarDeath3", "TolvarDeath4"},
};
// The deaths lie low, so their row is the nearest.
const float kRowDepth[] = {0.0f, -2.4f, 2.0f};
// Each name is both the prefix of the poses that use the weapon and the animator's bool for it.
const char* const kWeapons[] = {"DesertEagle", "Remington", "AK47", "Rpg"};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool FigureDemo::Build() {
  eng::Engine& e = engine();
  eng::GameObject* proto = e.resources().LoadTemplate(kHeroTemplate);
  if (!proto) {
    eng::Log::Error(std::string("[FigureDemo] the hero's template ") + kHeroTemplate + " cannot be loaded");
    return false;
  }
  for (size_t row = 0; row < kRows.size(); ++row) {
    const auto& poses = kRows[row];
    for (size_t i = 0; i < poses.size(); ++i) {
      eng::GameObject& copy = e.Instantiate(*proto);
      float spacing = row == kRows.size() - 1 ? 2.4f : kSpacing;  // the fallen need more room
      // Centres the row on x = 0: seven poses at 1.5 run from -4.5 to 4.5, and the four deaths at
      // 2.4 from -3.6 to 3.6.
      float x = (static_cast<float>(i) - static_cast<float>(poses.size() - 1) * 0.5f) * spacing;
      // Rows step back and turn a little, so legs and arms show from the side as well.
      copy.transform().SetPosition({x, 0.0f, kRowDepth[row]});
      copy.transform().SetRotation(eng::Quaternion::Euler(0.0f, 35.0f, 0.0f));
      copy.AddComponent<CharacterAnimationEventCatcher>();  // the footsteps' events go nowhere
      figures_.push_back({poses[i], eng::Handle<eng::Animator>(copy.GetComponent<eng::Animator>())});
    }
  }
  return true;
}

// Works from the pose name alone, and more than one test may apply. A figure whose animator is
// gone is passed over.
void FigureDemo::Hold(Shown& shown) {
  eng::Animator* a = shown.animator.get();
  if (!a) return;
  const std::string& pose = shown.pose;
  bool replay = clock_ - lastReplay_ >= kReplayEvery;
  if (pose == "Run") a->SetFloat("Vertical", 1.0f);
  if (pose == "RunBackwards") a->SetFloat("Vertical", -1.0f);
  if (pose == "RunRight") a->SetFloat("Horizontal", 1.0f);
  if (pose == "Jump" || pose == "Fall") {
    a->SetBool("Jump", true);
    // Play is called only when the base layer has left the pose, so a clip under way is left to
    // run.
    if (a->GetCurrentStateInfo(0).name != pose) a->Play(pose, 0);
  }
  // The explicit start time of 0 makes the clip begin again even if its state is already the
  // current one.
  if ((pose == "Land" || StartsWith(pose, "Hit")) && replay) a->Play(pose, 0, 0.0f);
  if (StartsWith(pose, "TolvarDeath")) {
    // Layer 1 carries the upper body's weapon poses; at weight 0 it cannot override the fall.
    a->SetLayerWeight(1, 0.0f);
    // The last character picks the parameter: "TolvarDeath3" sets "Death3". This holds for single
    // digits only.
    a->SetBool("Death" + pose.substr(pose.size() - 1), true);
  }
  for (const char* weapon : kWeapons) {
    if (!StartsWith(pose, weapon)) continue;
    a->SetBool(weapon, true);
    // The length test comes first because size() - 4 would wrap round for a short name such as
    // "Rpg".
    bool firing = pose.size() > 4 && pose.compare(pose.size() - 4, 4, "Fire") == 0;
    a->SetBool("Fire1", firing);
    // A weapon restarts the upper body's state on each shot.
    if (firing && replay) a->Play(a->GetCurrentStateInfo(1).nameHash, 1, 0.0f);
  }
}

void FigureDemo::Update() {
  clock_ += engine().time().deltaTime();
  for (Shown& shown : figures_) Hold(shown);
  // Moved on only after the loop, so every figure sees the same replay answer in this frame.
  if (clock_ - lastReplay_ >= kReplayEvery) lastReplay_ = clock_;
}

// Returns Build's result: false when the hero's template cannot be loaded, in which case the
// ground, camera and host are still in the scene.
bool StartFigureDemo(eng::Engine& engine) {
  eng::GameObject& ground = engine.CreateObject("Ground");
  ground.transform().SetPosition({0.0f, -0.05f, 0.0f});
  ground.transform().SetLocalScale({14.0f, 0.1f, 10.0f});
  auto& floor = ground.AddComponent<eng::MeshRenderer>();
  // The mesh is set by field name through the type registry, the way scene data names it.
  eng::TypeRegistry::Get().Find<eng::MeshRenderer>()->Set(floor, "mesh", std::string("Box"));
  floor.SetColor(eng::Color(0.45f, 0.47f, 0.5f));

  eng::GameObject& camera = engine.CreateObject("Main Camera");
  camera.transform().SetPosition({0.0f, 3.6f, 7.6f});
  camera.transform().LookAt({0.0f, 0.5f, -0.6f});
  camera.AddComponent<eng::Camera>();

  eng::GameObject& host = engine.CreateObject("Figure Demo");
  return host.AddComponent<FigureDemo>().Build();
}

}  // namespace tolvar
