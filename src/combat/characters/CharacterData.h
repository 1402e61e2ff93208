#pragma once
// The tuning and running state of one walking figure, and the behaviour radii of a computer-driven
// one. Both are filled by field name from the game's content; the constructors' values are the
// defaults a missing key leaves in place.
#include <string>
#include <vector>

namespace tolvar {

struct CharacterData {
  bool AI = false;              // computer-driven
  std::string AIData = "None";  // entry of the shared "CharactersAIData" section
  bool playerDead = false;
  std::string prefab;     // the figure's visual template
  std::string weapon;     // starting weapon
  std::string explosive;  // starting explosive
  std::string power;      // starting power
  float health = 100;
  float healthBarMultiplier = 0.01f;  // health to HUD bar fill
  float maxHealth = 100;
  float healthAsPercentage = 1;
  float bulletTimeAsPercentage = 1;
  bool godMode = false;
  bool autoAim = false;
  float speed = 13;                   // forward, backward and sideways top speed
  float jumpHeight = 10;              // jump base height
  int score = 0;                      // worth of a kill
  std::vector<std::string> spawners;  // started where the figure dies
  std::vector<std::string> pickUps;   // dropped where the figure dies
};

struct CharacterEnemyData {
  float homeRadius = 50;
  float attackRadius = 10;
  float sourceAttackRadius = 10;
};

}  // namespace tolvar
