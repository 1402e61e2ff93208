// Animator controller files (Animators/*.json).
#include "FuzzSupport.h"
#include "platform/animation/AnimatorController.h"

using namespace tolvar;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzz::ScratchFolder() / "Controller.json";
  fuzz::WriteBytes(file, data, size);
  // Only the loader's own error counts as a proper refusal of bad input; an exception of another
  // type escapes and the fuzzer reports it as a crash.
  try {
    (void)eng::AnimatorController::LoadFile(file);
  } catch (const eng::AnimatorControllerError&) {}
  return 0;
}
