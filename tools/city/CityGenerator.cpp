#include "CityGenerator.h"

#include "MissionContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <vector>

namespace city {

namespace {

// A small generator of our own, so the level comes out the same with every standard library.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint32_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() >> 8) / 16777216.0f; }
  int Int(int lo, int hiInclusive) {
    return lo + static_cast<int>(Next() % static_cast<uint32_t>(hiInclusive - lo + 1));
  }
  bool Chance(float p) { return Range(0, 1) < p; }

 private:
  uint64_t state_;
};

struct Rgb {
  float r, g, b;
};

// Facade colours: warm plasters, brick, stone, a few pastel and blue-grey ones.
const Rgb kFacades[] = {
    {0.93f, 0.88f, 0.76f}, {0.86f, 0.75f, 0.58f}, {0.80f, 0.50f, 0.36f}, {0.66f, 0.36f, 0.28f},
    {0.64f, 0.73f, 0.80f}, {0.64f, 0.73f, 0.60f}, {0.72f, 0.69f, 0.64f}, {0.50f, 0.55f, 0.60f},
    {0.87f, 0.70f, 0.40f}, {0.86f, 0.64f, 0.60f}, {0.90f, 0.90f, 0.87f}, {0.78f, 0.80f, 0.72f},
};
const Rgb kTowers[] = {{0.42f, 0.53f, 0.62f}, {0.55f, 0.60f, 0.64f}, {0.36f, 0.45f, 0.50f}};
constexpr Rgb kPavement{0.66f, 0.65f, 0.62f};
constexpr Rgb kKerb{0.52f, 0.52f, 0.50f};
constexpr Rgb kAsphalt{0.25f, 0.26f, 0.28f};
constexpr Rgb kMarking{0.92f, 0.92f, 0.86f};
constexpr Rgb kLawn{0.36f, 0.55f, 0.28f};
constexpr Rgb kPole{0.22f, 0.23f, 0.25f};
constexpr Rgb kLampHead{0.95f, 0.92f, 0.75f};

double R2(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

Rgb Shade(Rgb c, float f) { return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f)}; }

// Boxes in one object's space, written as a renderer and (optionally) the matching colliders.
struct BoxList {
  std::vector<std::array<float, 3>> centers, sizes;
  std::vector<Rgb> colors;

  void Add(float cx, float cy, float cz, float sx, float sy, float sz, Rgb c) {
    centers.push_back({cx, cy, cz});
    sizes.push_back({sx, sy, sz});
    colors.push_back(c);
  }
  // A box standing on height `base` with its footprint centred at (x, z).
  void Stand(float x, float base, float z, float sx, float sy, float sz, Rgb c) {
    Add(x, base + sy * 0.5f, z, sx, sy, sz, c);
  }
  bool empty() const { return centers.empty(); }

  json Vectors(const std::vector<std::array<float, 3>>& v) const {
    json out = json::array();
    for (auto& a : v) out.push_back({R2(a[0]), R2(a[1]), R2(a[2])});
    return out;
  }
  json Components(bool colliders) const {
    json colors3 = json::array();
    for (auto& c : colors) colors3.push_back({R2(c.r), R2(c.g), R2(c.b)});
    json comps = json::array();
    json r;
    r["type"] = "BoxSetRenderer";
    r["centers"] = Vectors(centers);
    r["sizes"] = Vectors(sizes);
    r["colors"] = colors3;
    comps.push_back(r);
    // The physics side builds static colliders from the same boxes; they take the object's layer.
    if (colliders) {
      json c;
      c["type"] = "StaticBoxSet";
      c["centers"] = Vectors(centers);
      c["sizes"] = Vectors(sizes);
      comps.push_back(c);
    }
    return comps;
  }
};

json Object(const std::string& name, float x, float z, int layer) {
  json o;
  o["name"] = name;
  o["layer"] = layer;
  o["position"] = {R2(x), 0.0, R2(z)};
  return o;
}

class CityBuilder final : public CitySite {
 public:
  explicit CityBuilder(const CityOptions& o) : o_(o), rng_(o.seed), props_(o.seed + 7919) {
    pitch_ = o.blockSize + o.streetWidth;
    extent_ = o.blocksPerSide * o.blockSize + (o.blocksPerSide + 1) * o.streetWidth;
  }

  json Build() {
    json roots = json::array();
    json cityRoot;
    cityRoot["name"] = "City";
    cityRoot["children"] = json::array();
    json& children = cityRoot["children"];
    children.push_back(Ground());
    children.push_back(Boundary());
    children.push_back(Markings());
    json blocks;
    blocks["name"] = "Blocks";
    blocks["children"] = json::array();
    for (int bx = 0; bx < o_.blocksPerSide; ++bx) {
      for (int bz = 0; bz < o_.blocksPerSide; ++bz) blocks["children"].push_back(Block(bx, bz));
    }
    children.push_back(blocks);
    children.push_back(ParkedCars());
    children.push_back(StartPoint());
    children.push_back(Street());
    children.push_back(Misc());
    if (o_.dynamiteSpots) children.push_back(DynamiteSpots());
    if (o_.people) {
      children.push_back(SpawnPoints());
      children.push_back(Waypoints());
      children.push_back(Missions());
    }
    roots.push_back(cityRoot);
    json scene;
    scene["objects"] = roots;
    scene["render"] = {
        {"ambientLight", {0.5, 0.53, 0.6}},
        {"sunDirection", {-0.45, -0.75, 0.5}},
        {"sunColor", {1.0, 0.95, 0.85}},
        {"sunIntensity", 0.7},
        {"fog", true},
        {"fogMode", "Linear"},
        {"fogColor", {0.74, 0.8, 0.87}},
        {"fogStartDistance", 120},
        {"fogEndDistance", 560},
        {"skyTopColor", {0.3, 0.5, 0.8}},
        {"skyHorizonColor", {0.74, 0.8, 0.87}},
        {"skyGroundColor", {0.4, 0.4, 0.4}},
    };
    return scene;
  }

