/*
 * Writes the files in list order and stops at the first failure, leaving those already written on
 * disk.
 */
#include "GeneratedFiles.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace toolfiles {

bool WriteFiles(const std::string& assetsRoot, const std::vector<OutputFile>& files, std::string& error) {
  for (const OutputFile& f : files) {
    std::filesystem::path path = std::filesystem::path(assetsRoot) / f.path;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
    // A failed open or write leaves the stream failed, so this one check also covers a folder that
    // could not be made.
    if (!out.flush()) {
      error = path.string() + ": cannot write the file";
      return false;
    }
  }
  return true;
}

}  // namespace toolfiles
