#pragma once
// The game's globals as start-up makes them, for the harnesses that restore a save over them.
#include <string>

#include "FuzzSupport.h"
#include "core/CoreTypes.h"
#include "core/startup/Data.h"
#include "platform/base/AtomicFile.h"
#include "platform/scene/Layers.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar::fuzz {

class CoreGame {
 public:
  static CoreGame& Get() {
    static CoreGame game;
    return game;
  }
  // Once per process, from LLVMFuzzerInitialize: a quiet log, the data texts, the layers, the core types.
  void Prepare() {
    QuietLog();
    globals_ = eng::ReadFile(Assets() / "Data/Globals.txt").value_or("");
    shared_ = eng::ReadFile(Assets() / "Data/Shared.txt").value_or("");
    eng::Layers::Load(Assets() / "Settings/Layers.json");
    RegisterCoreTypes(eng::TypeRegistry::Get());
  }
  // Fresh globals from the data texts, as start-up makes them; an engine must be alive.
  void InitializeData() const { Data::Initialize(globals_, shared_); }

 private:
  std::string globals_;
  std::string shared_;
};

}  // namespace tolvar::fuzz
