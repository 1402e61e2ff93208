// The preference file as start-up reads it: the store opens it (setting aside or repairing what is
// damaged), then the save text inside it is restored over the game's globals.
#include "CoreGame.h"
#include "core/progress/UserData.h"
#include "platform/base/PreferenceStore.h"
#include "platform/scene/Engine.h"

using namespace tolvar;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::CoreGame::Get().Prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = fuzz::ScratchFolder() / "data";
  std::filesystem::remove_all(folder);
  fuzz::WriteBytes(folder / eng::PreferenceStore::kFileName, data, size);
  ResetCoreState();
  eng::Engine::Options options;
  options.assets = fuzz::Assets();
  options.dataFolder = folder;
  eng::Engine engine(options);
  fuzz::CoreGame::Get().InitializeData();
  UserData::Load();
  // Whatever was read, what the game now holds is saved and read back.
  UserData::Save();
  eng::PreferenceStore reread(folder);
  if (reread.GetString("Save") != engine.preferences().GetString("Save")) std::abort();
  return 0;
}
