#include "VehicleGenerator.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace vehicles {

namespace {

using json = nlohmann::ordered_json;

constexpr int kVehiclesLayer = 15;
constexpr double kDegrees = 57.29577951308232;

const char* const kPaintMaterial = "Materials/Vehicles/Paint_Material";
const char* const kLampMaterial = "Materials/Vehicles/Lamp_Material";
const char* const kSmokeMaterial = "Materials/Effects/ExplosionSmoke";
const char* const kFireMaterial = "Materials/Effects/ExplosionFire";

struct Vec {
  double x, y, z;
};
struct Rgb {
  double r, g, b;
};

// Three decimals keep the files short and the same on every machine.
double R(double v) { return std::round(v * 1000.0) / 1000.0; }
json V3(Vec v) { return json::array({R(v.x), R(v.y), R(v.z)}); }
json Rgba(Rgb c, double a = 1.0) { return json::array({R(c.r), R(c.g), R(c.b), R(a)}); }
Rgb Shade(Rgb c, double f) { return {std::fmin(1.0, c.r * f), std::fmin(1.0, c.g * f), std::fmin(1.0, c.b * f)}; }
bool IsZero(Vec v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// Finishes shared by the models.
constexpr Rgb kRubber{0.06, 0.06, 0.065};
constexpr Rgb kGlass{0.1, 0.13, 0.17};
constexpr Rgb kTrim{0.08, 0.08, 0.09};
constexpr Rgb kChrome{0.78, 0.79, 0.82};
// Dark, yet light enough that the burnt-out chassis (tinted by the debris material) keeps its shading.
constexpr Rgb kUnderbody{0.42, 0.41, 0.4};
constexpr Rgb kHeadLamp{1.0, 0.97, 0.85};
constexpr Rgb kTailLamp{0.85, 0.06, 0.04};
constexpr Rgb kAmber{1.0, 0.6, 0.1};
constexpr Rgb kPlate{0.92, 0.92, 0.86};
constexpr Rgb kSteel{0.74, 0.76, 0.78};
constexpr Rgb kHazard{0.95, 0.5, 0.1};

// One mesh part. Boxes are unit cubes scaled to size; cylinders stand along their y axis (radius 0.5,
// height 2); spheres have diameter 1. `meshRotation` turns the mesh inside its object (the wheels'
// cylinders lie on their side that way, leaving the object's rotation to the car).
struct Part {
  std::string name;
  std::string mesh;
  Vec position{0, 0, 0};
  Vec rotation{0, 0, 0};
  Vec scale{1, 1, 1};
  Rgb colour{1, 1, 1};
  const char* material = kPaintMaterial;
  Vec meshRotation{0, 0, 0};
  std::vector<Part> children;
};

Part MakePart(std::string name, const char* mesh, Vec position, Vec rotation, Vec scale, Rgb colour) {
  Part p;
  p.name = std::move(name);
  p.mesh = mesh;
  p.position = position;
  p.rotation = rotation;
  p.scale = scale;
  p.colour = colour;
  return p;
}
Part Box(std::string name, Vec centre, Vec size, Rgb colour, Vec rotation = {0, 0, 0}) {
  return MakePart(std::move(name), "Box", centre, rotation, size, colour);
}
Part Lamp(std::string name, Vec centre, Vec size, Rgb colour) {
  Part p = Box(std::move(name), centre, size, colour);
  p.material = kLampMaterial;
  return p;
}
// A cylinder lying along z.
Part TubeZ(std::string name, Vec centre, double radius, double length, Rgb colour) {
  return MakePart(std::move(name), "Cylinder", centre, {90, 0, 0}, {2 * radius, length / 2, 2 * radius}, colour);
}
// A cylinder standing up.
Part TubeY(std::string name, Vec centre, double radius, double height, Rgb colour) {
  return MakePart(std::move(name), "Cylinder", centre, {0, 0, 0}, {2 * radius, height / 2, 2 * radius}, colour);
}
Part Ball(std::string name, Vec centre, Vec size, Rgb colour) {
  return MakePart(std::move(name), "Sphere", centre, {0, 0, 0}, size, colour);
}

// A pane between two points of the side view (z, y), `p0` the one further back, as a slab of
// `thickness` whose outer face lies on the line from p0 to p1: thick enough to close the wedge
// between a sloping window and the box of the cabin behind it.
Part Slab(std::string name, double p0z, double p0y, double p1z, double p1y, double width, double thickness,
          Rgb colour) {
  const double dz = p1z - p0z, dy = p1y - p0y;
  const double length = std::sqrt(dz * dz + dy * dy);
  // A positive turn about x tips +z down: the slab's +z runs from p0 to p1, its +y is the outer face.
  const double angle = std::atan2(-dy, dz);
  const double ny = std::cos(angle), nz = std::sin(angle);
  const Vec centre{0, (p0y + p1y) / 2 - ny * thickness / 2, (p0z + p1z) / 2 - nz * thickness / 2};
  return Box(std::move(name), centre, {width, thickness, length}, colour, {angle * kDegrees, 0, 0});
}

// A wheel: a tyre of `radius` and `width` with its hub and one spoke bar (so that it is seen to turn).
// The hub and the bar are sized in the wheel's own scale.
Part Wheel(const std::string& name, Vec centre, double radius, double width, Rgb hub) {
  Part tyre = MakePart(name, "Cylinder", centre, {0, 0, 0}, {width / 2, 2 * radius, 2 * radius}, kRubber);
  tyre.meshRotation = {0, 0, 90};
  Part cap = MakePart(name + "Hub", "Cylinder", {0, 0, 0}, {0, 0, 0}, {1.08, 0.55, 0.55}, hub);
  cap.meshRotation = {0, 0, 90};
  tyre.children.push_back(cap);
  tyre.children.push_back(Box(name + "Spoke", {0, 0, 0}, {2.3, 0.82, 0.12}, Shade(hub, 0.6)));
  return tyre;
}

// A part and its mirror image across the car's middle (x to -x): "<name>L" on the left, "<name>R".
void Pair(std::vector<Part>& parts, const Part& left) {
  Part l = left, r = left;
  l.name += "L";
  r.name += "R";
  r.position.x = -r.position.x;
  r.rotation.y = -r.rotation.y;
  r.rotation.z = -r.rotation.z;
  parts.push_back(l);
  parts.push_back(r);
}

struct Model {
  std::string name;
  Vec colliderCenter, colliderSize;
  Vec chassisCenter, chassisSize;  // the model's own mesh: the tub between the wheels
  std::vector<Part> parts;
  std::vector<Part> wheels;  // LF, RF, LB1, RB1, LB2, RB2
  Vec smoke;                 // the engine
};

// Wheels in the order the car looks for them: a pair at the front axle, then one per rear axle.
void AddWheels(Model& m, double track, double radius, double frontZ, double frontWidth,
               const std::vector<double>& rearZ, double rearWidth, Rgb hub) {
  m.wheels.push_back(Wheel(m.name + "WheelLF", {-track, radius, frontZ}, radius, frontWidth, hub));
  m.wheels.push_back(Wheel(m.name + "WheelRF", {track, radius, frontZ}, radius, frontWidth, hub));
  for (size_t k = 0; k < rearZ.size(); ++k) {
    const std::string axle = std::to_string(k + 1);
    m.wheels.push_back(Wheel(m.name + "WheelLB" + axle, {-track, radius, rearZ[k]}, radius, rearWidth, hub));
    m.wheels.push_back(Wheel(m.name + "WheelRB" + axle, {track, radius, rearZ[k]}, radius, rearWidth, hub));
  }
}

// ---- the sports cars ----------------------------------------------------------------------------------

struct SportsLook {
  std::string name;
  Rgb paint;
  Rgb roof;
  bool spoiler = false;
  bool stripes = false;
  Rgb stripe{0.95, 0.95, 0.95};
  bool chromeStrips = false;
  Rgb hub = kChrome;
};

// A low two-door coupé, 4.5 m long and 1.9 m wide, its roof at 1.25 m: long bonnet with the fenders
// bulging above it over the wheels, a short tail, a steep glasshouse.
Model SportsCar(const SportsLook& look) {
  Model m;
  m.name = look.name;
  m.colliderCenter = {0, 0.71, 0};
  m.colliderSize = {1.88, 0.98, 4.44};
  m.chassisCenter = {0, 0.49, 0};
  m.chassisSize = {1.5, 0.58, 4.2};
  const Rgb paint = look.paint;
  auto& p = m.parts;
  const double frontAxle = 1.33, rearAxle = -1.3;
  Pair(p, Box("Door", {-0.87, 0.54, 0.02}, {0.14, 0.64, 1.82}, paint));
  Pair(p, Box("FenderF", {-0.85, 0.77, frontAxle}, {0.18, 0.18, 0.9}, paint));
  Pair(p, Box("FenderB", {-0.85, 0.77, rearAxle}, {0.18, 0.18, 0.9}, paint));
  p.push_back(Box("Nose", {0, 0.485, 1.99}, {1.88, 0.53, 0.42}, paint));
  p.push_back(Box("Tail", {0, 0.505, -1.96}, {1.88, 0.57, 0.5}, paint));
  p.push_back(Box("Bonnet", {0, 0.75, 1.52}, {1.56, 0.14, 1.16}, Shade(paint, 0.97)));
  p.push_back(Box("Boot", {0, 0.76, -1.42}, {1.56, 0.14, 1.0}, Shade(paint, 0.97)));
  // The glasshouse: a dark box closed by sloping windscreen and rear window, and the roof on top.
  p.push_back(Box("Cabin", {0, 1.0, -0.08}, {1.38, 0.34, 1.0}, kGlass));
  p.push_back(Slab("Windscreen", 0.42, 1.18, 0.96, 0.84, 1.38, 0.34, kGlass));
  p.push_back(Slab("RearWindow", -1.0, 0.82, -0.58, 1.18, 1.38, 0.34, kGlass));
  p.push_back(Box("Roof", {0, 1.205, -0.08}, {1.34, 0.07, 1.06}, look.roof));
  Pair(p, Box("Mirror", {-1.0, 0.93, 0.78}, {0.14, 0.09, 0.16}, paint));
  Pair(p, Box("DoorHandle", {-0.945, 0.74, -0.32}, {0.02, 0.03, 0.16}, kChrome));
  p.push_back(Box("FrontBumper", {0, 0.3, 2.22}, {1.8, 0.16, 0.12}, kTrim));
  p.push_back(Box("Grille", {0, 0.5, 2.205}, {0.9, 0.16, 0.02}, kTrim));
  Pair(p, Lamp("HeadLight", {-0.6, 0.66, 2.205}, {0.42, 0.1, 0.02}, kHeadLamp));
  Pair(p, Lamp("TailLight", {-0.62, 0.66, -2.215}, {0.44, 0.1, 0.02}, kTailLamp));
  p.push_back(Box("RearBumper", {0, 0.3, -2.23}, {1.8, 0.16, 0.12}, kTrim));
  p.push_back(Box("NumberPlate", {0, 0.48, -2.215}, {0.5, 0.11, 0.02}, kPlate));
  Pair(p, TubeZ("Exhaust", {-0.45, 0.27, -2.22}, 0.045, 0.16, kChrome));
  if (look.spoiler) {
    p.push_back(Box("Spoiler", {0, 1.0, -1.93}, {1.62, 0.04, 0.28}, kTrim));
    Pair(p, Box("SpoilerPost", {-0.55, 0.9, -1.93}, {0.05, 0.16, 0.08}, kTrim));
  }
  if (look.stripes) {
    p.push_back(Box("BonnetStripe", {0, 0.825, 1.52}, {0.34, 0.012, 1.16}, look.stripe));
    p.push_back(Box("RoofStripe", {0, 1.245, -0.08}, {0.34, 0.012, 1.06}, look.stripe));
    p.push_back(Box("BootStripe", {0, 0.835, -1.42}, {0.34, 0.012, 1.0}, look.stripe));
    p.push_back(Box("NoseStripe", {0, 0.62, 2.205}, {0.34, 0.24, 0.012}, look.stripe));
  }
  if (look.chromeStrips) Pair(p, Box("SideStrip", {-0.945, 0.47, 0.02}, {0.02, 0.04, 1.8}, kChrome));
  AddWheels(m, 0.8, 0.33, frontAxle, 0.25, {rearAxle}, 0.27, look.hub);
  m.smoke = {0, 0.8, 1.5};
  return m;
}

// ---- the school bus -------------------------------------------------------------------------------------

// A yellow school bus, 10.6 m long, 2.5 m wide and 3.1 m high: a bonnet in front of the windscreen,
// black fenders and rub rails, a row of windows down each side and the door at the front right.
Model SchoolBus() {
  Model m;
  m.name = "TrafficSchoolBus";
  m.colliderCenter = {0, 1.83, 0};
  m.colliderSize = {2.5, 2.56, 10.6};
  m.chassisCenter = {0, 0.78, -0.1};
  m.chassisSize = {1.64, 0.66, 10.2};
  const Rgb yellow{0.98, 0.72, 0.04};
  const Rgb black{0.07, 0.07, 0.07};
  auto& p = m.parts;
  const double frontAxle = 3.55, rearAxle = -2.65, half = 1.25;
  p.push_back(Box("Body", {0, 2.12, -0.9}, {2.5, 1.96, 8.8}, yellow));
  // Skirts below the body, open over the wheels.
  Pair(p, Box("Skirt", {-1.19, 0.87, 0.45}, {0.12, 0.54, 4.8}, yellow));
  Pair(p, Box("RearSkirt", {-1.19, 0.87, -4.325}, {0.12, 0.54, 1.95}, yellow));
  p.push_back(Box("RearPanel", {0, 0.87, -5.24}, {2.5, 0.54, 0.12}, yellow));
  p.push_back(Box("Bonnet", {0, 1.22, 4.35}, {1.7, 0.74, 1.7}, yellow));
  Pair(p, Box("Fender", {-1.05, 1.2, frontAxle}, {0.42, 0.16, 1.5}, black));
  p.push_back(Box("Grille", {0, 1.2, 5.21}, {0.8, 0.55, 0.03}, kChrome));
  p.push_back(Box("FrontBumper", {0, 0.72, 5.28}, {2.4, 0.24, 0.16}, black));
  Pair(p, Lamp("HeadLight", {-0.62, 1.3, 5.205}, {0.22, 0.22, 0.02}, kHeadLamp));
  p.push_back(Box("Windscreen", {0, 2.35, 3.51}, {2.3, 0.95, 0.04}, kGlass));
  p.push_back(Box("SignBoard", {0, 2.96, 3.515}, {1.4, 0.2, 0.03}, black));
  Pair(p, Lamp("WarningLightAmber", {-0.8, 2.96, 3.52}, {0.16, 0.14, 0.04}, kAmber));
  Pair(p, Lamp("WarningLightRed", {-1.0, 2.96, 3.52}, {0.16, 0.14, 0.04}, kTailLamp));
  Pair(p, Box("Mirror", {-1.45, 2.2, 3.6}, {0.08, 0.4, 0.2}, black));
  Pair(p, Box("MirrorArm", {-1.33, 2.4, 3.55}, {0.2, 0.04, 0.04}, black));
  // Windows down the sides, split by pillars; on the right the door takes the front bay.
  const double windowTop = 2.81, windowBottom = 2.19, windowY = (windowTop + windowBottom) / 2;
  p.push_back(Box("WindowsL", {-half - 0.005, windowY, -0.8}, {0.02, 0.62, 8.2}, kGlass));
  p.push_back(Box("WindowsR", {half + 0.005, windowY, -1.25}, {0.02, 0.62, 7.3}, kGlass));
  for (int k = 0; k <= 9; ++k) {
    const double z = -4.9 + 0.9 * k;
    p.push_back(Box("PillarL" + std::to_string(k + 1), {-half - 0.02, windowY, z}, {0.02, 0.64, 0.1}, yellow));
    if (z < 2.45) {
      p.push_back(Box("PillarR" + std::to_string(k + 1), {half + 0.02, windowY, z}, {0.02, 0.64, 0.1}, yellow));
    }
  }
  p.push_back(Box("Door", {half + 0.005, 1.95, 2.9}, {0.03, 1.6, 0.8}, kGlass));
  p.push_back(Box("DoorFrame", {half + 0.01, 1.95, 2.9}, {0.02, 0.06, 0.8}, black));
  for (int k = 0; k < 3; ++k) {
    const double y = k == 0 ? 1.55 : k == 1 ? 2.05 : 2.95;
    const std::string n = std::to_string(k + 1);
    p.push_back(Box("RailL" + n, {-half - 0.012, y, -0.9}, {0.03, 0.07, 8.8}, black));
    p.push_back(Box("RailR" + n, {half + 0.012, y, -1.425}, {0.03, 0.07, 7.75}, black));
  }
  p.push_back(Box("Roof", {0, 3.13, -0.9}, {2.42, 0.06, 8.7}, {0.95, 0.92, 0.8}));
  p.push_back(Box("RearWindow", {0, 2.5, -5.31}, {1.0, 0.6, 0.02}, kGlass));
  Pair(p, Lamp("TailLight", {-1.0, 1.0, -5.31}, {0.2, 0.2, 0.02}, kTailLamp));
  Pair(p, Lamp("RearWarningLight", {-0.95, 2.96, -5.31}, {0.16, 0.14, 0.02}, kTailLamp));
  p.push_back(Box("NumberPlate", {0, 1.0, -5.31}, {0.5, 0.14, 0.02}, kPlate));
  p.push_back(Box("RearBumper", {0, 0.72, -5.36}, {2.4, 0.24, 0.14}, black));
  AddWheels(m, 1.0, 0.5, frontAxle, 0.32, {rearAxle}, 0.4, {0.7, 0.1, 0.08});
  m.smoke = {0, 1.4, 4.4};
  return m;
}

// ---- the tanker -----------------------------------------------------------------------------------------

// A cab-over tractor with a steel tank trailer as one body, 12.4 m long and 3.5 m high, on six wheels:
// the steering axle under the cab, the drive axle under the front of the tank, the trailer's axle at the
// back.
Model GasTruck() {
  Model m;
  m.name = "TrafficTruckGasTrailer";
  m.colliderCenter = {0, 2.16, -0.05};
  m.colliderSize = {2.5, 2.48, 12.3};
  m.chassisCenter = {0, 0.81, -0.05};
  m.chassisSize = {1.1, 0.38, 11.9};
  const Rgb cab{0.78, 0.12, 0.1};
  const Rgb grey{0.35, 0.35, 0.37};
  auto& p = m.parts;
  const double frontAxle = 4.9, driveAxle = 2.3, trailerAxle = -4.4;
  p.push_back(Box("Cab", {0, 2.17, 5.0}, {2.46, 2.14, 2.2}, cab));
  p.push_back(Box("CabRoof", {0, 3.35, 4.85}, {2.3, 0.22, 1.9}, Shade(cab, 0.85)));
  p.push_back(Box("Windscreen", {0, 2.55, 6.115}, {2.2, 0.85, 0.04}, kGlass));
  Pair(p, Box("SideWindow", {-1.235, 2.6, 5.45}, {0.03, 0.75, 0.9}, kGlass));
  p.push_back(Box("Grille", {0, 1.6, 6.115}, {1.7, 0.7, 0.03}, kTrim));
  for (int k = 0; k < 3; ++k) {
    p.push_back(Box("GrilleBar" + std::to_string(k + 1), {0, 1.38 + 0.22 * k, 6.135}, {1.7, 0.05, 0.02}, kChrome));
  }
  p.push_back(Box("Visor", {0, 3.08, 6.2}, {2.3, 0.07, 0.26}, kTrim));
  p.push_back(Box("FrontBumper", {0, 0.78, 6.15}, {2.46, 0.4, 0.2}, grey));
  Pair(p, Lamp("HeadLight", {-0.92, 0.82, 6.255}, {0.34, 0.16, 0.02}, kHeadLamp));
  Pair(p, Box("Step", {-1.13, 0.95, 5.4}, {0.22, 0.08, 0.6}, kTrim));
  Pair(p, Box("Mirror", {-1.4, 2.5, 5.9}, {0.08, 0.45, 0.2}, kTrim));
  p.push_back(TubeZ("FuelTank", {-1.0, 1.15, 3.4}, 0.26, 0.9, kChrome));
  p.push_back(TubeY("ExhaustStack", {1.12, 2.7, 3.75}, 0.07, 1.6, kChrome));
  p.push_back(Box("FifthWheel", {0, 1.1, 2.4}, {1.4, 0.12, 1.2}, kTrim));
  // The trailer: the tank with its dished ends, bands, hatches and walkway, on its frame.
  p.push_back(TubeZ("Tank", {0, 2.3, -1.3}, 1.15, 9.0, kSteel));
  p.push_back(Ball("TankFront", {0, 2.3, 3.2}, {2.3, 2.3, 0.6}, kSteel));
  p.push_back(Ball("TankRear", {0, 2.3, -5.8}, {2.3, 2.3, 0.6}, kSteel));
  const double bands[] = {1.6, -1.3, -4.2};
  for (int k = 0; k < 3; ++k) {
    p.push_back(TubeZ("TankBand" + std::to_string(k + 1), {0, 2.3, bands[k]}, 1.17, 0.08, Shade(kSteel, 0.8)));
    p.push_back(TubeY("Hatch" + std::to_string(k + 1), {0, 3.5, bands[k] - 0.6}, 0.25, 0.12, Shade(kSteel, 0.9)));
  }
  Pair(p, Box("TankStripe", {-1.165, 2.3, -1.3}, {0.02, 0.3, 8.9}, kHazard));
  p.push_back(Box("Catwalk", {0, 3.47, -1.3}, {0.5, 0.04, 6.0}, grey));
  p.push_back(Box("Placard", {0, 2.3, -6.11}, {0.4, 0.4, 0.02}, kHazard, {0, 0, 45}));
  p.push_back(Box("TrailerFrame", {0, 1.05, -1.6}, {1.3, 0.2, 8.8}, kTrim));
  Pair(p, Box("MudguardDrive", {-0.98, 1.14, driveAxle}, {0.52, 0.05, 1.2}, kTrim));
  Pair(p, Box("MudguardTrailer", {-0.98, 1.14, trailerAxle}, {0.52, 0.05, 1.2}, kTrim));
  p.push_back(Box("RearBumper", {0, 0.85, -6.15}, {2.3, 0.2, 0.14}, grey));
  Pair(p, Lamp("TailLight", {-0.95, 0.85, -6.23}, {0.3, 0.12, 0.02}, kTailLamp));
  AddWheels(m, 0.98, 0.52, frontAxle, 0.34, {driveAxle, trailerAxle}, 0.5, kChrome);
  m.smoke = {0, 1.5, 5.0};
  return m;
}

std::vector<Model> Models() {
  std::vector<Model> models;
  SportsLook player;
  player.name = "SportsCar";
  player.paint = {0.92, 0.12, 0.06};
  player.roof = player.paint;
  player.spoiler = true;
  player.stripes = true;
  models.push_back(SportsCar(player));
  SportsLook traffic;
  traffic.name = "TrafficSportsCar";
  traffic.paint = {0.1, 0.32, 0.72};
  traffic.roof = kTrim;
  traffic.chromeStrips = true;
  traffic.hub = {0.3, 0.3, 0.32};
  models.push_back(SportsCar(traffic));
  models.push_back(SchoolBus());
  models.push_back(GasTruck());
  return models;
}

// ---- writing --------------------------------------------------------------------------------------------

json Renderer(const std::string& mesh, const char* material, Rgb colour) {
  json r;
  r["type"] = "MeshRenderer";
  r["mesh"] = mesh;
  r["material"] = material;
  r["color"] = Rgba(colour);
  return r;
}

json PartNode(const Part& part) {
  json o;
  o["name"] = part.name;
  o["layer"] = kVehiclesLayer;
  o["position"] = V3(part.position);
  if (!IsZero(part.rotation)) o["rotation"] = V3(part.rotation);
  o["scale"] = V3(part.scale);
  json renderer = Renderer(part.mesh, part.material, part.colour);
  if (!IsZero(part.meshRotation)) renderer["meshRotation"] = V3(part.meshRotation);
  json components = json::array();
  components.push_back(renderer);
  o["components"] = components;
  if (!part.children.empty()) {
    json children = json::array();
    for (const Part& c : part.children) children.push_back(PartNode(c));
    o["children"] = children;
  }
  return o;
}

json ModelTemplate(const Model& m) {
  json model;
  model["name"] = m.name;
  model["layer"] = kVehiclesLayer;
  model["position"] = V3({0, 0, 0});
  json collider;
  collider["type"] = "BoxCollider";
  collider["center"] = V3(m.colliderCenter);
  collider["size"] = V3(m.colliderSize);
  json chassis = Renderer("Box", kPaintMaterial, kUnderbody);
  chassis["meshCenter"] = V3(m.chassisCenter);
  chassis["meshScale"] = V3(m.chassisSize);
  json components = json::array();
  components.push_back(collider);
  components.push_back(chassis);
  model["components"] = components;
  json children = json::array();
  for (const Part& p : m.parts) children.push_back(PartNode(p));
  for (const Part& w : m.wheels) children.push_back(PartNode(w));
  json smoke;
  smoke["name"] = m.name + "Smoke";
  smoke["layer"] = kVehiclesLayer;
  smoke["position"] = V3(m.smoke);
  children.push_back(smoke);
  model["children"] = children;
  json root;
  root["name"] = m.name + "_Prefab";
  root["layer"] = kVehiclesLayer;
  json roots = json::array();
  json rootChildren = json::array();
  rootChildren.push_back(model);
  root["children"] = rootChildren;
  roots.push_back(root);
  return json{{"objects", roots}};
}

// ---- effects --------------------------------------------------------------------------------------------

struct Emitter {
  std::string name;
  const char* material;
  Vec position;
  double rate;
  int maxParticles;
  double lifetime, speed, startSize, endSize;
  Rgb startColour;
  double startAlpha;
  Rgb endColour;
  double gravity, angle, radius;
  double burst = 0;  // seconds of emission played once; 0: a loop
};

// An emitter whose cone opens upwards (along the effect's forward axis for a burst): looping, or one
// burst when it is shown.
json EmitterNode(const Emitter& e) {
  json ps;
  ps["type"] = "ParticleSystem";
  ps["material"] = e.material;
  ps["looping"] = e.burst <= 0;
  ps["playOnAwake"] = true;
  if (e.burst > 0) ps["duration"] = R(e.burst);
  ps["emissionRate"] = R(e.rate);
  ps["maxParticles"] = e.maxParticles;
  ps["startLifetime"] = R(e.lifetime);
  ps["startSpeed"] = R(e.speed);
  ps["startSize"] = R(e.startSize);
  ps["endSize"] = R(e.endSize);
  ps["startColor"] = Rgba(e.startColour, e.startAlpha);
  ps["endColor"] = Rgba(e.endColour, 0.0);
  ps["gravityModifier"] = R(e.gravity);
  ps["shapeAngle"] = R(e.angle);
  ps["shapeRadius"] = R(e.radius);
  json o;
  o["name"] = e.name;
  o["position"] = V3(e.position);
  if (e.burst <= 0) o["rotation"] = V3({-90, 0, 0});
  json components = json::array();
  components.push_back(ps);
  o["components"] = components;
  return o;
}

json Effect(const std::string& name, const std::vector<Emitter>& emitters) {
  json root;
  root["name"] = name;
  json children = json::array();
  for (const Emitter& e : emitters) children.push_back(EmitterNode(e));
  root["children"] = children;
  json roots = json::array();
  roots.push_back(root);
  return json{{"objects", roots}};
}

// Grey smoke rising from under the bonnet of a badly damaged vehicle.
json VehicleSmoke() {
  return Effect("VehicleSmoke", {{"Smoke",
                                  kSmokeMaterial,
                                  {0, 0, 0},
                                  14,
                                  80,
                                  3.5,
                                  1.4,
                                  0.45,
                                  2.6,
                                  {0.24, 0.24, 0.24},
                                  0.6,
                                  {0.45, 0.45, 0.45},
                                  -0.06,
                                  14,
                                  0.3}});
}

// Flames licking up out of the engine under thick black smoke.
json VehicleFire() {
  return Effect("VehicleFire", {{"Flames",
                                 kFireMaterial,
                                 {0, 0, 0},
                                 40,
                                 80,
                                 0.7,
                                 2.2,
                                 0.7,
                                 0.2,
                                 {1.0, 0.6, 0.18},
                                 0.8,
                                 {0.9, 0.15, 0.03},
                                 -0.3,
                                 18,
                                 0.35},
                                {"Smoke",
                                 kSmokeMaterial,
                                 {0, 0.4, 0},
                                 16,
                                 80,
                                 3.0,
                                 2.0,
                                 0.7,
                                 3.0,
                                 {0.08, 0.08, 0.08},
                                 0.65,
                                 {0.25, 0.25, 0.25},
                                 -0.08,
                                 12,
                                 0.3}});
}

// Pale tyre smoke billowing low out of a drifting wheel's contact patch.
json CarDriftSmoke() {
  return Effect("CarDriftSmoke", {{"Smoke",
                                   kSmokeMaterial,
                                   {0, 0.05, 0},
                                   30,
                                   60,
                                   1.4,
                                   1.0,
                                   0.35,
                                   1.8,
                                   {0.85, 0.85, 0.85},
                                   0.45,
                                   {0.9, 0.9, 0.9},
                                   -0.02,
                                   70,
                                   0.15}});
}

// Where a vehicle hits something: sparks off the metal, a puff of dust and a spray of small dark bits
// of glass and trim, once, thrown out along the effect's forward axis.
json VehicleCrash() {
  Emitter sparks{"Sparks",          kFireMaterial, {0, 0, 0},        400, 60, 0.35, 8.0, 0.1, 0.03,
                 {1.0, 0.85, 0.45}, 1.0,           {1.0, 0.45, 0.1}, 1.0, 55, 0.2};
  sparks.burst = 0.08;
  Emitter dust{"Dust", kSmokeMaterial,     {0, 0, 0}, 160, 40, 1.0, 1.5, 0.4, 1.6, {0.6, 0.57, 0.52},
               0.6,    {0.55, 0.52, 0.48}, -0.02,     60,  0.3};
  dust.burst = 0.12;
  Emitter bits{"Bits", kSmokeMaterial,    {0, 0, 0}, 240, 30,  0.8, 5.0, 0.07, 0.06, {0.1, 0.11, 0.12},
               1.0,    {0.1, 0.11, 0.12}, 1.0,       50,  0.25};
  bits.burst = 0.06;
  return Effect("VehicleCrash", {sparks, dust, bits});
}

// ---- text -----------------------------------------------------------------------------------------------

// JSON with one line per field and number lists kept on one line each.
void Write(std::ostringstream& out, const json& j, int indent) {
  auto flat = [](const json& a) {
    if (!a.is_array()) return false;
    for (const json& e : a) {
      if (e.is_object() || e.is_array()) return false;
    }
    return true;
  };
  const std::string pad(static_cast<size_t>(indent) * 2, ' ');
  if (j.is_object() && !j.empty()) {
    out << "{\n";
    size_t i = 0;
    for (auto& [k, v] : j.items()) {
      out << pad << "  " << json(k).dump() << ": ";
      Write(out, v, indent + 1);
      out << (++i < j.size() ? ",\n" : "\n");
    }
    out << pad << "}";
  } else if (j.is_array() && !j.empty() && !flat(j)) {
    out << "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      out << pad << "  ";
      Write(out, j[i], indent + 1);
      out << (i + 1 < j.size() ? ",\n" : "\n");
    }
    out << pad << "]";
  } else if (j.is_array()) {
    out << "[";
    for (size_t i = 0; i < j.size(); ++i) out << (i ? ", " : "") << j[i].dump();
    out << "]";
  } else {
    out << j.dump();
  }
}

std::string Text(const json& j) {
  std::ostringstream out;
  Write(out, j, 0);
  out << "\n";
  return out.str();
}

}  // namespace

