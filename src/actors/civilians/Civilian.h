#pragma once
// A person of the city. No input drives it: its WanderingAI walks it round a route with the navigation
// agent while the motor stays off. A hit makes it flinch (the animator's "Hit" trigger and one of four
// hit reactions) and scream; the killing hit drops it with one of three deaths, or, when the shot still
// carries a full push, throws it as one body that keeps its animator. The body goes 1.5 s later,
// releases the figure's spawners and pick-ups and reports the kill, as an enemy's does.
#include <string>
#include "actors/NpcBody.h"

#include "combat/characters/Character.h"

namespace tolvar {

class Civilian : public Character {
 public:
  static constexpr float kBodyLifetime = kNpcBodyLifetime;
  static constexpr int kScreams = 4;  // "Characters/Civilians/CivilianScream1" .. 4
  // The pace the animator's "Vertical" 1 stands for: a stroll at half of it walks, faster runs.
  static constexpr float kRunPace = 3;

  // Sets the capsule, turns the motor off and puts the figure on the enemies' layer. A template
  // without a navigation agent or a WanderingAI gets them, the agent walking at the data's speed.
  void InitializeSpecific() override;
  DamageResult Damage(const ProjectileData& shot, const HitData& hit) override;
  // The death of that hit; runs once.
  void Kill(const ProjectileData& shot, const HitData& hit);

 protected:
  // The animator's "Vertical" follows the agent's pace, "Horizontal" stays 0.
  void Update() override;

 private:
  void Scream();
  bool killed_ = false;
};

}  // namespace tolvar
