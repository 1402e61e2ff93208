#pragma once
// Scenes other than the start-up scene need the data that start-up reads. A component of such a
// scene calls this when it is created: when there is no object "StartUp" (the scene was started on
// its own) it logs "[<tag>] Switching to StartUp scene!", deactivates its object, loads the scene
// "StartUp" and returns false.
#include <string_view>

namespace eng {
class Component;
}

namespace tolvar {

bool EnsureStartUpRan(eng::Component& component, std::string_view tag);

}  // namespace tolvar
