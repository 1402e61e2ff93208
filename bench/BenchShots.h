#pragma once
// Shots of mixed kinds kept in flight over the game's city for the benchmarks: 200 in all by kind
// (pistol, rifle, shotgun and enemy bullets, rockets, grenades), each new one from a street at a
// random bearing and a slight pitch, aimed at nothing in particular so that everything flies.
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "combat/projectiles/Grenade.h"
#include "combat/projectiles/Projectile.h"
#include "combat/projectiles/ProjectileManager.h"
#include "platform/base/Math.h"
#include "platform/scene/Engine.h"

namespace benchsupport {

struct ShotKind {
  const char* name;
  int inFlight;  // how many of the 200 fly at any time
};
inline constexpr std::array<ShotKind, 6> kShots = {
    {{"AK47", 50}, {"DesertEagle", 30}, {"EnemyBullet", 40}, {"Remington", 20}, {"RpgRocket", 30}, {"Grenade", 30}}};

class ShotTopUp {
 public:
  explicit ShotTopUp(uint32_t seed = 3) : rng_(seed) {}

  // Shots in flight now: bullets (all four kinds share one template), rockets, grenades.
  static void Count(const eng::Engine& engine, int& bullets, int& rockets, int& grenades) {
    bullets = rockets = grenades = 0;
    for (const tolvar::Projectile* p : engine.FindObjectsOfType<tolvar::Projectile>()) {
      if (p->finished()) continue;
      (p->projectileData.prefab == "RpgRocket" ? rockets : bullets) += 1;
    }
    for (const tolvar::Grenade* g : engine.FindObjectsOfType<tolvar::Grenade>()) grenades += g->finished() ? 0 : 1;
  }
  static int Flying(const eng::Engine& engine) {
    int bullets, rockets, grenades;
    Count(engine, bullets, rockets, grenades);
    return bullets + rockets + grenades;
  }

  // Tops every kind up to its share; the bullets of the four kinds come in their shares.
  void TopUp(const eng::Engine& engine) {
    int bullets, rockets, grenades;
    Count(engine, bullets, rockets, grenades);
    int wantedBullets = 0;
    for (const ShotKind& k : kShots) {
      if (IsBullet(k)) wantedBullets += k.inFlight;
    }
    for (const ShotKind& k : kShots) {
      if (IsBullet(k)) continue;
      for (int n = std::string(k.name) == "Grenade" ? grenades : rockets; n < k.inFlight; ++n) Shoot(k.name);
    }
    std::uniform_int_distribution<int> pick(0, wantedBullets - 1);
    for (; bullets < wantedBullets; ++bullets) {
      int at = pick(rng_);
      for (const ShotKind& k : kShots) {
        if (!IsBullet(k)) continue;
        if (at < k.inFlight) {
          Shoot(k.name);
          break;
        }
        at -= k.inFlight;
      }
    }
  }

 private:
  static bool IsBullet(const ShotKind& k) {
    return std::string(k.name) != "RpgRocket" && std::string(k.name) != "Grenade";
  }

  // A shot from a street of the city, at a random bearing and a slight pitch.
  void Shoot(const char* kind) {
    std::uniform_int_distribution<int> street(-3, 3);
    std::uniform_real_distribution<float> along(-190, 190), bearing(0, 360), pitch(-0.05f, 0.15f), height(1.2f, 3);
    const bool northSouth = rng_() & 1;
    const float line = static_cast<float>(street(rng_)) * 64.0f;
    const eng::Vector3 from =
        northSouth ? eng::Vector3(line, height(rng_), along(rng_)) : eng::Vector3(along(rng_), height(rng_), line);
    const float a = bearing(rng_) * eng::kDeg2Rad;
    const eng::Vector3 direction = eng::Vector3(std::sin(a), pitch(rng_), std::cos(a)).Normalized();
    tolvar::HitData aim;
    aim.position = from + direction * 30.0f;
    tolvar::ProjectileManager::AddProjectile(kind, from, direction, aim);
  }

  std::mt19937 rng_;
};

}  // namespace benchsupport
