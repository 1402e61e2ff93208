#pragma once
// An invisible point that releases what its data names while the player is within its range: the
// timer runs only while he is near, each spawn that counts uses up one of its amount, and it removes
// itself once the amount is spent. Scene spawners wait for the mission input to switch them on;
// spawners made where something died are live at once.
#include <string>

#include "actors/spawners/SpawnerData.h"
#include "platform/scene/Component.h"

namespace tolvar {

class Spawner : public eng::Component {
 public:
  bool spawnerActive = false;
  std::string spawner = "None";  // the entry name, set in the scene
  SpawnerData spawnerData;
  float targetDistance = 0;  // the player's distance in the last frame it was looked up
  bool dynamic = false;      // made at run time
  bool dataRead = false;     // spawnerData was filled from an entry

  // Takes it off the manager's list and destroys its object (at the end of the frame). Once only.
  void Destroy();
  // One frame of the countdown with the given frame time; what Update does.
  void Tick(float deltaTime);

 protected:
  void Start() override;
  void Update() override;

 private:
  bool destroyed_ = false;
};

}  // namespace tolvar
