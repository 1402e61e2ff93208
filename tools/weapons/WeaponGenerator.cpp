// Writes the hand-held guns and their effects: `tolvar_weapons <assets folder>` rewrites
//   Prefabs/Weapons/<Kind>_Prefab.json        the five player guns, built from primitive meshes
//   Prefabs/Effects/<Name>MuzzleFlash_Prefab.json and <Name>Shell_Prefab.json
//   Materials/Weapons/*.json                  the glow of the flashes and the smoke
// (the files are committed).
//
// A gun's root is its grip: the hand holding it sits at the origin with +z forward and +y up, so the
// root's own placement is where the gun rests in the hand. "<Kind>Fire1_Dummy" is the muzzle at the
// barrel's end, looking along the barrel; "<Kind>Shell1_Dummy" is the ejection port, looking out to
// the right and a little up, where spent cases fly. Sizes are those of real guns held by a figure
// 1.8 units tall.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

struct Vec {
  float x, y, z;
};
struct Rgb {
  float r, g, b;
};

// Numbers to four decimals, so that the files read as written here and not as the nearest float.
double Round(double value) { return std::round(value * 10000.0) / 10000.0; }
Json Vector(Vec v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); }
Json Colour(Rgb c, float a = 1.0f) { return Json::array({Round(c.r), Round(c.g), Round(c.b), Round(a)}); }

// Finishes.
constexpr Rgb kBlued{0.16f, 0.16f, 0.18f};
constexpr Rgb kSteel{0.42f, 0.43f, 0.46f};
constexpr Rgb kChrome{0.72f, 0.73f, 0.76f};
constexpr Rgb kPolymer{0.1f, 0.1f, 0.11f};
constexpr Rgb kWalnut{0.42f, 0.24f, 0.12f};
constexpr Rgb kBirch{0.62f, 0.36f, 0.16f};
constexpr Rgb kOlive{0.3f, 0.34f, 0.2f};
constexpr Rgb kWarhead{0.36f, 0.4f, 0.3f};
constexpr Rgb kRubber{0.07f, 0.07f, 0.07f};

// One solid part of a model. Boxes are unit cubes scaled to size; cylinders stand along their y axis
// (radius 0.5, height 2), so a barrel along z is turned 90 degrees about x.
struct Part {
  std::string name;
  std::string mesh;
  Vec position;
  Vec rotation;
  Vec scale;
  Rgb colour;
};

Part Box(std::string name, Vec centre, Vec size, Rgb colour, Vec rotation = {0, 0, 0}) {
  return {std::move(name), "Box", centre, rotation, size, colour};
}
// A tube along z from z0 to z1.
Part TubeZ(std::string name, float x, float y, float z0, float z1, float diameter, Rgb colour) {
  return {std::move(name), "Cylinder", {x, y, (z0 + z1) / 2}, {90, 0, 0}, {diameter, (z1 - z0) / 2, diameter}, colour};
}
Part Ball(std::string name, Vec centre, Vec size, Rgb colour) {
  return {std::move(name), "Sphere", centre, {0, 0, 0}, size, colour};
}

struct Gun {
  std::string kind;
  Vec grip;  // the root's placement in the hand
  std::vector<Part> parts;
  Vec muzzle;
  Vec shellPort;
};

Json Node(const std::string& name, Vec position, Vec rotation) {
  Json node;
  node["name"] = name;
  node["position"] = Vector(position);
  node["rotation"] = Vector(rotation);
  return node;
}

Json GunTemplate(const Gun& gun) {
  Json root = Node(gun.kind + "_Prefab", gun.grip, {0, 0, 0});
  Json children = Json::array();
  for (const Part& part : gun.parts) {
    Json node = Node(part.name, part.position, part.rotation);
    node["scale"] = Vector(part.scale);
    node["components"] = Json::array({{{"type", "MeshRenderer"}, {"mesh", part.mesh}, {"color", Colour(part.colour)}}});
    children.push_back(node);
  }
  children.push_back(Node(gun.kind + "Fire1_Dummy", gun.muzzle, {0, 0, 0}));
  // Out to the right (+x) and 30 degrees up.
  children.push_back(Node(gun.kind + "Shell1_Dummy", gun.shellPort, {-30, 90, 0}));
  root["children"] = children;
  return Json{{"objects", Json::array({root})}};
}

