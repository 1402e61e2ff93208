// The input bindings file (Settings/Input.json and the player's own).
#include <cstdlib>
#include <optional>

#include "FuzzSupport.h"
#include "platform/input/InputBindings.h"

using namespace tolvar;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzz::ScratchFolder() / "Input.json";
  fuzz::WriteBytes(file, data, size);
  try {
    eng::InputBindings bindings = eng::InputBindings::LoadFile(file);
    // Every source read from the file names itself in a form that reads back the same.
    for (const eng::ButtonBinding& button : bindings.buttons) {
      for (const eng::InputSource& source : button.inputs) {
        std::optional<eng::InputSource> again = eng::ParseInputSource(eng::ToString(source));
        if (again != source) std::abort();
      }
    }
  } catch (const eng::InputBindingsError&) {}
  return 0;
}
