#pragma once
// Wires the interface hub into the game: its class, the level script's pause and resume, the mission
// manager's end of mission (results and game over), the hero's fade and his use key on the HUD's
// buttons, and the pause key over the hub's panels.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

void InstallInterfaceHub(eng::TypeRegistry& registry);

}  // namespace tolvar
