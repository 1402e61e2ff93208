// WAV sound clips. A clip that decodes holds as many samples as its frames and channels say, each a
// number in [-1, 1].
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/audio/AudioClip.h"

using namespace tolvar;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzz::ScratchFolder() / "Clip.wav";
  fuzz::WriteBytes(file, data, size);
  std::shared_ptr<eng::AudioClip> clip;
  try {
    clip = eng::AudioClip::LoadWav(file);
  } catch (const eng::AudioError&) {
    return 0;
  }
  if (clip->Channels() < 1 || clip->SampleRate() < 1) std::abort();
  if (clip->Samples().size() != static_cast<size_t>(clip->Frames()) * static_cast<size_t>(clip->Channels()))
    std::abort();
  for (float s : clip->Samples()) {
    if (!(s >= -1.0f && s <= 1.0f)) std::abort();
  }
  if (!std::isfinite(clip->Length())) std::abort();
  return 0;
}
