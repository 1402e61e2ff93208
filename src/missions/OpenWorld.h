#pragma once
// The open world (free roam in the city) as the level starts it until the mission manager exists: the
// managers that exist are initialised in the order of a mission's set-up, the city's parked cars are
// built where its markers stand, the hero is built at the city's start point, given every weapon kind so that all can
// be tried, and handed the controls and the camera. When the hero dies the failure is logged for the mission manager to
// come, and a new hero is built at the start point 3 seconds later.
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

  // The level's set-up of mission n: the open world, whatever n is.
  static void SetupMission(int mission);
  // Builds the hero at the level's start object the way the character manager builds "Tolvar" for the
  // user: data from Shared "Characters" → "Tolvar", the template "Tolvar/" + prefab + "_Prefab", the
  // Tolvar component initialised with a spawn record of the start object, under "Characters". Then
  // every weapon kind, the camera on the hero and the controls on. nullptr (logged) when the data or
  // the template is missing.
  static Tolvar* BuildUser();
  // The hero died: the failure is logged once, and the hero is built again after kRebuildDelay.
  static void HeroDied();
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
  static void InitializeManagers();
  // The level-wide content: the props under "Street" and "Misc" become destructibles, and the objects
  // tagged "Dynamite" dynamite spots.
  static void BuildLevelContent();

  eng::Handle<eng::GameObject> hero_;       // the object of the hero built last
  inline static bool failureTold_ = false;  // the mission manager's missing failure, said once a level
};

// Registers the component and installs the open world as the level's mission set-up and as the
// handler of the hero's death.
void InstallOpenWorld(eng::TypeRegistry& registry);

}  // namespace tolvar
