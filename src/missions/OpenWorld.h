#pragma once
// The open world (free roam in the city) is mission 25 of the mission manager, set up like any mission.
// Over what every mission builds, the open world brings the city's own life: the hero is given every
// weapon kind so that all can be tried, pick-ups to try are laid out before him, the city's parked cars
// are built where its markers stand, its spawn points, routes and dynamite spots are made live. His
// death fails nothing: a new hero is built at the start point 3 seconds later.
//
// The level's start object is "TolvarSpawn" when the level has one, else "TolvarSpawnDefault".
#include <array>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace tolvar {

class Tolvar;

class OpenWorld : public eng::Component {
 public:
  static constexpr float kRebuildDelay = 3.0f;  // seconds of game time after the hero's death
  // Laid out in front of the start point for trying them: kind, metres ahead along the hero's first
  // view, metres to his right. Walking straight on collects the row one by one (each lies half a
  // metre to one side, so that from behind they do not hide each other); the magnet at its end
  // draws in the valuables left and right beyond it.
  struct TryOutPickUp {
    std::string_view kind;
    float ahead;
    float right;
  };
  static constexpr std::array<TryOutPickUp, 12> kTryOutPickUps = {{{"CashSmall", 4, -0.5},
                                                                   {"HealthBig", 6, 0.5},
                                                                   {"TimeFreeze", 8, -0.5},
                                                                   {"Pigeon", 10, 0.5},
                                                                   {"CashForKills", 12, -0.5},
                                                                   {"RapidFire", 14, 0.5},
                                                                   {"Gold", 16, -0.5},
                                                                   {"Magnet", 18, 0.5},
                                                                   {"CashBig", 23, -3},
                                                                   {"Diamond", 23, 3},
                                                                   {"CashMedium", 26, -3},
                                                                   {"Silver", 26, 3}}};

  // What the open world adds once the mission manager has set mission 25 up.
  static void BuildOpenWorld();
  // The hero the mission manager built is given every weapon kind, the pistol drawn. nullptr when
  // there is no hero.
  static Tolvar* ArmUser();
  // The hero died: free roam goes on, and the hero is built again after kRebuildDelay.
  static void HeroDied();
  // The mission being played is the open world.
  static bool Running();
  // Every marker under the group (the city's "ParkedCars") becomes a parked vehicle of the "Vehicles"
  // entry its name gives, where it stands and facing its way, with nobody at the wheel. Nothing while
  // vehicles are switched off. Returns how many were built; a marker naming no vehicle is logged.
  static int BuildParkedCars(eng::GameObject* group);
  // Lays out the pick-ups of kTryOutPickUps near the level's start object "TolvarSpawnDefault".
  static void PlaceTryOutPickUps();

  // The running open world of the level, or none.
  inline static eng::Handle<OpenWorld> current;

 protected:
  void OnDestroy() override;

 private:
  eng::Routine RebuildHero();
  // The city's own content: the objects tagged "Dynamite" become dynamite spots, the parked cars, the
  // spawn points and the civilians' routes.
  static void BuildLevelContent();

  eng::Handle<eng::GameObject> hero_;  // the object of the hero built last
};

// Registers the component and has the open world built whenever the mission manager sets it up.
void InstallOpenWorld(eng::TypeRegistry& registry);

}  // namespace tolvar