  // ---- what a mission's content may use ----
  // Centre of block (bx, bz) on the ground plane; the city is centred on the origin.
  float BlockCentre(int i) const override {
    return -extent_ * 0.5f + o_.streetWidth + o_.blockSize * 0.5f + i * pitch_;
  }
  // Centre line of street i (0 .. blocksPerSide) running between blocks.
  float StreetCentre(int i) const override { return -extent_ * 0.5f + o_.streetWidth * 0.5f + i * pitch_; }
  int blocksPerSide() const override { return o_.blocksPerSide; }
  float blockSize() const override { return o_.blockSize; }
  float streetWidth() const override { return o_.streetWidth; }
  float pavementWidth() const override { return o_.pavementWidth; }
  float pavementTop() const override { return kPavementTop; }
  float RoofHeight(float x, float z) const override {
    float top = 0;
    for (const BuildingBox& box : buildingBoxes_) {
      if (x >= box.x0 && x <= box.x1 && z >= box.z0 && z <= box.z1) top = std::max(top, box.top);
    }
    return top;
  }
  json Spot(const std::string& name, float x, float z, float yaw) const override {
    json spot = Object(name, x, z, kLayerDefault);
    spot["rotation"] = {0.0, R2(yaw), 0.0};
    return spot;
  }

 private:
  json Ground() {
    BoxList g;
    float size = extent_ + 40.0f;  // a margin of road around the outer blocks
    g.Add(0, -0.5f, 0, size, 1.0f, size, kAsphalt);
    json obj = Object("Ground", 0, 0, kLayerDefault);
    obj["components"] = g.Components(true);
    return obj;
  }

  json Boundary() {
    // A concrete wall along the ground's edge, and above it a wall nobody sees, as high as the tallest
    // jump: a car at full speed or a hero in the air stops at the city's edge instead of falling off
    // the world.
    const float half = (extent_ + 40.0f) * 0.5f, thick = 0.6f, inner = half - thick * 0.5f;
    BoxList wall, screen;
    wall.Stand(0, 0, inner, half * 2, 2.4f, thick, kKerb);
    wall.Stand(0, 0, -inner, half * 2, 2.4f, thick, kKerb);
    wall.Stand(inner, 0, 0, thick, 2.4f, half * 2 - thick * 2, kKerb);
    wall.Stand(-inner, 0, 0, thick, 2.4f, half * 2 - thick * 2, kKerb);
    screen.Stand(0, 2.4f, inner, half * 2, 40.0f, thick, kKerb);
    screen.Stand(0, 2.4f, -inner, half * 2, 40.0f, thick, kKerb);
    screen.Stand(inner, 2.4f, 0, thick, 40.0f, half * 2 - thick * 2, kKerb);
    screen.Stand(-inner, 2.4f, 0, thick, 40.0f, half * 2 - thick * 2, kKerb);
    json obj = Object("Boundary", 0, 0, kLayerDefault);
    obj["components"] = wall.Components(true);
    json unseen = Object("BoundaryScreen", 0, 0, kLayerDefault);
    json comps = screen.Components(true);
    comps.erase(comps.begin());  // the colliders alone
    unseen["components"] = comps;
    obj["children"] = std::vector<json>{unseen};
    return obj;
  }

  json Markings() {
    // Dashed centre lines along every street, left out at the crossings; flat, so no colliders.
    BoxList m;
    const float dash = 3.0f, gap = 3.0f;
    for (int s = 0; s <= o_.blocksPerSide; ++s) {
      float line = StreetCentre(s);
      for (int b = 0; b < o_.blocksPerSide; ++b) {
        float c = BlockCentre(b);
        for (float t = -o_.blockSize * 0.5f + 2.0f; t + dash <= o_.blockSize * 0.5f - 2.0f; t += dash + gap) {
          m.Add(line, 0.01f, c + t + dash * 0.5f, 0.2f, 0.02f, dash, kMarking);  // along z
          m.Add(c + t + dash * 0.5f, 0.01f, line, dash, 0.02f, 0.2f, kMarking);  // along x
        }
      }
    }
    json obj = Object("LaneMarkings", 0, 0, kLayerDefault);
    obj["components"] = m.Components(false);
    return obj;
  }

  json Block(int bx, int bz) {
    float cx = BlockCentre(bx), cz = BlockCentre(bz);
    std::string id = std::to_string(bx) + "_" + std::to_string(bz);
    json block = Object("Block_" + id, cx, cz, kLayerDefault);
    block["children"] = json::array();
    const float half = o_.blockSize * 0.5f;
    // Distance from the middle of the city decides how tall a block grows (0 centre, 1 edge).
    float radial = std::min(1.0f, std::sqrt(cx * cx + cz * cz) / (extent_ * 0.5f));
    bool park = (bx == 1 && bz == 4) || (bx == 4 && bz == 1);

    BoxList pavement;
    pavement.Stand(0, 0, 0, o_.blockSize, 0.15f, o_.blockSize, kPavement);
    // Kerb stones along the four edges.
    for (int side = 0; side < 4; ++side) {
      float along = o_.blockSize, across = 0.3f;
      float px = side == 0 ? -half + 0.15f : side == 1 ? half - 0.15f : 0;
      float pz = side == 2 ? -half + 0.15f : side == 3 ? half - 0.15f : 0;
      if (side < 2)
        pavement.Stand(px, 0, pz, across, 0.18f, along, kKerb);
      else
        pavement.Stand(px, 0, pz, along, 0.18f, across, kKerb);
    }
    json pavementObj = Object("Pavement", 0, 0, kLayerDefault);
    pavementObj["components"] = pavement.Components(true);
    block["children"].push_back(pavementObj);

    if (park) {
      block["children"].push_back(Park());
    } else {
      block["children"].push_back(Buildings(radial, cx, cz));
    }
    block["children"].push_back(Lamps());
    return block;
  }

