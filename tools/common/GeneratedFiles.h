#pragma once
// What a content generator hands back: every file it makes, in memory, so that a test can compare the
// committed files with what the generator makes today, and the one way those files are written out.
#include <string>
#include <vector>

namespace toolfiles {

struct OutputFile {
  std::string path;   // under the content folder, e.g. "Prefabs/Vehicles/SportsCar_Prefab.json"
  std::string bytes;  // exact file content
};

// Writes the files below `assetsRoot`, creating folders; false with `error` naming the file on failure.
bool WriteFiles(const std::string& assetsRoot, const std::vector<OutputFile>& files, std::string& error);

}  // namespace toolfiles
