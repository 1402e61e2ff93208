#pragma once
// Shared by the fuzz harnesses. Each reader is driven the way the game drives
// it: the input is put in a file of a scratch folder that belongs to this
// process, and the reader is given that file.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/base/Log.h"

namespace tolvar::fuzz {

inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    // In memory where there is such a folder: the preferences sync every write to the disk.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    // The fuzzer ends its processes without running exit handlers, so each start clears the folders
    // of harness processes that are gone.
    const std::string prefix = "tolvar_fuzz_";
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        std::filesystem::remove_all(entry.path(), ec);
      }
    }
    std::filesystem::path path = base / (prefix + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

inline void WriteBytes(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The log goes nowhere: millions of runs each report the fault they were given.
inline void QuietLog() { eng::Log::SetStderr(false); }

// The game's content folder, for the data a reader needs besides the input
// itself.
inline std::filesystem::path Assets() { return TOLVAR_FUZZ_ASSETS; }

}  // namespace tolvar::fuzz
