#pragma once
// One impact effect: filled by field name from the shared "Impacts" entry of its name.
#include <string>

namespace tolvar {

struct ImpactData {
  std::string prefab = "None";  // effect template under "Effects/" (and its pool's name)
  std::string sound = "None";   // under "Effects/"; "Name_c" plays one of Name1 .. Name(c - 1)
};

}  // namespace tolvar
