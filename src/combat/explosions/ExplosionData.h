#pragma once
// One explosion kind: filled by field name from the shared "Explosions" entry of its name.
#include <string>

namespace tolvar {

struct ExplosionData {
  std::string prefab = "None";  // effect template under "Effects/" (and its pool's name); "None" shows nothing
  std::string sound = "None";   // under "Effects/"; "Name_c" plays one of Name1 .. Name(c - 1)
  float range = 0;              // distance at which the camera no longer shakes
  float shake = 0;              // camera shake right at the blast
  std::string scorch = "None";  // mark left on the ground below: template "Effects/" + scorch + "_Prefab"
};

}  // namespace tolvar
