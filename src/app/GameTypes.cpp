#include "app/GameTypes.h"

#include <cstdio>

#include "platform/scene/Engine.h"

namespace tolvar {

void RegisterGameTypes(eng::TypeRegistry& registry) { (void)registry; }

void EnableEngineSystems(eng::Engine& engine) { (void)engine; }

int StartUpStatus(eng::Engine& engine) {
  (void)engine;
  return 0;
}

int RunDataTool(const std::vector<std::string>& args) {
  (void)args;
  std::fputs("tolvar data: the data tools are not built yet\n", stderr);
  return 2;
}

}  // namespace tolvar