  json Buildings(float radial, float blockX, float blockZ) {
    BoxList b;
    // Each box is remembered in the city's axes, for the roofs' heights.
    auto stand = [&](float x, float base, float z, float sx, float sy, float sz, Rgb c) {
      b.Stand(x, base, z, sx, sy, sz, c);
      buildingBoxes_.push_back(
          {blockX + x - sx * 0.5f, blockX + x + sx * 0.5f, blockZ + z - sz * 0.5f, blockZ + z + sz * 0.5f, base + sy});
    };
    const float inner = o_.blockSize - 2 * o_.pavementWidth;  // buildable square
    // Split the block into 2–3 columns and 2–3 rows of lots with uneven widths.
    auto splits = [&](int n) {
      std::vector<float> w;
      float sum = 0;
      for (int i = 0; i < n; ++i) {
        w.push_back(rng_.Range(0.7f, 1.3f));
        sum += w.back();
      }
      std::vector<float> edges{-inner * 0.5f};
      for (float x : w) edges.push_back(edges.back() + inner * x / sum);
      return edges;
    };
    std::vector<float> xs = splits(rng_.Int(2, 3)), zs = splits(rng_.Int(2, 3));
    bool towerBlock = radial < 0.35f && rng_.Chance(0.6f);
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      for (size_t j = 0; j + 1 < zs.size(); ++j) {
        float gap = 1.0f;  // alleys between neighbours
        float x0 = xs[i] + gap * 0.5f, x1 = xs[i + 1] - gap * 0.5f;
        float z0 = zs[j] + gap * 0.5f, z1 = zs[j + 1] - gap * 0.5f;
        float w = x1 - x0, d = z1 - z0;
        if (w < 6 || d < 6) continue;
        float maxH = 14.0f + (1.0f - radial) * 46.0f;
        float h = rng_.Range(8.0f, maxH);
        Rgb c = kFacades[rng_.Int(0, static_cast<int>(std::size(kFacades)) - 1)];
        if (towerBlock && i == 0 && j == 0) {
          h = rng_.Range(55.0f, 85.0f);
          c = kTowers[rng_.Int(0, static_cast<int>(std::size(kTowers)) - 1)];
        }
        c = Shade(c, rng_.Range(0.94f, 1.06f));
        float cx = (x0 + x1) * 0.5f, cz = (z0 + z1) * 0.5f;
        // Ground floor: a darker plinth slightly proud of the facade.
        stand(cx, 0.15f, cz, w + 0.3f, 3.5f, d + 0.3f, Shade(c, 0.72f));
        stand(cx, 3.65f, cz, w, h - 3.5f, d, c);
        // Roof: a parapet rim and, on some, a plant room or a set-back upper part.
        float top = 0.15f + h;
        stand(cx, top, cz, w + 0.4f, 0.6f, d + 0.4f, Shade(c, 0.8f));
        if (h > 25 && rng_.Chance(0.45f)) {
          float uh = rng_.Range(6.0f, 14.0f);
          stand(cx, top, cz, w * 0.7f, uh, d * 0.7f, Shade(c, 1.04f));
          top += uh;
        }
        if (rng_.Chance(0.6f)) {
          // One draw per statement: the order in which a call's arguments are evaluated differs
          // between compilers, and the city must come out the same whichever built the generator.
          const float depth = rng_.Range(2.0f, 4.0f);
          const float width = rng_.Range(2.0f, 4.0f);
          const float offsetZ = rng_.Range(-d * 0.2f, d * 0.2f);
          const float offsetX = rng_.Range(-w * 0.2f, w * 0.2f);
          stand(cx + offsetX, top, cz + offsetZ, width, 2.5f, depth, {0.55f, 0.55f, 0.56f});
        }
      }
    }
    json obj = Object("Buildings", 0, 0, kLayerBuildings);
    obj["components"] = b.Components(true);
    return obj;
  }

  json Park() {
    BoxList p;
    const float inner = o_.blockSize - 2 * o_.pavementWidth;
    p.Stand(0, 0.15f, 0, inner, 0.1f, inner, kLawn);
    // Paths crossing the lawn.
    p.Stand(0, 0.15f, 0, 3.0f, 0.12f, inner, kPavement);
    p.Stand(0, 0.15f, 0, inner, 0.12f, 3.0f, kPavement);
    for (int t = 0; t < 14; ++t) {
      float x = rng_.Range(-inner * 0.45f, inner * 0.45f), z = rng_.Range(-inner * 0.45f, inner * 0.45f);
      if (std::fabs(x) < 3 || std::fabs(z) < 3) continue;  // not on the paths
      float trunk = rng_.Range(2.0f, 3.5f), crown = rng_.Range(3.0f, 5.0f);
      p.Stand(x, 0.25f, z, 0.4f, trunk, 0.4f, {0.4f, 0.3f, 0.2f});
      p.Stand(x, 0.25f + trunk, z, crown, crown * 0.9f, crown, Shade({0.28f, 0.5f, 0.24f}, rng_.Range(0.85f, 1.15f)));
    }
    json obj = Object("Park", 0, 0, kLayerDefault);
    obj["components"] = p.Components(true);
    return obj;
  }

  json Lamps() {
    BoxList l;
    const float half = o_.blockSize * 0.5f, inset = 0.8f;
    for (int side = 0; side < 4; ++side) {
      for (float t = -half + 8.0f; t <= half - 8.0f; t += 17.0f) {
        float x = side == 0 ? -half + inset : side == 1 ? half - inset : t;
        float z = side == 2 ? -half + inset : side == 3 ? half - inset : t;
        if (side < 2) z = t;
        // The arm reaches out over the road.
        float ox = side == 0 ? -0.6f : side == 1 ? 0.6f : 0, oz = side == 2 ? -0.6f : side == 3 ? 0.6f : 0;
        l.Stand(x, 0.15f, z, 0.16f, 5.5f, 0.16f, kPole);
        l.Add(x + ox * 0.5f, 5.55f, z + oz * 0.5f, std::fabs(ox) + 0.16f, 0.12f, std::fabs(oz) + 0.16f, kPole);
        l.Add(x + ox, 5.42f, z + oz, 0.5f, 0.18f, 0.5f, kLampHead);
      }
    }
    json obj = Object("Lamps", 0, 0, kLayerDefault);
    obj["components"] = l.Components(true);
    return obj;
  }

  // Where the vehicles park: empty markers under "ParkedCars", each named by its entry of the shared
  // "Vehicles" and placed on the road at the kerb, facing the way traffic runs on its side (yaw 0 looks
  // along +z); the level builds a car at each. Mostly coupés, some buses and tankers, each wholly
  // between two crossings. The player's sports car stands at the kerb to the right of the hero's start,
  // facing up the street, which is left clear of parked cars for the length of the drive.
  struct ParkedKind {
    const char* key;
    float length, width;  // of the model, metres
  };
  static constexpr ParkedKind kCoupe{"TrafficSportsCar", 4.5f, 1.9f};
  static constexpr ParkedKind kBus{"TrafficSchoolBus", 10.7f, 2.5f};
  static constexpr ParkedKind kTanker{"TrafficTruckGasTrailer", 12.5f, 2.5f};
  static constexpr ParkedKind kPlayerCar{"SportsCar", 4.5f, 1.9f};
  static constexpr float kKerbGap = 0.25f;      // between a car's side and the kerb
  static constexpr float kCrossingGap = 2.0f;   // between a car's end and the crossing
  static constexpr float kClearAhead = 200.0f;  // the drive up the street from the start

  // The distance from a street's centre line to the middle of a car of that width at the kerb.
  float KerbLine(float width) const { return o_.streetWidth * 0.5f - kKerbGap - width * 0.5f; }

  json ParkedCars() {
    json group = Object("ParkedCars", 0, 0, kLayerDefault);
    json& c = group["children"] = json::array();
    auto park = [&](const ParkedKind& kind, float x, float z, float yaw) {
      json marker = Object(kind.key, x, z, kLayerDefault);
      marker["rotation"] = {0.0, R2(yaw), 0.0};
      c.push_back(marker);
    };
    // A row of `count` cars along street `s` (north-south when `alongZ`) at the kerb on its plus or
    // minus side, the first starting `first` metres along it.
    auto row = [&](const ParkedKind& kind, bool alongZ, int s, bool plusSide, float first, int count) {
      const float gap = 1.5f;
      const float line = StreetCentre(s) + (plusSide ? 1.0f : -1.0f) * KerbLine(kind.width);
      for (int k = 0; k < count; ++k) {
        const float along = first + kind.length * 0.5f + k * (kind.length + gap);
        if (alongZ) {
          park(kind, line, along, plusSide ? 0.0f : 180.0f);
        } else {
          park(kind, along, line, plusSide ? 270.0f : 90.0f);
        }
      }
    };
    const int centre = o_.blocksPerSide / 2;
    const float startZ = BlockCentre(centre - 1) + 12;
    park(kPlayerCar, StreetCentre(centre) + KerbLine(kPlayerCar.width), startZ, 0);
    // In the cross street ahead of the start, in sight on either side of the crossing: a bus and a
    // coupé to the right, another coupé across from them, a tanker to the left.
    const float eastEdge = BlockCentre(centre) - o_.blockSize * 0.5f,
                westEdge = BlockCentre(centre - 1) + o_.blockSize * 0.5f;
    row(kBus, false, centre, true, eastEdge + 3.0f, 1);
    row(kCoupe, false, centre, true, eastEdge + 3.0f + kBus.length + 1.5f, 1);
    row(kCoupe, false, centre, false, eastEdge + 2.5f, 1);
    row(kTanker, false, centre, false, westEdge - kCrossingGap - kTanker.length, 1);
    for (int s = 0; s <= o_.blocksPerSide; ++s) {
      for (int b = 0; b < o_.blocksPerSide; ++b) {
        // One draw per statement, so that the city comes out the same whichever compiler built it.
        if (!rng_.Chance(0.45f)) continue;
        const bool alongZ = rng_.Chance(0.5f);
        const bool plusSide = rng_.Chance(0.5f);
        const float roll = rng_.Range(0, 1);
        const ParkedKind& kind = roll < 0.15f ? kBus : roll < 0.3f ? kTanker : kCoupe;
        const int count = &kind == &kCoupe ? rng_.Int(1, 3) : 1;
        const float length = count * kind.length + (count - 1) * 1.5f;
        const float from = BlockCentre(b) - o_.blockSize * 0.5f + kCrossingGap;
        const float to = BlockCentre(b) + o_.blockSize * 0.5f - kCrossingGap - length;
        const float first = rng_.Range(from, to);
        // The street the hero drives up stays clear from behind the start to the end of the drive, and
        // the cross street ahead has its cars already.
        if (alongZ && s == centre && first + length > startZ - 25.0f && first < startZ + kClearAhead) continue;
        if (!alongZ && s == centre && (b == centre || b == centre - 1)) continue;
        row(kind, alongZ, s, plusSide, first, count);
      }
    }
    return group;
  }

  // ---- Props that shots and blasts break (registered as destructibles by the level) ----
  // Each is one object on the destructibles' layer: a primitive mesh scaled to size, a box collider of
  // the mesh's extent and, as a child, its details drawn by a box set (not a mesh renderer, so the
  // level registers the prop alone). Its name up to "_" names its kind in the content text.

  struct PropShape {
    const char* mesh;  // "Cylinder" (2 high, 1 across) or "Box" (1 each way)
    float sx, sy, sz;  // size in metres
    Rgb color;
    float lift = 0;  // height of the mesh's foot above the pavement
    // The collider in the mesh's unscaled space; a zero size: the mesh's own extent.
    std::array<float, 3> colliderCenter{0, 0, 0};
    std::array<float, 3> colliderSize{0, 0, 0};
  };

  json Prop(const std::string& name, float x, float z, float yaw, const PropShape& shape, const BoxList& details) {
    const bool cylinder = std::string(shape.mesh) == "Cylinder";
    // The mesh's own height: a cylinder is 2 units high, so its scale is half the height.
    const float scaleY = cylinder ? shape.sy * 0.5f : shape.sy;
    json o;
    o["name"] = name;
    o["layer"] = kLayerDestructibles;
    o["position"] = {R2(x), R2(kPavementTop + shape.lift + shape.sy * 0.5f), R2(z)};
    o["rotation"] = {0.0, R2(yaw), 0.0};
    o["scale"] = {R2(shape.sx), R2(scaleY), R2(shape.sz)};
    json renderer;
    renderer["type"] = "MeshRenderer";
    renderer["mesh"] = shape.mesh;
    renderer["color"] = {R2(shape.color.r), R2(shape.color.g), R2(shape.color.b), 1.0};
    json collider;
    collider["type"] = "BoxCollider";
    if (shape.colliderSize[0] > 0) {
      collider["center"] = {R2(shape.colliderCenter[0]), R2(shape.colliderCenter[1]), R2(shape.colliderCenter[2])};
      collider["size"] = {R2(shape.colliderSize[0]), R2(shape.colliderSize[1]), R2(shape.colliderSize[2])};
    } else {
      collider["size"] = {1.0, cylinder ? 2.0 : 1.0, 1.0};
    }
    o["components"] = {renderer, collider};
    if (!details.empty()) {
      json d;
      d["name"] = "Details";
      d["layer"] = kLayerDestructibles;
      d["components"] = details.Components(false);
      o["children"] = json::array({d});
    }
    return o;
  }

  // Details are written in the prop's unscaled space: x, z from -0.5 to 0.5, y from -1 to 1 on a
  // cylinder and from -0.5 to 0.5 on a box.
  json Barrel(const std::string& name, float x, float z, bool explosive) override {
    BoxList d;
    const Rgb body = explosive ? Rgb{0.78f, 0.10f, 0.08f} : Rgb{0.24f, 0.38f, 0.52f};
    const Rgb band = explosive ? Rgb{0.95f, 0.78f, 0.10f} : Rgb{0.60f, 0.62f, 0.64f};
    for (float y : {-0.55f, 0.55f}) d.Add(0, y, 0, 1.04f, 0.08f, 1.04f, band);  // the rolling hoops
    d.Add(0, 1.0f, 0, 0.86f, 0.02f, 0.86f, Shade(body, 0.7f));                  // the lid
    d.Add(0.22f, 1.02f, 0.18f, 0.14f, 0.04f, 0.14f, Shade(band, 0.8f));         // the bung
    if (explosive) {
      // A warning panel on two sides.
      d.Add(0, 0, 0.5f, 0.46f, 0.5f, 0.03f, {0.95f, 0.85f, 0.15f});
      d.Add(0, 0, -0.5f, 0.46f, 0.5f, 0.03f, {0.95f, 0.85f, 0.15f});
      d.Add(0, 0, 0.515f, 0.2f, 0.22f, 0.02f, {0.1f, 0.1f, 0.1f});
      d.Add(0, 0, -0.515f, 0.2f, 0.22f, 0.02f, {0.1f, 0.1f, 0.1f});
    }
    return Prop(name, x, z, props_.Range(0, 360), {"Cylinder", 0.62f, 0.92f, 0.62f, body}, d);
  }

  json Crate(const std::string& name, float x, float z, float size) override {
    BoxList d;
    const Rgb wood{0.62f, 0.45f, 0.26f};
    const Rgb slat = Shade(wood, 0.72f);
    // Edge battens on the four upright edges and round the top and bottom, and a cross brace.
    for (float sx : {-0.47f, 0.47f}) {
      for (float sz : {-0.47f, 0.47f}) d.Add(sx, 0, sz, 0.1f, 1.0f, 0.1f, slat);
    }
    for (float y : {-0.47f, 0.47f}) {
      d.Add(0, y, -0.47f, 1.02f, 0.08f, 0.1f, slat);
      d.Add(0, y, 0.47f, 1.02f, 0.08f, 0.1f, slat);
      d.Add(-0.47f, y, 0, 0.1f, 0.08f, 1.02f, slat);
      d.Add(0.47f, y, 0, 0.1f, 0.08f, 1.02f, slat);
    }
    d.Add(0, 0, 0.505f, 0.9f, 0.1f, 0.02f, slat);
    d.Add(0, 0, -0.505f, 0.9f, 0.1f, 0.02f, slat);
    d.Add(0.505f, 0, 0, 0.02f, 0.1f, 0.9f, slat);
    d.Add(-0.505f, 0, 0, 0.02f, 0.1f, 0.9f, slat);
    return Prop(name, x, z, props_.Range(-12, 12), {"Box", size, size, size, wood}, d);
  }

  json Bench(const std::string& name, float x, float z, float yaw) override {
    // The mesh is the seat slab, raised on its legs; legs and backrest are details, and the collider
    // takes in the whole bench down to the pavement. Sizes are in metres, turned into the slab's space.
    const float length = 1.8f, thick = 0.07f, depth = 0.45f, seat = 0.44f, back = 0.86f;
    BoxList d;
    const Rgb iron{0.18f, 0.19f, 0.2f};
    const Rgb slats{0.55f, 0.38f, 0.22f};
    auto add = [&](float cx, float cy, float cz, float sx, float sy, float sz, Rgb c) {
      d.Add(cx / length, cy / thick, cz / depth, sx / length, sy / thick, sz / depth, c);
    };
    const float centre = seat - thick * 0.5f;  // the slab's middle above the pavement
    for (float lx : {-0.72f, 0.72f}) {
      add(lx, -centre * 0.5f, 0, 0.05f, centre, depth * 0.9f, iron);                      // legs
      add(lx, (back - centre) * 0.5f, -depth * 0.5f, 0.05f, back - centre, 0.05f, iron);  // back posts
    }
    add(0, back - centre - 0.12f, -depth * 0.5f - 0.02f, length, 0.2f, 0.04f, slats);  // backrest
    PropShape shape{"Box", length, thick, depth, {0.6f, 0.42f, 0.24f}};
    shape.lift = seat - thick;
    shape.colliderCenter = {0, (back * 0.5f - centre) / thick, -0.04f / depth};
    shape.colliderSize = {1.0f, back / thick, (depth + 0.08f) / depth};
    return Prop(name, x, z, yaw, shape, d);
  }

  json Bin(const std::string& name, float x, float z) override {
    BoxList d;
    d.Add(0, 1.0f, 0, 1.06f, 0.08f, 1.06f, {0.14f, 0.28f, 0.16f});  // the rim
    d.Add(0, 0.4f, 0.5f, 0.3f, 0.2f, 0.03f, {0.9f, 0.9f, 0.85f});   // a label
    return Prop(name, x, z, props_.Range(0, 360), {"Cylinder", 0.5f, 0.95f, 0.5f, {0.2f, 0.42f, 0.24f}}, d);
  }

  json Hydrant(const std::string& name, float x, float z) override {
    BoxList d;
    const Rgb red{0.82f, 0.14f, 0.1f};
    d.Add(0, 1.05f, 0, 0.8f, 0.2f, 0.8f, Shade(red, 0.85f));   // the cap
    d.Add(0, 0.3f, 0, 1.7f, 0.28f, 0.36f, Shade(red, 0.9f));   // the side outlets
    d.Add(0, 0.3f, 0.5f, 0.4f, 0.3f, 0.4f, Shade(red, 0.9f));  // the front outlet
    d.Add(0, -0.9f, 0, 1.3f, 0.2f, 1.3f, Shade(red, 0.7f));    // the foot
    return Prop(name, x, z, props_.Range(0, 360), {"Cylinder", 0.34f, 0.8f, 0.34f, red}, d);
  }

  // Street furniture along the pavements: benches, bins and hydrants, near the start and up the street
  // the hero faces.
  json Street() {
    json street = Object("Street", 0, 0, kLayerDefault);
    json& c = street["children"] = json::array();
    int n = 0;
    auto id = [&] { return "_" + std::to_string(++n); };
    const float east = kStreetX + o_.streetWidth * 0.5f + 1.7f, west = -east;
    c.push_back(Hydrant("Hydrant" + id(), west + 0.9f, -18.6f));
    c.push_back(Bin("Bin" + id(), east - 0.8f, -17.2f));
    c.push_back(Bench("Bench" + id(), east + 0.4f, -21.0f, 270));
    c.push_back(Bin("Bin" + id(), west + 0.8f, -23.0f));
    // Up the street beyond the crossing.
    for (float z : {12.0f, 22.0f, 34.0f}) {
      c.push_back(Bench("Bench" + id(), west - 0.4f, z, 90));
      c.push_back(Bin("Bin" + id(), east - 0.8f, z + 1.5f));
    }
    c.push_back(Hydrant("Hydrant" + id(), east - 0.9f, 27.0f));
    c.push_back(Hydrant("Hydrant" + id(), west + 0.9f, 40.0f));
    return street;
  }

  // Loose props: a row of explosive barrels on the pavement to the right of the start (a chain to set
  // off), plain barrels and crates across the street, and more crates up the street.
  json Misc() {
    json misc = Object("Misc", 0, 0, kLayerDefault);
    json& c = misc["children"] = json::array();
    int n = 0;
    auto id = [&] { return "_" + std::to_string(++n); };
    const float east = kStreetX + o_.streetWidth * 0.5f + 1.8f, west = -east;
    for (int i = 0; i < 6; ++i) c.push_back(Barrel("ExplosiveBarrel" + id(), east, -14.0f + i * 1.1f, true));
    for (int i = 0; i < 3; ++i) c.push_back(Barrel("Barrel" + id(), west - 0.2f, -9.5f - i * 0.9f, false));
    c.push_back(Crate("CashCrate" + id(), west, -12.8f, 1.0f));
    c.push_back(Crate("HealthCrate" + id(), west + 0.1f, -14.3f, 0.9f));
    c.push_back(Crate("Crate" + id(), west - 0.4f, -15.6f, 1.1f));
    c.push_back(Crate("WeaponCrate" + id(), east + 0.3f, -16.0f, 1.0f));
    // Up the street.
    for (int i = 0; i < 3; ++i) c.push_back(Crate("Crate" + id(), east, 14.0f + i * 1.3f, 1.0f));
    for (int i = 0; i < 5; ++i) c.push_back(Barrel("ExplosiveBarrel" + id(), west, 26.0f + i * 1.1f, true));
    c.push_back(Barrel("Barrel" + id(), east, 30.0f, false));
    c.push_back(Crate("CashCrate" + id(), west - 0.2f, 18.0f, 1.0f));
    return misc;
  }

  // Spots where the hero can plant dynamite, at the foot of walls near the start: each tagged
  // "Dynamite", a trigger box about 2 m each way on the Default layer, and a marked plate with a bundle
  // of sticks drawn by a box set. The level gives each spot its Dynamite component when it starts, so
  // the file holds only engine classes and loads wherever the city is shown.
  json DynamiteSpots() {
    json spots = Object("DynamiteSpots", 0, 0, kLayerDefault);
    json& c = spots["children"] = json::array();
    const float wall = kStreetX + o_.streetWidth * 0.5f + o_.pavementWidth - 0.8f;
    const std::array<std::array<float, 2>, 3> places = {{{-wall, -27.0f}, {wall, -28.5f}, {-wall, 45.0f}}};
    int n = 0;
    for (const auto& [x, z] : places) {
      json spot = Object("Dynamite_" + std::to_string(++n), x, z, kLayerDefault);
      spot["tag"] = "Dynamite";
      spot["position"] = {R2(x), R2(kPavementTop), R2(z)};
      BoxList look;
      look.Add(0, 0.01f, 0, 1.6f, 0.02f, 1.6f, {0.95f, 0.8f, 0.1f});  // the marked plate
      look.Add(0, 0.02f, 0, 1.2f, 0.02f, 1.2f, {0.12f, 0.12f, 0.12f});
      for (int i = 0; i < 3; ++i) look.Add(-0.12f + i * 0.12f, 0.25f, 0, 0.1f, 0.45f, 0.1f, {0.75f, 0.12f, 0.1f});
      json comps = look.Components(false);
      json trigger;
      trigger["type"] = "BoxCollider";
      trigger["isTrigger"] = true;
      trigger["center"] = {0.0, 1.0, 0.0};
      trigger["size"] = {2.0, 2.0, 2.0};
      comps.push_back(trigger);
      spot["components"] = comps;
      c.push_back(spot);
    }
    return spots;
  }

  // A spawn spot named for its entry of the shared "Spawners" at a corner (dx, dz) of the crossing of
  // streets sx (north-south) and sz (east-west), just off the kerb, facing the crossing's centre.
  json CornerSpot(const std::string& entry, int sx, int sz, float dx, float dz) const override {
    const float offKerb = o_.streetWidth * 0.5f - 1.5f;
    json spot = Object(entry, StreetCentre(sx) + dx * offKerb, StreetCentre(sz) + dz * offKerb, kLayerDefault);
    // Yaw 0 looks along +z.
    spot["rotation"] = {0.0, R2(std::atan2(-dx, -dz) * 57.29578f), 0.0};
    return spot;
  }

  // Each mission's own content under "Mission/Mission<n>": its destructibles ("Misc"), its vehicles
  // ("Units", "Traffic"), its spawners' spots ("SpawnPoints") and its start, switched on only while that
  // mission is played. A mission with nothing of its own has no object.
  json Missions() {
    json holder = Object("Mission", 0, 0, kLayerDefault);
    json& missions = holder["children"] = json::array();
    for (int n = 1; n <= kMissionCount; ++n) {
      json m = MissionObject(n);
      if (!m.is_null()) missions.push_back(m);
    }
    return holder;
  }

 public:
  static constexpr int kMissionCount = 10;

  // Mission n's object (null when it has nothing of its own). Its props turn by a sequence of their
  // own, so that what one mission holds never moves another's.
  json MissionObject(int n) {
    using Maker = MissionContent (*)(CitySite&);
    static constexpr Maker kMakers[kMissionCount] = {Mission1, Mission2, Mission3, Mission4, Mission5,
                                                     Mission6, Mission7, Mission8, Mission9, Mission10};
    if (n < 1 || n > kMissionCount) return nullptr;
    // A mission made alone asks for roofs too: the blocks are laid out once first, as the city does.
    if (buildingBoxes_.empty()) {
      for (int bx = 0; bx < o_.blocksPerSide; ++bx) {
        for (int bz = 0; bz < o_.blocksPerSide; ++bz) Block(bx, bz);
      }
    }
    props_ = Rng(o_.seed + 7919 + 104729 * static_cast<uint32_t>(n));
    const MissionContent content = kMakers[n - 1](*this);
    if (content.misc.empty() && content.units.empty() && content.traffic.empty() && content.spawnPoints.empty() &&
        content.others.empty()) {
      return nullptr;
    }
    json m = Object("Mission" + std::to_string(n), 0, 0, kLayerDefault);
    json& children = m["children"] = json::array();
    auto group = [&](const char* name, const std::vector<json>& members) {
      json g = Object(name, 0, 0, kLayerDefault);
      g["children"] = members;
      children.push_back(g);
    };
    group("Misc", content.misc);
    group("Units", content.units);
    if (!content.traffic.empty()) group("Traffic", content.traffic);
    group("SpawnPoints", content.spawnPoints);
    for (const json& other : content.others) children.push_back(other);
    return m;
  }

 private:
  // Where people come from. Enemy posts stand in the corners of street crossings and on the open
  // ground of the two parks; civilians step out onto the pavements at the start of a waypoint route
  // round their block. Each spot is named for its entry of the shared "Spawners": the level gives it
  // its Spawner when it starts. One post, at the far corner of the crossing just north of the hero's
  // start, is within its range of him: its first enemy leaves it some seconds into a run and has the
  // length of a block's end to walk before the fight; every other spot is well out of its range, so a
  // hero who walks off meets his enemies where he goes.
  json SpawnPoints() const {
    json points = Object("SpawnPoints", 0, 0, kLayerDefault);
    json& c = points["children"] = json::array();
    auto add = [&](const std::string& entry, float x, float z, float yaw) {
      json spot = Object(entry, x, z, kLayerDefault);
      spot["rotation"] = {0.0, R2(yaw), 0.0};
      c.push_back(spot);
    };
    // Street corners: a crossing's corner, just off the kerb, facing into the crossing.
    struct Corner {
      int sx, sz;    // the crossing of streets sx (north-south) and sz (east-west)
      float dx, dz;  // which corner
      const char* entry;
    };
    const Corner corners[] = {
        {4, 3, -1, 1, "StreetCornerSuits"}, {2, 3, 1, 1, "StreetCornerSoldiers"},
        {2, 2, 1, -1, "StreetCornerSuits"}, {4, 2, -1, -1, "StreetCornerSoldiers"},
        {3, 4, 1, 1, "StreetCornerSwat"},   {1, 3, 1, -1, "StreetCornerSoldiers"},
        {5, 3, -1, 1, "StreetCornerSwat"},  {3, 1, -1, 1, "StreetCornerSuits"},
    };
    for (const Corner& k : corners) c.push_back(CornerSpot(k.entry, k.sx, k.sz, k.dx, k.dz));
    // The crossing ahead of the start: its north-west corner, on the side away from the lane along the
    // start's right-hand kerb.
    const int centre = o_.blocksPerSide / 2;
    c.push_back(CornerSpot("StartCornerSuits", centre, centre, -1, 1));
    // The parks' open ground.
    add("ParkArmored", BlockCentre(4), BlockCentre(1), 0);
    add("ParkArmored", BlockCentre(1), BlockCentre(4), 180);
    // Pavements: at the first waypoint of each route, facing along it (north, to the second).
    for (size_t r = 0; r < kRouteBlocks.size(); ++r) {
      const auto [bx, bz] = kRouteBlocks[r];
      const RoutePointXZ first = RoutePoint(bx, bz, 0);
      add(r == 0 ? std::string("Pavement") : "Pavement_" + std::to_string(r + 1), first.x, first.z, 0);
    }
    return points;
  }

  // A route round each of a few blocks along the middle of its pavement, corner to corner
  // ("Waypoints/Route_<bx>_<bz>/Waypoint_<k>"), for civilians to walk.
  json Waypoints() const {
    json routes = Object("Waypoints", 0, 0, kLayerDefault);
    json& c = routes["children"] = json::array();
    for (const auto& [bx, bz] : kRouteBlocks) {
      const std::string id = std::to_string(bx) + "_" + std::to_string(bz);
      json route = Object("Route_" + id, 0, 0, kLayerDefault);
      json& points = route["children"] = json::array();
      for (int k = 0; k < 4; ++k) {
        const RoutePointXZ p = RoutePoint(bx, bz, k);
        json point = Object("Waypoint_" + std::to_string(k + 1), p.x, p.z, kLayerDefault);
        point["position"] = {R2(p.x), R2(kPavementTop), R2(p.z)};
        points.push_back(point);
      }
      c.push_back(route);
    }
    return routes;
  }

  struct RoutePointXZ {
    float x, z;
  };
  // Corner k (0..3, clockwise from south-west seen from above) of the ring along the middle of a
  // block's pavement.
  RoutePointXZ RoutePoint(int bx, int bz, int k) const {
    const float r = o_.blockSize * 0.5f - o_.pavementWidth * 0.5f;
    const float sx[] = {-1, -1, 1, 1}, sz[] = {-1, 1, 1, -1};
    return {BlockCentre(bx) + sx[k] * r, BlockCentre(bz) + sz[k] * r};
  }
  // Blocks whose pavements civilians walk: round the centre, none next to the start.
  static constexpr std::array<std::pair<int, int>, 6> kRouteBlocks{{{4, 3}, {1, 2}, {3, 1}, {2, 4}, {4, 4}, {1, 1}}};

  json StartPoint() const {
    // Where the hero starts: in the middle of the street that runs north through the city centre,
    // beside the sports car at the kerb on the right, facing north up the street (the hero turns a quarter
    // to the left when it is placed).
    const int centre = o_.blocksPerSide / 2;
    json obj = Object("TolvarSpawnDefault", StreetCentre(centre), BlockCentre(centre - 1) + 12, kLayerDefault);
    obj["rotation"] = {0.0, 90.0, 0.0};
    return obj;
  }

  static constexpr float kPavementTop = 0.15f;
  static constexpr float kStreetX = 0.0f;  // the street through the centre, where the hero starts

  CityOptions o_;
  Rng rng_;
  Rng props_;  // the props' own sequence, so the rest of the city stays as it was
  float pitch_ = 0;
  float extent_ = 0;
  // The boxes of every building (plinths, storeys, roof slabs, plant rooms), in the city's axes.
  struct BuildingBox {
    float x0, x1, z0, z1, top;
  };
  std::vector<BuildingBox> buildingBoxes_;
};

