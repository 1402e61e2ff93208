#pragma once
// An ordinary armed enemy. It appears at its spawner, walks to its post (the spawn record's spot),
// and is driven from then on by its CharacterEnemyInput: while that holds fire it aims from its spine
// at what the behaviour points at and fires its gun. A hit plays one of four reactions; the killing
// hit plays one of four deaths, or, when the shot still carries a full push, turns the figure into a
// body thrown by it. The body goes 1.5 s later, releases the figure's spawners and pick-ups and
// reports the kill.
#include <memory>
#include <string>
#include "actors/NpcBody.h"

#include "combat/characters/Character.h"
#include "combat/weapons/Weapon.h"
#include "core/utilities/Seam.h"

namespace tolvar {

class Enemy : public Character {
 public:
  static constexpr float kBodyLifetime = kNpcBodyLifetime;
  static constexpr float kAimRange = 500;
  // How far past the hero the first part of the aim ray reaches.
  static constexpr float kAimPastTarget = 3;

  // SpawnerManager.AddSpawners(position, spawners) and MissionManager.ProcessTarget(type, score).
  inline static Seam<void(eng::Vector3 position, const std::vector<std::string>& spawners)> addSpawners{
      "Enemy.addSpawners"};
  inline static Seam<void(const std::string& type, int score)> processTarget{"Enemy.processTarget"};

  // The weapon kind in hand and the one the weapon was built for: a difference re-arms.
  std::string currentWeapon;
  std::string previousWeapon;
  std::unique_ptr<Weapon> weapon;
  eng::Vector3 targetLocation;  // the post
  eng::Handle<eng::GameObject> spine;

  void InitializeSpecific() override;
  DamageResult Damage(const ProjectileData& shot, const HitData& hit) override;
  // The death of that hit; runs once.
  void Kill(const ProjectileData& shot, const HitData& hit);
  // The cries the clips name ("EnemyHit_4": one of four), from "Characters/Enemies/".
  void PlaySFX(const std::string& soundEffect) override;
  static constexpr int kDeathCries = 4;  // "Characters/Enemies/EnemyDeath1" .. 4
  // What the last aim ray found.
  const HitData& aimHit() const { return hitData_; }

 protected:
  void Update() override;

 private:
  void BuildWeapon();
  void Aim();

  bool killed_ = false;
};

}  // namespace tolvar
