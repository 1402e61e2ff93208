/*
 * Simulates particles and trail points on the CPU and turns them into camera-facing triangles for
 * a DrawList. Simulate ages and moves particles, drops the dead and then calls Emit for new ones;
 * Gather builds one quad per particle for the current view. A trail keeps timed points that
 * LateUpdate maintains, and its own Gather joins them into a ribbon. Both skip drawing when out of
 * view and replace the default material with a transparent one.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace eng {

// ---- ParticleSystem -------------------------------------------------------------------------------

float ParticleSystem::Random01() {
  // A private stream: particles must not shift the game's seeded random sequence.
  rng_ = rng_ * 1664525u + 1013904223u;
  // Divides the upper 24 bits by 2^24, giving a value from 0 up to but not including 1.
  return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::Start() {
  // The lowest bit is forced on because Emit takes a zero rng_ to mean not yet seeded.
  rng_ = static_cast<uint32_t>(instanceId() * 2654435761u) | 1u;
  if (playOnAwake_ && !playing_) Play();
}

void ParticleSystem::OnCloned(const Component& original) {
  Renderer::OnCloned(original);
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Play() {
  // Play on a running system keeps its clock; only a stopped one starts again from zero.
  if (!playing_) {
    playTime_ = 0;
    emitCarry_ = 0;
  }
  playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

bool ParticleSystem::IsAlive() const {
  if (!particles_.empty()) return true;
  return playing_ && emissionEnabled_ && emissionRate_ > 0 && (looping_ || playTime_ < duration_);
}

void ParticleSystem::Emit(int count) {
  if (rng_ == 0) rng_ = static_cast<uint32_t>(instanceId() * 2654435761u) | 1u;
  const Transform& t = transform();
  Vector3 origin = t.position();
  Quaternion rot = t.rotation();
  float rate = 1.0f;
  if (auto* rs = engine().GetSystem<RenderSystem>()) rate = rs->quality().current().particleRate;
  // The quality level scales the limit too: 1000 particles at rate 0.5 leave room for 500.
  // Whatever count asks beyond the limit is dropped.
  int limit = std::max(1, static_cast<int>(std::lround(maxParticles_ * rate)));
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < limit; ++i) {
    // A direction inside the cone around forward.
    float angle = shapeAngle_ * kDeg2Rad * std::sqrt(Random01());
    // The square root above evens out the spread over the cone: a quarter of the directions fall
    // within half the angle, where a plain random number would put half of them.
    float around = 2.0f * kPi * Random01();
    Vector3 local(std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle));
    Vector3 dir = rot * local;
    Particle p;
    p.position = origin;
    // Reuses the angle around, so a particle starting off centre also leans outward on that side.
    if (shapeRadius_ > 0) {
      float r = shapeRadius_ * std::sqrt(Random01());
      p.position += rot * Vector3(std::cos(around) * r, std::sin(around) * r, 0);
    }
    p.velocity = dir * startSpeed_;
    // The floor keeps Gather from dividing age by a zero lifetime.
    p.lifetime = std::max(0.001f, startLifetime_);
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  const Time& t = engine().time();
  Simulate(useUnscaledTime_ ? t.unscaledDeltaTime() : t.deltaTime());
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  Vector3 gravity(0, -9.81f * gravityModifier_, 0);
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  float before = playTime_;
  playTime_ += dt;
  // Catches a loop switched off after duration_ had already passed; otherwise the last line of
  // this method ends playing.
  if (!looping_ && before >= duration_) {
    playing_ = false;  // done emitting; the system stays alive until its last particle dies
    return;
  }
  if (emissionEnabled_ && emissionRate_ > 0) {
    // Counts only the part of the step inside the duration: with 5 seconds, a step from 4.9 to 5.2
    // emits for 0.1.
    float active = looping_ ? dt : std::max(0.0f, std::min(playTime_, duration_) - before);
    float rate = emissionRate_;
    if (auto* rs = engine().GetSystem<RenderSystem>()) rate *= rs->quality().current().particleRate;
    // Fractions carry over: at 10 per second, steps of 0.016 add 0.16 each, so the first particle
    // comes on the seventh step and 0.12 remains.
    emitCarry_ += active * rate;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    if (n > 0) Emit(n);
  }
  if (!looping_ && playTime_ >= duration_) playing_ = false;
}

void ParticleSystem::Gather(DrawList& list) {
  if (particles_.empty()) return;
  int layer = gameObject().layer();
  if (!list.LayerVisible(layer)) return;
  const CameraView& v = list.view();
  Vector3 mid;
  for (auto& p : particles_) mid += p.position;
  mid = mid / static_cast<float>(particles_.size());
  // The radius is an estimate of size plus distance flown: the defaults give 1 + 5 × 2 = 11 around
  // the mean position.
  if (!list.Visible(layer, mid, std::max(startSize_, endSize_) + startSpeed_ * startLifetime_)) {
    ++list.culled;
    return;
  }
  auto mat = sharedMaterial();
  if (mat == Material::Default()) {
    // Particles without a material glow softly rather than showing grey squares.
    static auto soft = [] {
      auto m = std::make_shared<Material>();
      m->name = "Particle";
      m->blend = BlendMode::Transparent;
      return m;
    }();
    mat = soft;
  }
  DynamicDraw& d = list.Dynamic(mat, (mid - v.position).Magnitude());
  d.softDisc = true;
  d.vertices.reserve(particles_.size() * 4);
  d.indices.reserve(particles_.size() * 6);
  Color tint = mat->color * color_;
  for (auto& p : particles_) {
    float life = mathf::Clamp01(p.age / p.lifetime);
    float half = mathf::LerpUnclamped(startSize_, endSize_, life) * 0.5f;
    Color c = Color::Lerp(startColor_, endColor_, life) * tint;
    Vector3 r = v.right * half, u = v.up * half;
    uint32_t base = static_cast<uint32_t>(d.vertices.size());
    d.vertices.push_back({p.position - r + u, {0, 1}, c});
    d.vertices.push_back({p.position + r + u, {1, 1}, c});
    d.vertices.push_back({p.position + r - u, {1, 0}, c});
    d.vertices.push_back({p.position - r - u, {0, 0}, c});
    d.indices.insert(d.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  MarkVisible();
  list.particles += static_cast<int>(particles_.size());
}

// ---- TrailRenderer --------------------------------------------------------------------------------

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  // Old points would stretch a ribbon from where the object was disabled to where it comes back.
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  now_ = engine().time().time();
  // Runs before the emitting test, so a trail that stopped emitting still shortens and vanishes.
  std::erase_if(points_, [&](const Point& p) { return now_ - p.time > time_; });
  if (!emitting_) return;
  Vector3 pos = transform().position();
  if (points_.empty() || Vector3::Distance(points_.back().position, pos) >= minVertexDistance_) {
    points_.push_back({pos, now_});
  } else {
    points_.back().time = now_;  // the head follows the object between recorded points
    points_.back().position = pos;
  }
}

void TrailRenderer::Gather(DrawList& list) {
  if (points_.size() < 2) return;
  int layer = gameObject().layer();
  Bounds b{points_[0].position, {}};
  for (auto& p : points_) b.Encapsulate(p.position);
  if (!list.Visible(layer, b.center, b.extents.Magnitude() + startWidth_)) {
    ++list.culled;
    return;
  }
  const CameraView& v = list.view();
  auto mat = sharedMaterial();
  if (mat == Material::Default()) {
    static auto trail = [] {
      auto m = std::make_shared<Material>();
      m->name = "Trail";
      m->blend = BlendMode::Transparent;
      return m;
    }();
    mat = trail;
  }
  DynamicDraw& d = list.Dynamic(mat, (b.center - v.position).Magnitude());
  Color tint = mat->color * color_;
  size_t n = points_.size();
  for (size_t i = 0; i < n; ++i) {
    // Age 0 at the head (newest point), 1 at the tail.
    float age = time_ > 0 ? mathf::Clamp01(static_cast<float>((now_ - points_[i].time) / time_)) : 0.0f;
    // The newest point has no successor and uses the segment before it, which exists because fewer
    // than two points return early.
    Vector3 along =
        i + 1 < n ? points_[i + 1].position - points_[i].position : points_[i].position - points_[i - 1].position;
    // Perpendicular to both the path and the line of sight, so the ribbon's width faces the
    // camera.
    Vector3 side = Vector3::Cross(along, points_[i].position - v.position).Normalized();
    float half = mathf::LerpUnclamped(startWidth_, endWidth_, age) * 0.5f;
    Color c = Color::Lerp(startColor_, endColor_, age) * tint;
    float u = static_cast<float>(i) / static_cast<float>(n - 1);
    d.vertices.push_back({points_[i].position + side * half, {u, 1}, c});
    d.vertices.push_back({points_[i].position - side * half, {u, 0}, c});
    if (i + 1 < n) {
      // Each point owns two vertices, so point 1 starts at 2 and adds 2, 4, 3 and 3, 4, 5.
      uint32_t a = static_cast<uint32_t>(i * 2);
      d.indices.insert(d.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
  }
  MarkVisible();
}

}  // namespace eng