void Write(std::ostringstream& out, const json& j, int indent) {
  auto flat = [](const json& a) {
    if (!a.is_array()) return false;
    for (auto& e : a) {
      if (e.is_object()) return false;
      if (e.is_array()) {
        for (auto& x : e) {
          if (x.is_object() || x.is_array()) return false;
        }
      }
    }
    return true;
  };
  std::string pad(static_cast<size_t>(indent) * 2, ' ');
  if (j.is_object()) {
    out << "{\n";
    size_t i = 0;
    for (auto& [k, v] : j.items()) {
      out << pad << "  " << json(k).dump() << ": ";
      Write(out, v, indent + 1);
      out << (++i < j.size() ? ",\n" : "\n");
    }
    out << pad << "}";
  } else if (j.is_array() && !flat(j)) {
    out << "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      out << pad << "  ";
      Write(out, j[i], indent + 1);
      out << (i + 1 < j.size() ? ",\n" : "\n");
    }
    out << pad << "]";
  } else {
    out << j.dump();
  }
}

}  // namespace

json GenerateCity(const CityOptions& options) { return CityBuilder(options).Build(); }

json GenerateMission(const CityOptions& options, int mission) { return CityBuilder(options).MissionObject(mission); }

std::string WriteCompact(const json& scene) {
  std::ostringstream out;
  Write(out, scene, 0);
  out << "\n";
  return out.str();
}

}  // namespace city
