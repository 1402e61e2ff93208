#include "FigureGenerator.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace figures {

namespace {

using json = nlohmann::ordered_json;

// Three decimals keep the files short and the same on every machine.
double R(double v) { return std::round(v * 1000.0) / 1000.0; }
json V3(double x, double y, double z) { return json::array({R(x), R(y), R(z)}); }
json Rgba(double r, double g, double b) { return json::array({R(r), R(g), R(b), 1.0}); }

// The figure's palette: an action hero in an olive shirt, dark trousers and boots.
const json kSkin = Rgba(0.87, 0.66, 0.52);
const json kHair = Rgba(0.13, 0.09, 0.06);
const json kTrousers = Rgba(0.16, 0.18, 0.25);
const json kBoots = Rgba(0.11, 0.08, 0.06);
const json kBelt = Rgba(0.28, 0.18, 0.1);
const json kWhite = Rgba(1, 1, 1);

const char* const kShirtMaterial = "Materials/Tolvar/TolvarShirt_Material";
const char* const kDustMaterial = "Materials/Tolvar/TolvarDust_Material";

// Lists of parts are vectors, not json: a braced list of one json element would be taken as a copy of
// that element by some compilers and as a one-element array by others.
json Bone(const std::string& name, json position, std::vector<json> children = {}) {
  json o;
  o["name"] = name;
  o["position"] = std::move(position);
  o["children"] = json(std::move(children));
  return o;
}

json Part(const std::string& name, const std::string& mesh, json position, json scale, const json& color,
          const std::string& material = "", json rotation = nullptr) {
  json o;
  o["name"] = name;
  o["position"] = std::move(position);
  if (!rotation.is_null()) o["rotation"] = std::move(rotation);
  o["scale"] = std::move(scale);
  json renderer;
  renderer["type"] = "MeshRenderer";
  renderer["mesh"] = mesh;
  if (!material.empty()) renderer["material"] = material;
  renderer["color"] = color;
  o["components"] = json::array({renderer});
  return o;
}

// What makes one figure different from another: colours, build and what it wears. The hero's look is
// the first; the city's people are variants of the same humanoid.
enum class Headgear { ShortHair, SlickHair, LongHair, Bun, Ponytail, Cap, Beret, Helmet, VisorHelmet };
enum class Outfit { Shirt, SuitJacket, TacticalVest, BodyArmour, Dress };

struct Look {
  std::string model;       // the template's name; the hands are model + " R Hand" / " L Hand"
  std::string rootName;    // the root object's name
  std::string controller;  // animator controller path
  json skin = kSkin, hair = kHair, shirt = kWhite, upperArm = kSkin, forearm = kSkin, collar = kSkin;
  json trousers = kTrousers, boots = kBoots, belt = kBelt;
  json gear = kHair;    // headgear and outfit pieces
  json accent = kHair;  // tie, visor, badge, band
  std::string shirtMaterial;
  double bulk = 1.0;  // girth of torso and limbs (the shoulders widen with it)
  double legs = 1.0;  // leg length, so the height
  double head = 1.0;
  Headgear headgear = Headgear::ShortHair;
  Outfit outfit = Outfit::Shirt;
  std::string spineTag;  // the tag of the spine bone (enemies aim from it)
  std::vector<json> deathStates;
  std::vector<json> strideStates;
  std::vector<json> pistolStates, rifleStates, shoulderStates;
  std::string fireParameter;
  double strideFrequency = 1.4, legSwing = 38.0, armSwing = 30.0;
};

std::string PartName(const Look& look, const std::string& what) { return look.model + " " + what; }

// One side of the figure; `side` is +1 for the right (+x), −1 for the left.
json Leg(const Look& look, double side) {
  const std::string s = side > 0 ? "Right" : "Left";
  const double k = look.legs, w = look.bulk;
  json foot = Bone("mixamorig:" + s + "Foot", V3(0, -0.4 * k, 0),
                   {Part(PartName(look, s + " Boot"), "Box", V3(0, -0.02, 0.05), V3(0.12, 0.09, 0.25), look.boots)});
  json knee = Bone("mixamorig:" + s + "Leg", V3(0, -0.44 * k, 0),
                   {Part(PartName(look, s + " Shin"), "Capsule", V3(0, -0.2 * k, 0), V3(0.13 * w, 0.21 * k, 0.13 * w),
                         look.trousers),
                    foot});
  return Bone("mixamorig:" + s + "UpLeg", V3(0.11 * side * w, -0.06, 0),
              {Part(PartName(look, s + " Thigh"), "Capsule", V3(0, -0.22 * k, 0), V3(0.16 * w, 0.24 * k, 0.16 * w),
                    look.trousers),
               knee});
}

json Arm(const Look& look, double side) {
  const std::string s = side > 0 ? "Right" : "Left";
  const std::string hand = look.model + (side > 0 ? " R Hand" : " L Hand");
  const double w = look.bulk;
  // The hand's +z runs down the arm, so a gun held in it points where the straightened arm points; its
  // +y is the back of the hand.
  json handBone =
      Bone(hand, V3(0, -0.27, 0), {Part(hand + " Fist", "Box", V3(0, 0, 0.05), V3(0.08, 0.09, 0.11), look.skin)});
  handBone["rotation"] = V3(90, 0, 0);
  json forearm = Bone("mixamorig:" + s + "ForeArm", V3(0, -0.29, 0),
                      {Part(PartName(look, s + " Forearm Mesh"), "Capsule", V3(0, -0.135, 0),
                            V3(0.09 * w, 0.14, 0.09 * w), look.forearm),
                       handBone});
  std::vector<json> upper = {
      Part(PartName(look, s + " Upper Arm"), "Capsule", V3(0, -0.145, 0), V3(0.11 * w, 0.16, 0.11 * w), look.upperArm),
      forearm};
  if (look.outfit == Outfit::BodyArmour) {
    upper.push_back(Part(PartName(look, s + " Shoulder Plate"), "Sphere", V3(0.02 * side, -0.02, 0),
                         V3(0.2 * w, 0.13, 0.2 * w), look.gear));
  }
  return Bone("mixamorig:" + s + "Arm", V3(0.27 * side * w, 0.46, 0), std::move(upper));
}

// What sits on the head, after the face: the hero's short hair, or a variant's hair style or hat.
void AddHeadgear(const Look& look, std::vector<json>& head) {
  const double h = look.head;
  auto add = [&](const std::string& what, const std::string& mesh, json position, json scale, const json& color,
                 json rotation = nullptr) {
    head.push_back(
        Part(PartName(look, what), mesh, std::move(position), std::move(scale), color, "", std::move(rotation)));
  };
  switch (look.headgear) {
    case Headgear::ShortHair:
      add("Hair", "Sphere", V3(0, 0.19 * h, -0.02), V3(0.235 * h, 0.16 * h, 0.25 * h), look.hair);
      break;
    case Headgear::SlickHair:
      add("Hair", "Sphere", V3(0, 0.2 * h, -0.03), V3(0.232 * h, 0.14 * h, 0.24 * h), look.hair);
      add("Sunglasses", "Box", V3(0, 0.15 * h, 0.11 * h), V3(0.17 * h, 0.035, 0.02), Rgba(0.02, 0.02, 0.03));
      break;
    case Headgear::LongHair:
      add("Hair", "Sphere", V3(0, 0.19 * h, -0.02), V3(0.245 * h, 0.17 * h, 0.26 * h), look.hair);
      add("Hair Back", "Box", V3(0, 0.06 * h, -0.08 * h), V3(0.24 * h, 0.3 * h, 0.1 * h), look.hair);
      break;
    case Headgear::Bun:
      add("Hair", "Sphere", V3(0, 0.19 * h, -0.02), V3(0.24 * h, 0.165 * h, 0.255 * h), look.hair);
      add("Hair Bun", "Sphere", V3(0, 0.28 * h, -0.1 * h), V3(0.11 * h, 0.11 * h, 0.11 * h), look.hair);
      break;
    case Headgear::Ponytail:
      add("Hair", "Sphere", V3(0, 0.19 * h, -0.02), V3(0.24 * h, 0.165 * h, 0.255 * h), look.hair);
      add("Ponytail", "Capsule", V3(0, 0.1 * h, -0.15 * h), V3(0.07 * h, 0.13 * h, 0.07 * h), look.hair, V3(-20, 0, 0));
      break;
    case Headgear::Cap:
      add("Hair", "Sphere", V3(0, 0.18 * h, -0.02), V3(0.235 * h, 0.15 * h, 0.25 * h), look.hair);
      add("Cap", "Sphere", V3(0, 0.22 * h, -0.01), V3(0.25 * h, 0.13 * h, 0.26 * h), look.gear);
      add("Cap Peak", "Box", V3(0, 0.22 * h, 0.14 * h), V3(0.2 * h, 0.02, 0.12 * h), look.gear);
      break;
    case Headgear::Beret:
      add("Hair", "Sphere", V3(0, 0.18 * h, -0.02), V3(0.235 * h, 0.14 * h, 0.25 * h), look.hair);
      add("Beret", "Sphere", V3(0.03, 0.25 * h, -0.01), V3(0.27 * h, 0.07 * h, 0.27 * h), look.gear, V3(0, 0, -12));
      add("Beret Badge", "Box", V3(-0.07, 0.26 * h, 0.1 * h), V3(0.04, 0.04, 0.02), look.accent);
      break;
    case Headgear::Helmet:
      add("Helmet", "Sphere", V3(0, 0.2 * h, -0.01), V3(0.27 * h, 0.2 * h, 0.29 * h), look.gear);
      add("Helmet Band", "Box", V3(0, 0.17 * h, 0), V3(0.275 * h, 0.03, 0.295 * h), look.accent);
      break;
    case Headgear::VisorHelmet:
      add("Helmet", "Sphere", V3(0, 0.17 * h, -0.01), V3(0.29 * h, 0.29 * h, 0.3 * h), look.gear);
      add("Visor", "Box", V3(0, 0.15 * h, 0.12 * h), V3(0.22 * h, 0.07, 0.06), look.accent);
      break;
  }
}

// What is worn over the shirt: a jacket's lapels and tie, a vest, plates of body armour or a skirt.
void AddOutfit(const Look& look, std::vector<json>& spine, std::vector<json>& hips) {
  const double w = look.bulk;
  auto add = [&](std::vector<json>& to, const std::string& what, const std::string& mesh, json position, json scale,
                 const json& color, json rotation = nullptr) {
    to.push_back(
        Part(PartName(look, what), mesh, std::move(position), std::move(scale), color, "", std::move(rotation)));
  };
  switch (look.outfit) {
    case Outfit::Shirt: break;
    case Outfit::SuitJacket:
      add(spine, "Shirt Front", "Box", V3(0, 0.36, 0.12 * w), V3(0.1, 0.26, 0.02), kWhite);
      add(spine, "Tie", "Box", V3(0, 0.33, 0.135 * w), V3(0.045, 0.24, 0.02), look.accent);
      add(spine, "Right Lapel", "Box", V3(0.07, 0.38, 0.13 * w), V3(0.05, 0.2, 0.02), look.gear, V3(0, 0, 14));
      add(spine, "Left Lapel", "Box", V3(-0.07, 0.38, 0.13 * w), V3(0.05, 0.2, 0.02), look.gear, V3(0, 0, -14));
      add(hips, "Jacket Hem", "Box", V3(0, 0.02, 0), V3(0.42 * w, 0.14, 0.26 * w), look.shirt);
      break;
    case Outfit::TacticalVest:
      add(spine, "Vest", "Box", V3(0, 0.28, 0), V3(0.47 * w, 0.4, 0.29 * w), look.gear);
      add(spine, "Vest Pouches", "Box", V3(0, 0.14, 0.15 * w), V3(0.36 * w, 0.1, 0.04), look.accent);
      add(spine, "Vest Badge", "Box", V3(0.1, 0.4, 0.15 * w), V3(0.08, 0.05, 0.02), kWhite);
      break;
    case Outfit::BodyArmour:
      add(spine, "Chest Plate", "Box", V3(0, 0.3, 0.02), V3(0.49 * w, 0.44, 0.31 * w), look.gear);
      add(spine, "Chest Ridge", "Box", V3(0, 0.32, 0.16 * w), V3(0.3 * w, 0.22, 0.03), look.accent);
      add(spine, "Gorget", "Box", V3(0, 0.5, 0), V3(0.28, 0.08, 0.22), look.gear);
      add(hips, "Tassets", "Box", V3(0, -0.06, 0.01), V3(0.42 * w, 0.18, 0.27 * w), look.gear);
      break;
    case Outfit::Dress: add(hips, "Skirt", "Box", V3(0, -0.14, 0), V3(0.42 * w, 0.36, 0.28 * w), look.shirt); break;
  }
}

json Pose(const Look& look) {
  json pose;
  pose["type"] = "ProceduralPose";
  pose["fullSpeed"] = 1.0;
  pose["strideFrequency"] = look.strideFrequency;
  pose["legSwing"] = look.legSwing;
  pose["armSwing"] = look.armSwing;
  pose["kneeBend"] = 70.0;
  pose["idleSway"] = 2.0;
  pose["legPivot"] = 0.0;
  pose["armPivot"] = 0.0;
  pose["hips"] = "mixamorig:Hips";
  pose["body"] = "mixamorig:Spine1";
  pose["head"] = "mixamorig:Head";
  pose["leftLeg"] = "mixamorig:LeftUpLeg";
  pose["rightLeg"] = "mixamorig:RightUpLeg";
  pose["leftKnee"] = "mixamorig:LeftLeg";
  pose["rightKnee"] = "mixamorig:RightLeg";
  pose["leftFoot"] = "mixamorig:LeftFoot";
  pose["rightFoot"] = "mixamorig:RightFoot";
  pose["leftArm"] = "mixamorig:LeftArm";
  pose["rightArm"] = "mixamorig:RightArm";
  pose["leftElbow"] = "mixamorig:LeftForeArm";
  pose["rightElbow"] = "mixamorig:RightForeArm";
  pose["leftHand"] = look.model + " L Hand";
  pose["rightHand"] = look.model + " R Hand";
  pose["fireParameter"] = look.fireParameter;
  pose["strideStates"] = json(look.strideStates);
  pose["pistolStates"] = json(look.pistolStates);
  pose["rifleStates"] = json(look.rifleStates);
  pose["shoulderStates"] = json(look.shoulderStates);
  pose["deathStates"] = json(look.deathStates);
  pose["fallTime"] = 0.7;
  // A longer body lies a little higher on its side.
  pose["lyingHeight"] = R(0.13 * look.bulk);
  pose["lyingSideHeight"] = R(0.3 * look.bulk);
  pose["deathSpread"] = 40.0;
  pose["fallPivot"] = V3(0, 0, 0);
  return pose;
}

json Humanoid(const Look& look) {
  const double w = look.bulk, h = look.head;
  std::vector<json> headParts = {
      Part(PartName(look, "Face"), "Sphere", V3(0, 0.12 * h, 0.0), V3(0.22 * h, 0.26 * h, 0.24 * h), look.skin)};
  AddHeadgear(look, headParts);
  headParts.push_back(Part(PartName(look, "Nose"), "Box", V3(0, 0.11 * h, 0.12 * h), V3(0.04, 0.06, 0.04), look.skin));
  headParts.push_back(
      Part(PartName(look, "Right Eye"), "Box", V3(0.05, 0.15 * h, 0.105 * h), V3(0.035, 0.02, 0.02), kHair));
  headParts.push_back(
      Part(PartName(look, "Left Eye"), "Box", V3(-0.05, 0.15 * h, 0.105 * h), V3(0.035, 0.02, 0.02), kHair));
  headParts.push_back(Part(PartName(look, "Neck"), "Capsule", V3(0, 0.01, 0), V3(0.1 * w, 0.06, 0.1 * w), look.skin));
  json head = Bone("mixamorig:Head", V3(0, 0.56, 0), std::move(headParts));

  // The shirt comes first below the root: skins swap the texture of the first renderer.
  std::vector<json> spineParts = {
      Part(PartName(look, "Shirt"), "Box", V3(0, 0.26, 0), V3(0.44 * w, 0.52, 0.25 * w), look.shirt,
           look.shirtMaterial),
      Part(PartName(look, "Collar"), "Box", V3(0, 0.5, 0), V3(0.2 * w, 0.05, 0.16 * w), look.collar)};
  std::vector<json> hipParts = {
      Part(PartName(look, "Pelvis"), "Box", V3(0, -0.02, 0), V3(0.38 * w, 0.2, 0.23 * w), look.trousers),
      Part(PartName(look, "Belt"), "Box", V3(0, 0.08, 0), V3(0.4 * w, 0.05, 0.24 * w), look.belt)};
  AddOutfit(look, spineParts, hipParts);
  spineParts.push_back(head);
  spineParts.push_back(Arm(look, 1));
  spineParts.push_back(Arm(look, -1));
  json spine = Bone("mixamorig:Spine1", V3(0, 0.1, 0), std::move(spineParts));
  if (!look.spineTag.empty()) spine["tag"] = look.spineTag;
  std::vector<json> hipChildren = {spine};
  for (json& p : hipParts) hipChildren.push_back(std::move(p));
  hipChildren.push_back(Leg(look, 1));
  hipChildren.push_back(Leg(look, -1));
  // The feet stay on the root's origin whatever the legs' length.
  json hips = Bone("mixamorig:Hips", V3(0, 0.95 + 0.84 * (look.legs - 1.0), 0), std::move(hipChildren));

  json animator;
  animator["type"] = "Animator";
  animator["controller"] = look.controller;
  json root;
  root["name"] = look.rootName;
  root["components"] = json::array({animator, Pose(look)});
  root["children"] = json::array({hips});
  return json{{"objects", json::array({root})}};
}

Look HeroLook() {
  Look look;
  look.model = "Tolvar";
  look.rootName = "Tolvar_Prefab";
  look.controller = "Animators/Tolvar";
  look.shirtMaterial = kShirtMaterial;
  look.deathStates = {"TolvarDeath"};
  look.strideStates = {"Run"};
  look.pistolStates = {"DesertEagle"};
  look.rifleStates = {"AK47", "Remington"};
  look.shoulderStates = {"Rpg"};
  return look;
}

json Figure() { return Humanoid(HeroLook()); }

// ---- the animator controller ----

json Param(const std::string& name, const std::string& type) { return json{{"name", name}, {"type", type}}; }
json Cond(const std::string& parameter, const std::string& mode, double threshold = 0.0) {
  json c{{"parameter", parameter}, {"mode", mode}};
  if (mode == "greater" || mode == "less") c["threshold"] = threshold;
  return c;
}
json To(const std::string& state, double duration, std::vector<json> conditions = {}, double exitTime = -1) {
  json t{{"to", state}, {"duration", duration}};
  if (exitTime >= 0) t["exitTime"] = exitTime;
  if (!conditions.empty()) t["conditions"] = json(std::move(conditions));
  return t;
}
json State(const std::string& name, double length, bool loop, std::vector<json> transitions,
           std::vector<json> events = {}) {
  json s{{"name", name}, {"length", length}, {"loop", loop}};
  if (!events.empty()) s["events"] = std::move(events);
  if (!transitions.empty()) s["transitions"] = std::move(transitions);
  return s;
}
json Event(double time, const std::string& function, const std::string& argument) {
  return json{{"time", R(time)}, {"function", function}, {"string", argument}};
}

const char* const kWeapons[] = {"DesertEagle", "Remington", "AK47", "Rpg"};

json Controller() {
  json params = json::array({Param("Horizontal", "float"), Param("Vertical", "float"), Param("Jump", "bool"),
                             Param("Fire1", "bool"), Param("Fire3", "bool")});
  for (int n = 1; n <= 4; ++n) params.push_back(Param("Death" + std::to_string(n), "bool"));
  for (const char* w : kWeapons) params.push_back(Param(w, "bool"));

  // Moving in any direction starts the run; the pose turns the stride to the direction.
  json startRun = json::array();
  for (const char* axis : {"Horizontal", "Vertical"}) {
    startRun.push_back(To("Run", 0.15, {Cond(axis, "greater", 0.1)}));
    startRun.push_back(To("Run", 0.15, {Cond(axis, "less", -0.1)}));
  }
  json toJump = To("Jump", 0.08, {Cond("Jump", "true")});
  json idleOut = startRun;
  idleOut.push_back(toJump);
  json still = json::array({Cond("Horizontal", "less", 0.1), Cond("Horizontal", "greater", -0.1),
                            Cond("Vertical", "less", 0.1), Cond("Vertical", "greater", -0.1)});
  const double stride = 1.0 / 1.4;  // one step of each leg, at the pose's stride frequency
  json base = json::array();
  base.push_back(State("Idle", 2.0, true, idleOut));
  base.push_back(State("Run", R(stride), true, {To("Idle", 0.2, still), toJump},
                       {Event(stride * 0.25, "PlaySFX", "Footstep_5"), Event(stride * 0.75, "PlaySFX", "Footstep_5")}));
  base.push_back(State("Jump", 0.35, false, {To("Land", 0.05, {Cond("Jump", "false")}), To("Fall", 0.25, {}, 1.0)}));
  base.push_back(State("Fall", 1.0, true, {To("Land", 0.05, {Cond("Jump", "false")})}));
  base.push_back(State("Land", 0.35, false, {toJump, To("Idle", 0.1, {}, 1.0)}));
  for (int n = 1; n <= 4; ++n) {
    base.push_back(State("Hit" + std::to_string(n), 0.4, false, {To("Idle", 0.1, {}, 1.0)}));
  }
  for (int n = 1; n <= 4; ++n) base.push_back(State("TolvarDeath" + std::to_string(n), 1.2, false, json::array()));
  json anyBase = json::array();
  for (int n = 1; n <= 4; ++n) {
    anyBase.push_back(To("TolvarDeath" + std::to_string(n), 0.1, {Cond("Death" + std::to_string(n), "true")}));
  }

  // The upper body holds the weapon in hand and kicks with each shot; weapons restart the playing
  // state on every shot, so the firing states do not loop.
  const double kick[] = {0.25, 0.5, 0.12, 0.7};
  json upper = json::array();
  upper.push_back(State("Empty", 1.0, true, json::array()));
  json anyUpper = json::array();
  for (int i = 0; i < 4; ++i) {
    std::string w = kWeapons[i];
    upper.push_back(State(w, 1.0, true, {To("Empty", 0.2, {Cond(w, "false")})}));
    upper.push_back(State(w + "Fire", kick[i], false, {To("Empty", 0.2, {Cond(w, "false")})}));
    anyUpper.push_back(To(w, 0.15, {Cond(w, "true"), Cond("Fire1", "false")}));
    anyUpper.push_back(To(w + "Fire", 0.03, {Cond(w, "true"), Cond("Fire1", "true")}));
  }

  json layers = json::array();
  layers.push_back(
      json{{"name", "Base"}, {"weight", 1.0}, {"defaultState", "Idle"}, {"states", base}, {"anyState", anyBase}});
  layers.push_back(json{{"name", "UpperBody"},
                        {"weight", 1.0},
                        {"defaultState", "Empty"},
                        {"mask", json::array({"mixamorig:Spine1", "mixamorig:LeftArm", "mixamorig:RightArm"})},
                        {"states", upper},
                        {"anyState", anyUpper}});
  return json{{"parameters", params}, {"layers", layers}};
}

// The city's enemies: the hero's base movement, a flinch for each of the four hit directions the
// enemy's damage picks, four deaths, and an upper body that raises the gun while the trigger is held
// (the weapon restarts the firing state on every shot). The hit booleans stay set after the damage
// code sets them, so each hit state clears its own on entry; a dead figure does not flinch. The hit
// states name their cry ("EnemyHit_4": one of four) to the figure's PlaySFX.
std::vector<json> NotDead() {
  std::vector<json> conditions;
  for (int n = 1; n <= 4; ++n) conditions.push_back(Cond("Death" + std::to_string(n), "false"));
  return conditions;
}

void BaseMovement(json& base, bool walks) {
  json still = json::array({Cond("Horizontal", "less", 0.1), Cond("Horizontal", "greater", -0.1),
                            Cond("Vertical", "less", 0.1), Cond("Vertical", "greater", -0.1)});
  const std::string moving = walks ? "Walk" : "Run";
  json startMoving = json::array();
  for (const char* axis : {"Horizontal", "Vertical"}) {
    startMoving.push_back(To(moving, 0.15, {Cond(axis, "greater", 0.1)}));
    startMoving.push_back(To(moving, 0.15, {Cond(axis, "less", -0.1)}));
  }
  base.push_back(State("Idle", 2.0, true, startMoving));
  const double stride = 1.0 / 1.4;
  if (walks) {
    // A walk on the pavement; above three quarters of full pace (fleeing) the figure runs, and walks
    // again below 0.65, so a pace near the line does not flicker between the two.
    base.push_back(State("Walk", R(stride * 1.4), true,
                         {To("Idle", 0.2, still), To("Run", 0.2, {Cond("Vertical", "greater", 0.75)})}));
    base.push_back(State("Run", R(stride), true, {To("Walk", 0.2, {Cond("Vertical", "less", 0.65)})}));
  } else {
    base.push_back(State("Run", R(stride), true, {To("Idle", 0.2, still)}));
  }
}

// The enemies' guns by how they are held: the weapon sets the boolean of its kind on the figure's
// animator, and the aiming state raises one arm for a pistol, both for a rifle. A gun of any other
// kind is aimed with both arms straight out.
const char* const kEnemyPistols[] = {"EnemyPistol"};
const char* const kEnemyRifles[] = {"EnemyRifle"};

json EnemyController() {
  json params = json::array(
      {Param("Horizontal", "float"), Param("Vertical", "float"), Param("Jump", "bool"), Param("Fire1", "bool")});
  for (int n = 1; n <= 4; ++n) params.push_back(Param("Hit" + std::to_string(n), "bool"));
  for (int n = 1; n <= 4; ++n) params.push_back(Param("Death" + std::to_string(n), "bool"));
  for (const char* gun : kEnemyPistols) params.push_back(Param(gun, "bool"));
  for (const char* gun : kEnemyRifles) params.push_back(Param(gun, "bool"));

  json base = json::array();
  BaseMovement(base, false);
  json anyBase = json::array();
  for (int n = 1; n <= 4; ++n) {
    const std::string hit = "Hit" + std::to_string(n);
    base.push_back(State(hit, 0.45, false, {To("Idle", 0.1, {}, 1.0)},
                         {Event(0.0, "ResetAnimation", hit), Event(0.0, "PlaySFX", "EnemyHit_4")}));
  }
  for (int n = 1; n <= 4; ++n) base.push_back(State("Death" + std::to_string(n), 1.2, false, json::array()));
  for (int n = 1; n <= 4; ++n) {
    anyBase.push_back(To("Death" + std::to_string(n), 0.1, {Cond("Death" + std::to_string(n), "true")}));
  }
  for (int n = 1; n <= 4; ++n) {
    std::vector<json> conditions = NotDead();
    conditions.insert(conditions.begin(), Cond("Hit" + std::to_string(n), "true"));
    anyBase.push_back(To("Hit" + std::to_string(n), 0.05, std::move(conditions)));
  }

  json upper = json::array();
  std::vector<json> aim;
  std::vector<std::string> fireStates;
  for (const auto* guns : {&kEnemyPistols, &kEnemyRifles}) {
    for (const char* gun : *guns) {
      aim.push_back(To(std::string(gun) + "Fire", 0.08, {Cond("Fire1", "true"), Cond(gun, "true")}));
      fireStates.push_back(std::string(gun) + "Fire");
    }
  }
  aim.push_back(To("Fire", 0.08, {Cond("Fire1", "true")}));
  fireStates.push_back("Fire");
  upper.push_back(State("Empty", 1.0, true, std::move(aim)));
  for (const std::string& fire : fireStates) {
    upper.push_back(State(fire, 0.3, false, {To("Empty", 0.25, {Cond("Fire1", "false")})}));
  }

  json layers = json::array();
  layers.push_back(
      json{{"name", "Base"}, {"weight", 1.0}, {"defaultState", "Idle"}, {"states", base}, {"anyState", anyBase}});
  layers.push_back(json{{"name", "UpperBody"},
                        {"weight", 1.0},
                        {"defaultState", "Empty"},
                        {"mask", json::array({"mixamorig:Spine1", "mixamorig:LeftArm", "mixamorig:RightArm"})},
                        {"states", upper}});
  return json{{"parameters", params}, {"layers", layers}};
}

// The civilians: stand, walk, run when fleeing, flinch when hit and die. A civilian's damage fires the
// trigger "Hit" and then sets one of the four hit booleans; the flinch takes both, so it plays once per hit,
// with a scream ("CivilianScream_4") for the figure's PlaySFX.
json CivilianController() {
  json params = json::array({Param("Horizontal", "float"), Param("Vertical", "float"), Param("Hit", "trigger")});
  for (int n = 1; n <= 4; ++n) params.push_back(Param("Hit" + std::to_string(n), "bool"));
  for (int n = 1; n <= 4; ++n) params.push_back(Param("Death" + std::to_string(n), "bool"));

  json base = json::array();
  BaseMovement(base, true);
  for (int n = 1; n <= 4; ++n) {
    base.push_back(State("Hit" + std::to_string(n), 0.5, false, {To("Idle", 0.1, {}, 1.0)},
                         {Event(0.0, "PlaySFX", "CivilianScream_4")}));
  }
  for (int n = 1; n <= 4; ++n) base.push_back(State("Death" + std::to_string(n), 1.3, false, json::array()));
  json anyBase = json::array();
  for (int n = 1; n <= 4; ++n) {
    anyBase.push_back(To("Death" + std::to_string(n), 0.1, {Cond("Death" + std::to_string(n), "true")}));
  }
  for (int n = 1; n <= 4; ++n) {
    std::vector<json> conditions = NotDead();
    conditions.insert(conditions.begin(), Cond("Hit", "trigger"));
    conditions.insert(conditions.begin(), Cond("Hit" + std::to_string(n), "true"));
    anyBase.push_back(To("Hit" + std::to_string(n), 0.05, std::move(conditions)));
  }
  json layers = json::array();
  layers.push_back(
      json{{"name", "Base"}, {"weight", 1.0}, {"defaultState", "Idle"}, {"states", base}, {"anyState", anyBase}});
  return json{{"parameters", params}, {"layers", layers}};
}

// ---- the city's people ----

const char* const kEnemyController = "Animators/Enemy";
const char* const kCivilianController = "Animators/Civilian";

Look PersonLook(const std::string& model, const std::string& rootName, const char* controller) {
  Look look;
  look.model = model;
  look.rootName = rootName;
  look.controller = controller;
  look.deathStates = {"Death"};
  look.strideStates = {"Run", "Walk"};
  return look;
}

Look EnemyLook(const std::string& model) {
  Look look = PersonLook(model, model + "_Prefab", kEnemyController);
  look.spineTag = "Spine";
  look.fireParameter = "Fire1";
  look.pistolStates.assign(std::begin(kEnemyPistols), std::end(kEnemyPistols));
  look.rifleStates.assign(std::begin(kEnemyRifles), std::end(kEnemyRifles));
  return look;
}

// Four enemies a player tells apart at a glance: the soldier in olive with a beret, the suit in black
// with a tie and sunglasses, the swat in navy with a helmet and vest, the armoured one broad and grey.
std::vector<Look> EnemyLooks() {
  std::vector<Look> looks;
  Look soldier = EnemyLook("EnemySoldier");
  soldier.shirt = soldier.upperArm = Rgba(0.33, 0.37, 0.2);
  soldier.forearm = soldier.skin = Rgba(0.78, 0.57, 0.43);
  soldier.collar = Rgba(0.33, 0.37, 0.2);
  soldier.trousers = Rgba(0.42, 0.4, 0.27);
  soldier.boots = Rgba(0.08, 0.07, 0.05);
  soldier.gear = Rgba(0.55, 0.1, 0.12);
  soldier.accent = Rgba(0.85, 0.7, 0.25);
  soldier.headgear = Headgear::Beret;
  looks.push_back(soldier);

  Look suit = EnemyLook("EnemySuit");
  suit.shirt = suit.upperArm = suit.forearm = Rgba(0.09, 0.09, 0.11);
  suit.collar = kWhite;
  suit.trousers = Rgba(0.1, 0.1, 0.12);
  suit.boots = Rgba(0.03, 0.03, 0.03);
  suit.belt = Rgba(0.1, 0.1, 0.12);
  suit.hair = Rgba(0.05, 0.04, 0.04);
  suit.gear = Rgba(0.14, 0.14, 0.17);
  suit.accent = Rgba(0.7, 0.08, 0.1);
  suit.headgear = Headgear::SlickHair;
  suit.outfit = Outfit::SuitJacket;
  suit.bulk = 0.93;
  suit.legs = 1.04;
  looks.push_back(suit);

  Look swat = EnemyLook("EnemySwat");
  swat.shirt = swat.upperArm = swat.collar = Rgba(0.12, 0.16, 0.3);
  swat.forearm = Rgba(0.1, 0.1, 0.1);  // gloves to the elbow
  swat.trousers = Rgba(0.12, 0.16, 0.3);
  swat.boots = Rgba(0.05, 0.05, 0.05);
  swat.gear = Rgba(0.06, 0.07, 0.09);
  swat.accent = Rgba(0.2, 0.22, 0.25);
  swat.skin = Rgba(0.62, 0.45, 0.33);
  swat.headgear = Headgear::Helmet;
  swat.outfit = Outfit::TacticalVest;
  swat.bulk = 1.06;
  looks.push_back(swat);

  Look armoured = EnemyLook("EnemyArmored");
  armoured.shirt = armoured.upperArm = armoured.forearm = armoured.collar = Rgba(0.25, 0.26, 0.27);
  armoured.trousers = Rgba(0.2, 0.21, 0.22);
  armoured.boots = Rgba(0.12, 0.12, 0.12);
  armoured.belt = Rgba(0.12, 0.12, 0.12);
  armoured.gear = Rgba(0.45, 0.47, 0.5);
  armoured.accent = Rgba(0.95, 0.55, 0.1);  // the visor and the ridge glow orange
  armoured.headgear = Headgear::VisorHelmet;
  armoured.outfit = Outfit::BodyArmour;
  armoured.bulk = 1.22;
  armoured.legs = 1.05;
  armoured.head = 1.05;
  armoured.strideFrequency = 1.1;
  armoured.legSwing = 30.0;
  armoured.armSwing = 18.0;
  looks.push_back(armoured);
  return looks;
}

// The civilians' templates: "Civilian/Angela", then "Civilian_2/Angela_2" … "Civilian_6/Angela_6".
std::string CivilianFolder(int n) { return n == 1 ? "Civilian" : "Civilian_" + std::to_string(n); }
std::string CivilianModel(int n) { return n == 1 ? "Angela" : "Angela_" + std::to_string(n); }

std::vector<Look> CivilianLooks() {
  struct Variant {
    json skin, hair, shirt, trousers, gear;
    Headgear headgear;
    Outfit outfit;
    double bulk, legs;
    bool longSleeves;
  };
  const Variant variants[] = {
      // a red blouse and jeans, long dark hair
      {Rgba(0.9, 0.7, 0.57), Rgba(0.2, 0.1, 0.05), Rgba(0.78, 0.16, 0.2), Rgba(0.2, 0.3, 0.55), kHair,
       Headgear::LongHair, Outfit::Shirt, 0.9, 0.96, false},
      // a yellow summer dress, blonde bun
      {Rgba(0.93, 0.76, 0.64), Rgba(0.85, 0.7, 0.35), Rgba(0.95, 0.8, 0.25), Rgba(0.93, 0.76, 0.64), kHair,
       Headgear::Bun, Outfit::Dress, 0.88, 0.95, false},
      // a teal hoodie, grey trousers and a white cap
      {Rgba(0.55, 0.38, 0.27), Rgba(0.08, 0.06, 0.05), Rgba(0.1, 0.55, 0.55), Rgba(0.4, 0.4, 0.42),
       Rgba(0.95, 0.95, 0.95), Headgear::Cap, Outfit::Shirt, 1.0, 1.0, true},
      // a purple dress, red ponytail
      {Rgba(0.95, 0.8, 0.7), Rgba(0.7, 0.25, 0.1), Rgba(0.5, 0.2, 0.6), Rgba(0.95, 0.8, 0.7), kHair, Headgear::Ponytail,
       Outfit::Dress, 0.87, 0.97, false},
      // an orange jumper and brown trousers, a green beret
      {Rgba(0.42, 0.28, 0.2), Rgba(0.05, 0.04, 0.04), Rgba(0.92, 0.5, 0.15), Rgba(0.38, 0.26, 0.16),
       Rgba(0.15, 0.45, 0.2), Headgear::Beret, Outfit::Shirt, 0.95, 0.98, true},
      // a pale blue shirt, white trousers, grey short hair, stout
      {Rgba(0.86, 0.68, 0.56), Rgba(0.6, 0.6, 0.6), Rgba(0.6, 0.75, 0.92), Rgba(0.9, 0.9, 0.86), kHair,
       Headgear::ShortHair, Outfit::Shirt, 1.1, 0.93, false},
  };
  std::vector<Look> looks;
  for (int n = 1; n <= 6; ++n) {
    const Variant& v = variants[n - 1];
    Look look = PersonLook(CivilianModel(n), CivilianModel(n), kCivilianController);
    look.skin = look.forearm = look.collar = v.skin;
    look.hair = v.hair;
    look.shirt = v.shirt;
    look.upperArm = v.outfit == Outfit::Dress ? v.skin : v.shirt;
    if (v.longSleeves) look.forearm = v.shirt;
    look.trousers = v.trousers;
    look.belt = v.outfit == Outfit::Dress ? v.shirt : Rgba(0.2, 0.15, 0.1);
    look.boots = Rgba(0.15, 0.1, 0.08);
    look.gear = v.gear;
    look.accent = Rgba(0.8, 0.75, 0.3);
    look.headgear = v.headgear;
    look.outfit = v.outfit;
    look.bulk = v.bulk;
    look.legs = v.legs;
    look.head = 0.96;
    look.strideFrequency = 1.6;
    look.legSwing = 30.0;
    look.armSwing = 22.0;
    looks.push_back(look);
  }
  return looks;
}

// ---- materials and effects ----

json ShirtMaterial() { return json{{"color", "#FFFFFF"}, {"texture", "Textures/Tolvar/TolvarDefault_Texture"}}; }
json DustMaterial() { return json{{"color", "#FFFFFF"}, {"blend", "Transparent"}}; }

// A puff of dust kicked up around the feet: one short burst that spreads low and fades, played by the
// hero's code (never on its own).
json Dust(const std::string& name, int count, double speed, double size) {
  json ps;
  ps["type"] = "ParticleSystem";
  ps["material"] = kDustMaterial;
  ps["looping"] = false;
  ps["playOnAwake"] = false;
  ps["duration"] = 0.1;
  ps["emissionRate"] = R(count / 0.1);
  ps["maxParticles"] = count * 2;
  ps["startLifetime"] = 0.8;
  ps["startSpeed"] = R(speed);
  ps["startSize"] = R(size);
  ps["endSize"] = R(size * 3.5);
  ps["startColor"] = json::array({0.62, 0.57, 0.5, 0.55});
  ps["endColor"] = json::array({0.62, 0.57, 0.5, 0.0});
  ps["gravityModifier"] = -0.02;
  ps["shapeAngle"] = 80.0;
  ps["shapeRadius"] = 0.25;
  json puff;
  puff["name"] = name + "Dust";
  puff["position"] = V3(0, 0.05, 0);
  puff["rotation"] = V3(-90, 0, 0);  // the cone opens upwards
  puff["components"] = json::array({ps});
  json root;
  root["name"] = name + "_Prefab";
  root["children"] = json::array({puff});
  return json{{"objects", json::array({root})}};
}

std::string Text(const json& j) { return j.dump(1) + "\n"; }

}  // namespace

