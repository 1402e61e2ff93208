#pragma once
// One pick-up kind's tuning, filled by field name from the shared "PickUps" entry of that kind.
#include <string>

namespace tolvar {

struct PickUpData {
  std::string prefab;   // loaded as "PickUps/" + prefab + "_Prefab"; "PickUp" + the kind by convention
  int value = 0;        // cash or score the HUD credits
  float lifeTime = -1;  // seconds until it goes; 0 or less: it stays until collected
  std::string sound;    // played by the HUD when it is collected
  std::string effect;   // shown where it was collected: "Effects/" + effect + "_PS", or "None"
};

}  // namespace tolvar