std::vector<Gun> Guns() {
  std::vector<Gun> guns;
  // A heavy self-loading pistol, 0.27 long: slide above the hand, grip raked back.
  guns.push_back({"DesertEagle",
                  {0, 0, 0.01f},
                  {Box("Slide", {0, 0.055f, 0.06f}, {0.034f, 0.045f, 0.27f}, kBlued),
                   Box("Frame", {0, 0.026f, 0.045f}, {0.03f, 0.02f, 0.2f}, kSteel),
                   Box("Grip", {0, -0.03f, -0.035f}, {0.032f, 0.11f, 0.05f}, kPolymer, {14, 0, 0}),
                   Box("TriggerGuard", {0, 0.004f, 0.03f}, {0.006f, 0.028f, 0.045f}, kSteel),
                   Box("FrontSight", {0, 0.082f, 0.185f}, {0.006f, 0.01f, 0.012f}, kBlued)},
                  {0, 0.058f, 0.2f},
                  {0.018f, 0.068f, 0.04f}});
  // A long-barrelled revolver, 0.32 long: the cylinder ejects nothing, the port is where it swings out.
  guns.push_back({"Magnum",
                  {0, 0, 0.01f},
                  {TubeZ("Barrel", 0, 0.058f, 0.05f, 0.27f, 0.026f, kChrome),
                   Box("Rib", {0, 0.074f, 0.16f}, {0.012f, 0.01f, 0.22f}, kChrome),
                   TubeZ("Cylinder", 0, 0.045f, -0.005f, 0.05f, 0.046f, kChrome),
                   Box("Frame", {0, 0.04f, -0.01f}, {0.03f, 0.05f, 0.08f}, kChrome),
                   Box("Grip", {0, -0.035f, -0.04f}, {0.03f, 0.1f, 0.045f}, kWalnut, {18, 0, 0}),
                   Box("Hammer", {0, 0.072f, -0.05f}, {0.008f, 0.02f, 0.015f}, kSteel)},
                  {0, 0.058f, 0.275f},
                  {0.02f, 0.05f, 0.02f}});
  // A pump shotgun, 1.0 long: stock back to the shoulder, pump under the barrel.
  guns.push_back({"Remington",
                  {0, 0, 0.02f},
                  {Box("Receiver", {0, 0.05f, 0.08f}, {0.045f, 0.07f, 0.2f}, kBlued),
                   TubeZ("Barrel", 0, 0.07f, 0.18f, 0.68f, 0.024f, kBlued),
                   TubeZ("Magazine", 0, 0.038f, 0.18f, 0.6f, 0.022f, kBlued),
                   Box("Pump", {0, 0.036f, 0.38f}, {0.045f, 0.045f, 0.2f}, kWalnut),
                   Box("Grip", {0, -0.015f, -0.02f}, {0.035f, 0.08f, 0.05f}, kWalnut, {25, 0, 0}),
                   Box("Stock", {0, 0.0f, -0.2f}, {0.04f, 0.09f, 0.3f}, kWalnut, {-6, 0, 0}),
                   Box("ButtPad", {0, -0.01f, -0.355f}, {0.042f, 0.1f, 0.015f}, kRubber, {-6, 0, 0}),
                   Box("TriggerGuard", {0, 0.006f, 0.02f}, {0.008f, 0.03f, 0.06f}, kBlued)},
                  {0, 0.07f, 0.69f},
                  {0.025f, 0.06f, 0.1f}});
  // An assault rifle, 0.88 long: wooden stock and handguard, curved magazine ahead of the hand.
  guns.push_back({"AK47",
                  {0, 0, 0.02f},
                  {Box("Receiver", {0, 0.05f, 0.1f}, {0.045f, 0.06f, 0.26f}, kBlued),
                   Box("Cover", {0, 0.085f, 0.08f}, {0.04f, 0.015f, 0.22f}, kBlued),
                   Box("Handguard", {0, 0.055f, 0.32f}, {0.05f, 0.05f, 0.18f}, kBirch),
                   TubeZ("GasTube", 0, 0.09f, 0.24f, 0.42f, 0.018f, kBlued),
                   TubeZ("Barrel", 0, 0.055f, 0.41f, 0.6f, 0.018f, kBlued),
                   Box("FrontSight", {0, 0.08f, 0.56f}, {0.01f, 0.035f, 0.015f}, kBlued),
                   Box("Magazine", {0, -0.04f, 0.15f}, {0.03f, 0.14f, 0.06f}, kSteel, {-22, 0, 0}),
                   Box("Grip", {0, -0.02f, 0.0f}, {0.032f, 0.09f, 0.04f}, kPolymer, {20, 0, 0}),
                   Box("Stock", {0, 0.03f, -0.17f}, {0.04f, 0.07f, 0.28f}, kBirch, {-5, 0, 0})},
                  {0, 0.055f, 0.61f},
                  {0.025f, 0.07f, 0.12f}});
  // A rocket launcher, 1.0 long, over the shoulder: the tube sits above the hand with the rocket's
  // head out in front.
  guns.push_back(
      {"Rpg",
       {0, 0, 0.0f},
       {TubeZ("Tube", 0, 0.12f, -0.45f, 0.5f, 0.07f, kOlive), TubeZ("Bell", 0, 0.12f, -0.52f, -0.45f, 0.095f, kOlive),
        Box("HeatShield", {0, 0.12f, 0.0f}, {0.085f, 0.085f, 0.24f}, kWalnut),
        Box("Grip", {0, 0.02f, 0.0f}, {0.035f, 0.1f, 0.045f}, kPolymer, {10, 0, 0}),
        Box("FrontGrip", {0, 0.03f, 0.2f}, {0.035f, 0.09f, 0.04f}, kPolymer),
        Box("Sight", {0.045f, 0.17f, 0.1f}, {0.02f, 0.04f, 0.06f}, kBlued),
        TubeZ("RocketNeck", 0, 0.12f, 0.5f, 0.58f, 0.04f, kWarhead),
        Ball("Warhead", {0, 0.12f, 0.64f}, {0.1f, 0.1f, 0.16f}, kWarhead)},
       {0, 0.12f, 0.5f},
       {0, 0.12f, -0.52f}});
  return guns;
}

