#pragma once
// Camera-facing particles: emitted from the object's position in a cone around its forward axis at
// `emissionRate` per second while playing, living `startLifetime` seconds, sized and coloured from
// start to end over their life, pulled down by gravity, simulated in world space by scaled time.
// TrailRenderer draws a ribbon through the object's recent positions.
#include <cstdint>
#include <vector>

#include "platform/render/Renderer.h"

namespace eng {

class ParticleSystem : public Renderer {
 public:
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
  };

  void Play();
  // Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emissionEnabled_; }
  // Playing with more to emit, or particles still alive.
  bool IsAlive() const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  bool emissionEnabled() const { return emissionEnabled_; }
  void SetEmissionEnabled(bool on) { emissionEnabled_ = on; }
  bool loop() const { return looping_; }
  void SetLoop(bool on) { looping_ = on; }
  float emissionRate() const { return emissionRate_; }
  void SetEmissionRate(float perSecond) { emissionRate_ = perSecond; }

  // Advances the simulation by `seconds` (the component's own update calls this).
  void Simulate(float seconds);
  void Gather(DrawList& list) override;

 protected:
  void Start() override;
  void Update() override;
  void OnCloned(const Component& original) override;

 private:
  friend void RegisterRenderTypes(::eng::TypeRegistry&);
  float Random01();

  bool looping_ = true;
  bool playOnAwake_ = true;
  float duration_ = 5;
  bool emissionEnabled_ = true;
  float emissionRate_ = 10;
  int maxParticles_ = 1000;
  float startLifetime_ = 2;
  float startSpeed_ = 5;
  float startSize_ = 1;
  float endSize_ = 1;
  Color startColor_ = Color::White();
  Color endColor_ = Color(1, 1, 1, 0);
  float gravityModifier_ = 0;
  float shapeAngle_ = 25;  // degrees, cone around forward
  float shapeRadius_ = 0;  // start points within this distance of the centre
  bool useUnscaledTime_ = false;

  std::vector<Particle> particles_;
  bool playing_ = false;
  float playTime_ = 0;
  float emitCarry_ = 0;
  uint32_t rng_ = 0;
};

class TrailRenderer : public Renderer {
 public:
  void Clear() { points_.clear(); }
  int positionCount() const { return static_cast<int>(points_.size()); }
  bool emitting() const { return emitting_; }
  void SetEmitting(bool on) { emitting_ = on; }
  void Gather(DrawList& list) override;

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  friend void RegisterRenderTypes(::eng::TypeRegistry&);
  struct Point {
    Vector3 position;
    double time;
  };
  float time_ = 1;
  float startWidth_ = 0.5f;
  float endWidth_ = 0;
  Color startColor_ = Color::White();
  Color endColor_ = Color(1, 1, 1, 0);
  float minVertexDistance_ = 0.1f;
  bool emitting_ = true;
  std::vector<Point> points_;
  double now_ = 0;
};

}  // namespace eng
