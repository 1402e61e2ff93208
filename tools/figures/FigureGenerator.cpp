#include "FigureGenerator.h"

#include <cmath>
#include <filesystem>
#include <fstream>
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

// One side of the figure; `side` is +1 for the right (+x), −1 for the left.
json Leg(double side) {
  const std::string s = side > 0 ? "Right" : "Left";
  json foot = Bone("mixamorig:" + s + "Foot", V3(0, -0.4, 0),
                   {Part("Tolvar " + s + " Boot", "Box", V3(0, -0.02, 0.05), V3(0.12, 0.09, 0.25), kBoots)});
  json knee = Bone("mixamorig:" + s + "Leg", V3(0, -0.44, 0),
                   {Part("Tolvar " + s + " Shin", "Capsule", V3(0, -0.2, 0), V3(0.13, 0.21, 0.13), kTrousers), foot});
  return Bone("mixamorig:" + s + "UpLeg", V3(0.11 * side, -0.06, 0),
              {Part("Tolvar " + s + " Thigh", "Capsule", V3(0, -0.22, 0), V3(0.16, 0.24, 0.16), kTrousers), knee});
}

json Arm(double side) {
  const std::string s = side > 0 ? "Right" : "Left";
  const std::string hand = side > 0 ? "Tolvar R Hand" : "Tolvar L Hand";
  // The hand's +z runs down the arm, so a gun held in it points where the straightened arm points; its
  // +y is the back of the hand.
  json handBone =
      Bone(hand, V3(0, -0.27, 0), {Part(hand + " Fist", "Box", V3(0, 0, 0.05), V3(0.08, 0.09, 0.11), kSkin)});
  handBone["rotation"] = V3(90, 0, 0);
  json forearm =
      Bone("mixamorig:" + s + "ForeArm", V3(0, -0.29, 0),
           {Part("Tolvar " + s + " Forearm Mesh", "Capsule", V3(0, -0.135, 0), V3(0.09, 0.14, 0.09), kSkin), handBone});
  return Bone("mixamorig:" + s + "Arm", V3(0.27 * side, 0.46, 0),
              {Part("Tolvar " + s + " Upper Arm", "Capsule", V3(0, -0.145, 0), V3(0.11, 0.16, 0.11), kSkin), forearm});
}

json Figure() {
  json head = Bone("mixamorig:Head", V3(0, 0.56, 0),
                   {Part("Tolvar Face", "Sphere", V3(0, 0.12, 0.0), V3(0.22, 0.26, 0.24), kSkin),
                    Part("Tolvar Hair", "Sphere", V3(0, 0.19, -0.02), V3(0.235, 0.16, 0.25), kHair),
                    Part("Tolvar Nose", "Box", V3(0, 0.11, 0.12), V3(0.04, 0.06, 0.04), kSkin),
                    Part("Tolvar Right Eye", "Box", V3(0.05, 0.15, 0.105), V3(0.035, 0.02, 0.02), kHair),
                    Part("Tolvar Left Eye", "Box", V3(-0.05, 0.15, 0.105), V3(0.035, 0.02, 0.02), kHair),
                    Part("Tolvar Neck", "Capsule", V3(0, 0.01, 0), V3(0.1, 0.06, 0.1), kSkin)});
  // The shirt comes first below the root: skins swap the texture of the first renderer.
  json spine = Bone("mixamorig:Spine1", V3(0, 0.1, 0),
                    {Part("Tolvar Shirt", "Box", V3(0, 0.26, 0), V3(0.44, 0.52, 0.25), kWhite, kShirtMaterial),
                     Part("Tolvar Collar", "Box", V3(0, 0.5, 0), V3(0.2, 0.05, 0.16), kSkin), head, Arm(1), Arm(-1)});
  json hips = Bone("mixamorig:Hips", V3(0, 0.95, 0),
                   {spine, Part("Tolvar Pelvis", "Box", V3(0, -0.02, 0), V3(0.38, 0.2, 0.23), kTrousers),
                    Part("Tolvar Belt", "Box", V3(0, 0.08, 0), V3(0.4, 0.05, 0.24), kBelt), Leg(1), Leg(-1)});

  json animator;
  animator["type"] = "Animator";
  animator["controller"] = "Animators/Tolvar";
  json pose;
  pose["type"] = "ProceduralPose";
  pose["fullSpeed"] = 1.0;
  pose["strideFrequency"] = 1.4;
  pose["legSwing"] = 38.0;
  pose["armSwing"] = 30.0;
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
  pose["leftHand"] = "Tolvar L Hand";
  pose["rightHand"] = "Tolvar R Hand";
  pose["fireParameter"] = "";
  pose["strideStates"] = json::array({"Run"});
  pose["pistolStates"] = json::array({"DesertEagle"});
  pose["rifleStates"] = json::array({"AK47", "Remington"});
  pose["shoulderStates"] = json::array({"Rpg"});
  pose["deathStates"] = json::array({"TolvarDeath"});
  pose["fallTime"] = 0.7;
  pose["lyingHeight"] = 0.13;
  pose["lyingSideHeight"] = 0.3;
  pose["deathSpread"] = 40.0;
  pose["fallPivot"] = V3(0, 0, 0);

  json root;
  root["name"] = "Tolvar_Prefab";
  root["components"] = json::array({animator, pose});
  root["children"] = json::array({hips});
  return json{{"objects", json::array({root})}};
}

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
  return files;
}

bool WriteFiles(const std::string& assetsRoot, const std::vector<OutputFile>& files, std::string& error) {
  for (const OutputFile& f : files) {
    std::filesystem::path path = std::filesystem::path(assetsRoot) / f.path;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
    if (!out.flush()) {
      error = path.string() + ": cannot write the file";
      return false;
    }
  }
  return true;
}

}  // namespace figures