// ---- effects ------------------------------------------------------------------------------------

Json Particles(const Json& fields) {
  Json system = {{"type", "ParticleSystem"}};
  for (auto& [key, value] : fields.items()) system[key] = value;
  return system;
}

// A muzzle flash: a short burst of glowing sparks along the barrel and a puff of smoke, played once
// per shot. `size` scales it from a pistol's (1) up.
Json MuzzleFlash(const std::string& name, float size, float smoke) {
  Json flash = Particles({{"material", "Materials/Weapons/MuzzleFlash"},
                          {"looping", false},
                          {"playOnAwake", false},
                          {"duration", 0.03},
                          {"emissionRate", 200.0},
                          {"maxParticles", 40},
                          {"startLifetime", 0.05},
                          {"startSpeed", Round(2.5 * size)},
                          {"startSize", Round(0.08 * size)},
                          {"endSize", Round(0.2 * size)},
                          {"startColor", Colour({1.0f, 0.75f, 0.35f}, 0.6f)},
                          {"endColor", Colour({1.0f, 0.35f, 0.05f}, 0.0f)},
                          {"shapeAngle", 14.0}});
  Json puff = Particles({{"material", "Materials/Weapons/Smoke"},
                         {"looping", false},
                         {"playOnAwake", false},
                         {"duration", 0.05},
                         {"emissionRate", Round(160.0 * smoke)},
                         {"maxParticles", 60},
                         {"startLifetime", 0.6},
                         {"startSpeed", Round(0.9 * size)},
                         {"startSize", Round(0.06 * size)},
                         {"endSize", Round(0.45 * size)},
                         {"startColor", Colour({0.75f, 0.75f, 0.75f}, 0.35f)},
                         {"endColor", Colour({0.6f, 0.6f, 0.6f}, 0.0f)},
                         {"gravityModifier", -0.03},
                         {"shapeAngle", 25.0}});
  Json root = Node(name + "MuzzleFlash_Prefab", {0, 0, 0}, {0, 0, 0});
  root["components"] = Json::array({flash});
  Json smokeNode = Node("Smoke", {0, 0, 0}, {0, 0, 0});
  smokeNode["components"] = Json::array({puff});
  root["children"] = Json::array({smokeNode});
  return Json{{"objects", Json::array({root})}};
}

