/*
 * Turns a level's static boxes into solid geometry and blockers for a navigation mesh build.
 * Gather finds the box set class by name, walks the object tree from the roots to copy the sets
 * out, then hands them one by one to AddBoxSet. There the layer and the box's shape decide whether
 * it blocks, carries a walkable top or is merely solid. Boxes in line with the world axes go in as
 * plain boxes, turned ones as triangles.
 */
#include "platform/navigation/LevelGeometry.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace eng {
namespace {

constexpr const char* kBoxSetClass = "StaticBoxSet";

// The range test comes first because shifting a 32-bit value by a negative count or by 32 and more
// is undefined.
bool OnLayer(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }

// A box in world space: its centre and its three half axes (rotation and scale applied).
struct WorldBox {
  Vector3 center;
  Vector3 axis[3];
};

// The box's own rotation turns the half axes before the object's matrix does; it leaves the centre
// alone. With an identity matrix and no rotation, size (4, 2, 6) gives half axes (2, 0, 0), (0, 1,
// 0) and (0, 0, 3).
WorldBox ToWorld(const Matrix4x4& m, Vector3 center, Vector3 size, Vector3 euler) {
  const Quaternion r = Quaternion::Euler(euler);
  WorldBox b;
  b.center = m.MultiplyPoint3x4(center);
  b.axis[0] = m.MultiplyVector(r * Vector3{size.x * 0.5f, 0, 0});
  b.axis[1] = m.MultiplyVector(r * Vector3{0, size.y * 0.5f, 0});
  b.axis[2] = m.MultiplyVector(r * Vector3{0, 0, size.z * 0.5f});
  return b;
}

// Quarter turns pass too, since each half axis then still lies along a single world axis. The
// tolerance scales with the axis length, and an axis of nearly no length is skipped because it has
// no useful direction.
bool AxisAligned(const WorldBox& b) {
  constexpr float kEps = 1e-4f;
  for (const Vector3& a : b.axis) {
    const float len = a.Magnitude();
    if (len < kEps) continue;
    const int nonZero = (std::fabs(a.x) > kEps * len) + (std::fabs(a.y) > kEps * len) + (std::fabs(a.z) > kEps * len);
    if (nonZero > 1) return false;
  }
  return true;
}

Bounds WorldBounds(const WorldBox& b) {
  // Half axes of length 1 turned 45 degrees about Y reach 0.707 + 0.707 = 1.414 along X.
  const Vector3 e{std::fabs(b.axis[0].x) + std::fabs(b.axis[1].x) + std::fabs(b.axis[2].x),
                  std::fabs(b.axis[0].y) + std::fabs(b.axis[1].y) + std::fabs(b.axis[2].y),
                  std::fabs(b.axis[0].z) + std::fabs(b.axis[1].z) + std::fabs(b.axis[2].z)};
  return {b.center, e};
}

// The six faces of a turned box, winding fixed so each faces outwards; only an upward face may be
// walkable.
void AddTurnedBox(NavGeometry& g, const WorldBox& b, bool walkableTop) {
  // Bits 0, 1 and 2 of the index pick the sign along axes 0, 1 and 2: corner 5 is +axis 0, -axis
  // 1, +axis 2.
  auto corner = [&](int i) {
    return b.center + b.axis[0] * ((i & 1) ? 1.0f : -1.0f) + b.axis[1] * ((i & 2) ? 1.0f : -1.0f) +
           b.axis[2] * ((i & 4) ? 1.0f : -1.0f);
  };
  // Neighbouring corners in a row differ in one bit, so the row runs round the face's edge and a-c
  // is a diagonal.
  static const int faces[6][4] = {{0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : faces) {
    Vector3 a = corner(f[0]), p = corner(f[1]), c = corner(f[2]), d = corner(f[3]);
    const Vector3 out = (a + p + c + d) * 0.25f - b.center;
    // Swapping p and d reverses the winding but keeps the a-c diagonal that both triangles share.
    if (Vector3::Dot(Vector3::Cross(p - a, c - a), out) < 0.0f) std::swap(p, d);
    // Must follow the swap, so that the normal points outwards. 0.7 lets a face tilt by about 45
    // degrees.
    const bool walkable = walkableTop && Vector3::Cross(p - a, c - a).Normalized().y > 0.7f;
    g.AddTriangle(a, p, c, walkable);
    g.AddTriangle(a, c, d, walkable);
  }
}

// A blocker that follows the box when it only turns about Y; otherwise its upright bounds.
NavBlocker BlockerOf(const WorldBox& b) {
  const Vector3 up = b.axis[1].Normalized();
  // Allows a tilt of about 0.8 degrees. The absolute value lets an upside-down box through as
  // well.
  if (std::fabs(up.y) > 0.9999f) {
    const Vector3 x = b.axis[0];
    // Left-handed, Y up: a positive yaw turns +X towards -Z.
    const float yaw = std::atan2(-x.z, x.x) * kRad2Deg;
    return {b.center, {b.axis[0].Magnitude(), b.axis[1].Magnitude(), b.axis[2].Magnitude()}, yaw};
  }
  const Bounds bounds = WorldBounds(b);
  return {bounds.center, bounds.extents, 0.0f};
}

// A Vector3 list field by name; empty when the class lacks it or holds another kind there.
std::vector<Vector3> BoxList(const ClassInfo& info, Component& c, const char* field) {
  if (!info.FindField(field)) return {};
  FieldValue value = info.Get(c, field);
  if (auto* list = std::get_if<std::vector<Vector3>>(&value)) return std::move(*list);
  return {};
}

void Collect(const GameObject& go, const ClassInfo& boxSetClass, std::vector<LevelBoxSet>& out) {
  if (!go.activeInHierarchy()) return;
  for (const auto& owned : go.components()) {
    Component& c = *owned;
    if (c.destroyed() || !c.enabled() || !c.classInfo().IsA(boxSetClass)) continue;
    LevelBoxSet set;
    set.layer = go.layer();
    set.localToWorld = go.transform().localToWorldMatrix();
    const ClassInfo& info = c.classInfo();
    set.centers = BoxList(info, c, "centers");
    set.sizes = BoxList(info, c, "sizes");
    set.rotations = BoxList(info, c, "rotations");
    // An empty rotation list is no mismatch; it means unrotated boxes. A mismatched set is still
    // kept, and AddBoxSet trims it.
    if (set.centers.size() != set.sizes.size() ||
        (!set.rotations.empty() && set.rotations.size() != set.centers.size())) {
      Log::Warning("[LevelGeometry] StaticBoxSet on '" + go.name() + "': " + std::to_string(set.centers.size()) +
                   " centers, " + std::to_string(set.sizes.size()) + " sizes, " + std::to_string(set.rotations.size()) +
                   " rotations; using the boxes all lists give");
    }
    out.push_back(std::move(set));
  }
  for (const Transform* child : go.transform().children()) Collect(child->gameObject(), boxSetClass, out);
}

}  // namespace

LevelGeometrySettings LevelGeometrySettings::FromLayerTable() {
  LevelGeometrySettings s;
  s.walkableLayers = Layers::GetMask({"Default"});
  s.blockerLayers = Layers::GetMask({"Buildings"});
  return s;
}

void LevelGeometry::AddBoxSet(NavGeometry& geometry, const LevelBoxSet& set, const LevelGeometrySettings& settings,
                              LevelGeometryStats* stats) {
  LevelGeometryStats local;
  // The local copy lets the counting below run without null checks. Counts add to what the
  // caller's stats already hold.
  LevelGeometryStats& st = stats ? *stats : local;
  ++st.boxSets;
  size_t count = std::min(set.centers.size(), set.sizes.size());
  // 5 centres, 4 sizes and 3 rotations give 3 boxes.
  if (!set.rotations.empty()) count = std::min(count, set.rotations.size());
  const bool walkLayer = OnLayer(settings.walkableLayers, set.layer);
  const bool blockLayer = OnLayer(settings.blockerLayers, set.layer);
  if (!walkLayer && !blockLayer) {
    st.ignoredBoxes += static_cast<int>(count);
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    const Vector3 euler = set.rotations.empty() ? Vector3{} : set.rotations[i];
    const WorldBox box = ToWorld(set.localToWorld, set.centers[i], set.sizes[i], euler);
    bool walkableTop = false;
    // Blocking wins when a layer is in both masks. The box still goes in as solid geometry below,
    // without a walkable top.
    if (blockLayer) {
      geometry.AddBlocker(BlockerOf(box));
      ++st.blockers;
    } else {
      const Bounds b = WorldBounds(box);
      const float height = b.extents.y * 2.0f;
      const float width = std::min(box.axis[0].Magnitude(), box.axis[2].Magnitude()) * 2.0f;
      // With the default limits, a box 1.5 high and 1.8 wide fails both tests, while a kerb 0.2
      // high passes the first. Width comes from the box's own axes, so turning it about Y does not
      // make it count as wider.
      walkableTop = height <= settings.slabHeight || width >= settings.minTopWidth;
      ++(walkableTop ? st.walkableBoxes : st.solidBoxes);
    }
    if (AxisAligned(box)) {
      geometry.AddBox(WorldBounds(box), walkableTop);
    } else {
      AddTurnedBox(geometry, box, walkableTop);
    }
  }
}

NavGeometry LevelGeometry::Gather(const Engine& engine, const LevelGeometrySettings& settings,
                                  LevelGeometryStats* stats) {
  NavGeometry geometry;
  const ClassInfo* boxSetClass = TypeRegistry::Get().Find(kBoxSetClass);
  if (!boxSetClass) {
    Log::Warning("[LevelGeometry] no StaticBoxSet class registered; the level has no static colliders to walk on");
    return geometry;
  }
  std::vector<LevelBoxSet> sets;
  for (const GameObject* root : engine.RootObjects()) Collect(*root, *boxSetClass, sets);
  for (const LevelBoxSet& set : sets) AddBoxSet(geometry, set, settings, stats);
  return geometry;
}

}  // namespace eng