std::vector<OutputFile> GenerateFigureFiles() {
  std::vector<OutputFile> files;
  files.push_back({"Prefabs/Tolvar/Tolvar_Prefab.json", Text(Figure())});
  files.push_back({"Animators/Tolvar.json", Text(Controller())});
  files.push_back({std::string(kShirtMaterial) + ".json", Text(ShirtMaterial())});
  files.push_back({std::string(kDustMaterial) + ".json", Text(DustMaterial())});
  for (const std::string& kind : SkinKinds()) {
    files.push_back({"Textures/Tolvar/Tolvar" + kind + "_Texture.png", ShirtTexturePng(kind)});
  }
  files.push_back({"Prefabs/Effects/JumpSmoke_Prefab.json", Text(Dust("JumpSmoke", 10, 1.2, 0.25))});
  files.push_back({"Prefabs/Effects/LandSmoke_Prefab.json", Text(Dust("LandSmoke", 18, 2.0, 0.3))});
  for (const Look& look : EnemyLooks()) {
    files.push_back({"Prefabs/Enemies/" + look.rootName + ".json", Text(Humanoid(look))});
  }
  files.push_back({std::string(kEnemyController) + ".json", Text(EnemyController())});
  std::vector<Look> civilians = CivilianLooks();
  for (int n = 1; n <= 6; ++n) {
    files.push_back(
        {"Prefabs/" + CivilianFolder(n) + "/" + CivilianModel(n) + ".json", Text(Humanoid(civilians[n - 1]))});
  }
  files.push_back({std::string(kCivilianController) + ".json", Text(CivilianController())});
  return files;
}

}  // namespace figures
