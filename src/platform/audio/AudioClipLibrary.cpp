/*
 * Looks clips up in a mutex-guarded map and goes to disk only on a miss. Load stores the decoded
 * clip, or null when decoding failed, and Add puts ready-made clips into the same map, where they
 * are found before any file of that path.
 */
#include "platform/audio/AudioClipLibrary.h"

#include "platform/base/Log.h"

namespace eng {

AudioClipLibrary::AudioClipLibrary(std::filesystem::path assetsRoot) : root_(std::move(assetsRoot)) {}

std::filesystem::path AudioClipLibrary::FileOf(std::string_view resourcePath) const {
  // Appending keeps dots in the name, which replacing the extension would not: "Hit.01" becomes
  // "Hit.01.wav".
  return root_ / (std::string(resourcePath) + ".wav");
}

bool AudioClipLibrary::Exists(std::string_view resourcePath) const {
  {
    std::lock_guard lock(mutex_);
    auto it = clips_.find(std::string(resourcePath));
    // A null entry falls through, so a broken file still counts as existing while it is on disk.
    if (it != clips_.end() && it->second) return true;
  }
  std::error_code ec;
  return std::filesystem::is_regular_file(FileOf(resourcePath), ec);
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Load(std::string_view resourcePath) {
  std::string key(resourcePath);
  {
    std::lock_guard lock(mutex_);
    auto it = clips_.find(key);
    if (it != clips_.end()) return it->second;
  }
  auto file = FileOf(resourcePath);
  std::error_code ec;
  // A missing file is not remembered, so one that appears later is found by the next call.
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  std::shared_ptr<AudioClip> clip;
  try {
    clip = AudioClip::LoadWav(file);
    clip->SetResourcePath(key);
  } catch (const AudioError& e) {
    Log::Error(e.what());
  }
  std::lock_guard lock(mutex_);
  clips_[key] = clip;
  return clip;
}

void AudioClipLibrary::Add(std::string resourcePath, std::shared_ptr<const AudioClip> clip) {
  std::lock_guard lock(mutex_);
  clips_[std::move(resourcePath)] = std::move(clip);
}

void AudioClipLibrary::Clear() {
  std::lock_guard lock(mutex_);
  clips_.clear();
}

size_t AudioClipLibrary::CachedCount() const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (auto& [key, clip] : clips_) n += clip ? 1 : 0;
  return n;
}

}  // namespace eng
