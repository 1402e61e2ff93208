// Scene and template files: read as the content folder's loader reads them, built as prototypes the
// way a template is, then built again as scene objects whose lifecycle runs for a frame.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "app/GameTypes.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/ObjectFile.h"
#include "platform/scene/TypeRegistry.h"

using namespace tolvar;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  eng::Layers::Load(fuzz::Assets() / "Settings/Layers.json");
  RegisterGameTypes(eng::TypeRegistry::Get());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzz::ScratchFolder() / "Object.json";
  fuzz::WriteBytes(file, data, size);
  eng::Engine::Options options;
  options.assets = fuzz::Assets();
  eng::Engine engine(options);
  try {
    const nlohmann::json json = eng::ReadJsonFile(file.string());
    eng::ObjectFileOptions asTemplate;
    asTemplate.fileName = file.string();
    asTemplate.asTemplate = true;
    for (eng::GameObject* prototype : eng::BuildObjects(engine, json, asTemplate)) engine.DestroyImmediate(*prototype);
    eng::ObjectFileOptions asScene;
    asScene.fileName = file.string();
    eng::BuildObjects(engine, json, asScene);
  } catch (const eng::ObjectFileError&) {
    return 0;
  }
  engine.RunFrame(1.0 / 60.0);
  return 0;
}
