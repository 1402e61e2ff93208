#pragma once
// Loads clips by resource path without extension under the assets root and keeps them:
// "Audio/SFX/Interface/Select" reads <assets>/Audio/SFX/Interface/Select.wav once.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/audio/AudioClip.h"

namespace eng {

class AudioClipLibrary {
 public:
  explicit AudioClipLibrary(std::filesystem::path assetsRoot);

  // The clip, or nullptr when there is no such file (callers report missing sounds in their own
  // words). A file that exists but cannot be read is logged as an error naming the file, once, and
  // also gives nullptr.
  std::shared_ptr<const AudioClip> Load(std::string_view resourcePath);
  // Whether a clip file exists for the path (loaded or not).
  bool Exists(std::string_view resourcePath) const;
  std::filesystem::path FileOf(std::string_view resourcePath) const;

  // Adds a clip made in code under a resource path (tests, generated tones).
  void Add(std::string resourcePath, std::shared_ptr<const AudioClip> clip);
  void Clear();
  size_t CachedCount() const;
  const std::filesystem::path& AssetsRoot() const { return root_; }

 private:
  std::filesystem::path root_;
  mutable std::mutex mutex_;
  // A null entry remembers a broken file so it is reported only once.
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace eng
