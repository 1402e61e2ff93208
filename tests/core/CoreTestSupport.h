#pragma once
// Helpers for the core tests: a temporary folder, a copy of the game's content with edits, and a
// clean slate for the class-wide state before each start-up.
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/CoreTypes.h"
#include "platform/scene/Layers.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar::testing {

inline const std::filesystem::path kAssets = TOLVAR_TEST_ASSETS;

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("tolvar_core_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Replaces the first line of the text that starts with `key` + " " by `line` (appends it when none).
inline std::string WithLine(std::string text, const std::string& key, const std::string& line) {
  std::size_t at = text.rfind(key + " ", 0) == 0 ? 0 : std::string::npos;
  if (at == std::string::npos) {
    const std::size_t found = text.find("\n" + key + " ");
    if (found != std::string::npos) at = found + 1;
  }
  if (at == std::string::npos) return text + line + "\n";
  const std::size_t end = text.find('\n', at);
  return text.replace(at, end - at, line);
}

// The class-wide state as before start-up, the game's layer table and the core types registered.
inline void FreshCoreState() {
  eng::Layers::Load(kAssets / "Settings/Layers.json");
  RegisterCoreTypes(eng::TypeRegistry::Get());
  ResetCoreState();
}

}  // namespace tolvar::testing
