#pragma once
// The one place where every class that scene files, templates and data may name is registered, and
// where the engine systems the game runs on are switched on.
#include <string>
#include <vector>

namespace eng {
class Engine;
class TypeRegistry;
}  // namespace eng

namespace tolvar {

void RegisterGameTypes(eng::TypeRegistry& registry);
void EnableEngineSystems(eng::Engine& engine);
// Non-zero when start-up data errors stopped the game.
int StartUpStatus(eng::Engine& engine);
// `tolvar data ...`
int RunDataTool(const std::vector<std::string>& args);

}  // namespace tolvar
