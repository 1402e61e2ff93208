#pragma once
// A decoded sound: interleaved float samples in [-1, 1] at the rate the file was recorded with. The
// mixer resamples while playing, so clips keep their own rate and channel count (mono or stereo).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {

// A sound file that cannot be read; the message names the file and what is wrong with it.
class AudioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

  // Reads a 16-bit PCM WAV file; throws AudioError naming the file when it is missing or broken.
  static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file);
  // Decodes WAV bytes; `fileName` only appears in error messages.
  static std::shared_ptr<AudioClip> DecodeWav(const std::vector<uint8_t>& bytes, const std::string& fileName);
  // 16-bit PCM WAV bytes of interleaved samples (clamped to [-1, 1]).
  static std::vector<uint8_t> EncodeWav16(const std::vector<float>& samples, int sampleRate, int channels);

  // The file name without folder and extension ("Select" for ".../Interface/Select.wav").
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Where the clip was loaded from, as a resource path ("Audio/SFX/Interface/Select"); empty for clips
  // made in code.
  const std::string& ResourcePath() const { return resourcePath_; }
  void SetResourcePath(std::string path) { resourcePath_ = std::move(path); }

  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  // Sample frames (one sample per channel each).
  int64_t Frames() const { return frames_; }
  // Length in seconds.
  float Length() const { return static_cast<float>(static_cast<double>(frames_) / sampleRate_); }
  // Interleaved samples, Frames() × Channels() of them.
  const std::vector<float>& Samples() const { return samples_; }
  float Sample(int64_t frame, int channel) const { return samples_[frame * channels_ + channel]; }

 private:
  std::string name_;
  std::string resourcePath_;
  int sampleRate_;
  int channels_;
  int64_t frames_;
  std::vector<float> samples_;
};

}  // namespace eng