// Spent cases: one particle per shot, thrown out of the port, falling and tumbling away.
Json Shell(const std::string& name, Rgb colour, float size, float speed) {
  Json cases = Particles({{"looping", false},
                          {"playOnAwake", false},
                          {"emissionRate", 0.0},
                          {"maxParticles", 24},
                          {"startLifetime", 0.9},
                          {"startSpeed", Round(speed)},
                          {"startSize", Round(size)},
                          {"endSize", Round(size)},
                          {"startColor", Colour(colour)},
                          {"endColor", Colour(colour, 0.6f)},
                          {"gravityModifier", 1.0},
                          {"shapeAngle", 15.0}});
  Json root = Node(name + "Shell_Prefab", {0, 0, 0}, {0, 0, 0});
  root["components"] = Json::array({cases});
  return Json{{"objects", Json::array({root})}};
}

bool Write(const std::filesystem::path& file, const Json& content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  // Number lists (placements, colours) on one line each.
  static const std::regex numbers(R"(\[(\s*-?[0-9][0-9.e+-]*\s*,?)+\s*\])");
  std::string text = content.dump(1);
  std::string compact;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), numbers), end; it != end; ++it) {
    compact.append(last, text.cbegin() + it->position());
    std::string list = it->str();
    std::erase_if(list, [](char c) { return c == '\n' || c == ' '; });
    for (size_t at = list.find(','); at != std::string::npos; at = list.find(',', at + 2)) list.insert(at + 1, " ");
    compact += list;
    last = text.cbegin() + it->position() + it->length();
  }
  compact.append(last, text.cend());
  out << compact << "\n";
  if (!out.flush()) {
    std::cerr << file.string() << ": writing failed\n";
    return false;
  }
  std::cout << "wrote " << file.string() << "\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tolvar_weapons <assets folder>\n";
    return 2;
  }
  const std::filesystem::path assets = argv[1];
  bool ok = true;
  for (const Gun& gun : Guns()) {
    ok &= Write(assets / "Prefabs/Weapons" / (gun.kind + "_Prefab.json"), GunTemplate(gun));
  }
  const std::filesystem::path effects = assets / "Prefabs/Effects";
  ok &= Write(effects / "PistolMuzzleFlash_Prefab.json", MuzzleFlash("Pistol", 1.0f, 0.6f));
  ok &= Write(effects / "ShotgunMuzzleFlash_Prefab.json", MuzzleFlash("Shotgun", 1.6f, 0.9f));
  ok &= Write(effects / "RifleMuzzleFlash_Prefab.json", MuzzleFlash("Rifle", 1.2f, 0.5f));
  ok &= Write(effects / "RpgMuzzleFlash_Prefab.json", MuzzleFlash("Rpg", 2.2f, 2.0f));
  ok &= Write(effects / "PistolShell_Prefab.json", Shell("Pistol", {0.85f, 0.66f, 0.25f}, 0.025f, 2.2f));
  ok &= Write(effects / "ShotgunShell_Prefab.json", Shell("Shotgun", {0.7f, 0.12f, 0.1f}, 0.04f, 1.6f));
  ok &= Write(effects / "RifleShell_Prefab.json", Shell("Rifle", {0.85f, 0.66f, 0.25f}, 0.03f, 3.0f));
  const std::filesystem::path materials = assets / "Materials/Weapons";
  ok &= Write(materials / "MuzzleFlash.json", Json{{"color", "#FFE0A0"}, {"blend", "Additive"}, {"unlit", true}});
  ok &= Write(materials / "Smoke.json", Json{{"color", "#C8C8C8"}, {"blend", "Transparent"}, {"unlit", true}});
  return ok ? 0 : 1;
}