const std::vector<std::string>& ModelNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Model& m : Models()) out.push_back(m.name);
    return out;
  }();
  return names;
}

std::vector<OutputFile> GenerateVehicleFiles() {
  std::vector<OutputFile> files;
  for (const Model& m : Models()) {
    files.push_back({"Prefabs/Vehicles/" + m.name + "_Prefab.json", Text(ModelTemplate(m))});
  }
  files.push_back({"Prefabs/Effects/VehicleSmoke_prefab.json", Text(VehicleSmoke())});
  files.push_back({"Prefabs/Effects/VehicleFire_prefab.json", Text(VehicleFire())});
  files.push_back({"Prefabs/Effects/CarDriftSmoke_Prefab.json", Text(CarDriftSmoke())});
  files.push_back({"Prefabs/Effects/VehicleCrash_Prefab.json", Text(VehicleCrash())});
  files.push_back({std::string(kPaintMaterial) + ".json", Text(json{{"color", "#FFFFFF"}})});
  files.push_back({std::string(kLampMaterial) + ".json", Text(json{{"color", "#FFFFFF"}, {"unlit", true}})});
  // Skid marks are drawn black with the strength of each mark in its vertices' alpha.
  files.push_back({"Materials/Effects/Skidmarks_Material.json",
                   Text(json{{"color", "#141414"}, {"blend", "Transparent"}, {"unlit", true}})});
  // What flies off a wrecked vehicle: a little bounce, enough friction to come to rest.
  files.push_back({"PhysicMaterials/ObjectPhysics_Material.json",
                   Text(json{{"dynamicFriction", 0.6}, {"staticFriction", 0.7}, {"bounciness", 0.15}})});
  return files;
}

}  // namespace vehicles
