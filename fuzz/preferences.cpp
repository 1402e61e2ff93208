// The preference file as start-up reads it: the store opens it (setting aside or repairing what is
// damaged), then the save text inside it is restored over the game's globals.
#include "FuzzSupport.h"
#include "core/CoreTypes.h"
#include "core/progress/UserData.h"
#include "core/startup/Data.h"
#include "platform/base/PreferenceStore.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/TypeRegistry.h"

using namespace tolvar;

namespace {
std::string gGlobals;
std::string gShared;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  gGlobals = fuzz::ReadText(fuzz::Assets() / "Data/Globals.txt");
  gShared = fuzz::ReadText(fuzz::Assets() / "Data/Shared.txt");
  eng::Layers::Load(fuzz::Assets() / "Settings/Layers.json");
  RegisterCoreTypes(eng::TypeRegistry::Get());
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
  Data::Initialize(gGlobals, gShared);
  UserData::Load();
  // Whatever was read, what the game now holds is saved and read back.
  UserData::Save();
  eng::PreferenceStore reread(folder);
  if (reread.GetString("Save") != engine.preferences().GetString("Save")) std::abort();
  return 0;
}
