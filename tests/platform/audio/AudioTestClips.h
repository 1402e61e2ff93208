#pragma once
// Small clips made in code for the audio tests.
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace eng::test {

// Mono clip of `seconds` whose every sample is `value`.
inline std::shared_ptr<AudioClip> ConstantClip(float value, float seconds, int rate = 48000) {
  auto frames = static_cast<size_t>(std::lround(seconds * rate));
  return std::make_shared<AudioClip>("Constant", rate, 1, std::vector<float>(frames, value));
}

// Mono clip with a different value on every sample (a slow sine), to see that samples pass through.
inline std::shared_ptr<AudioClip> SineClip(float seconds, int rate = 48000, float amplitude = 0.8f) {
  auto frames = static_cast<size_t>(std::lround(seconds * rate));
  std::vector<float> samples(frames);
  for (size_t i = 0; i < frames; ++i) samples[i] = amplitude * std::sin(0.01f * static_cast<float>(i));
  return std::make_shared<AudioClip>("Sine", rate, 1, std::move(samples));
}

}  // namespace eng::test
