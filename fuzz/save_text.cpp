// The save text inside the preferences, restored over the game's globals at start-up. Whatever it
// held, the save the game then writes must restore to itself.
#include <cstdio>
#include <cstdlib>

#include "CoreGame.h"
#include "core/progress/UserData.h"
#include "platform/scene/Engine.h"

using namespace tolvar;

namespace {

std::string LoadAndSave(std::string_view save) {
  ResetCoreState();
  eng::Engine::Options options;
  options.assets = fuzz::Assets();  // no data folder: the preferences live in memory
  eng::Engine engine(options);
  fuzz::CoreGame::Get().InitializeData();
  engine.preferences().SetString("Save", save);
  UserData::Load();
  UserData::Save();
  return engine.preferences().GetString("Save");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::CoreGame::Get().Prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string saved = LoadAndSave(fuzz::AsText(data, size));
  const std::string again = LoadAndSave(saved);
  if (again != saved) {
    std::fprintf(stderr, "a save does not restore to itself:\n%s\n---- became ----\n%s\n", saved.c_str(),
                 again.c_str());
    std::abort();
  }
  return 0;
}
