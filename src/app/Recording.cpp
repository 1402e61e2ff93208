/*
 * Writes a run's settings as "key value" lines and reads them back into the options for a replay.
 * The writer and the reader share only the title and the key words, so a key renamed on one side
 * must be renamed on the other. The data fingerprint is worked out afresh on both sides; a
 * mismatch only warns and leaves the options as they are.
 */
#include "app/Recording.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/base/Fingerprint.h"
#include "platform/base/Log.h"

namespace tolvar {

namespace {

// Compared whole with a file's first line: after a change to this text, earlier recordings count
// as files without a header.
constexpr const char* kTitle = "Tolvar input recording: replay with tolvar --input <this file>";

}  // namespace

std::string DataVersion(const std::filesystem::path& assets) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(assets / "Data", ec)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory order is unspecified, and the fingerprint depends on order.
  std::sort(files.begin(), files.end());
  eng::Fingerprint print;  // each file's name and bytes, in name order
  for (const auto& file : files) {
    print.Text(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    print.Text(text.str());
  }
  return print.Hex();
}

std::vector<std::string> RecordingHeader(const AppOptions& options, const std::filesystem::path& assets,
                                         bool headless) {
  char frameTime[32];
  // Seventeen significant digits bring a double back exactly: 1/60 is written as
  // 0.016666666666666666.
  std::snprintf(frameTime, sizeof frameTime, "%.17g", options.frameTime);
  std::vector<std::string> header = {kTitle, "seed " + std::to_string(options.seed)};
  // A window's frames follow the clock: such a recording replays only approximately.
  header.push_back(headless ? std::string("frame-time ") + frameTime : "frame-time window");
  header.push_back("mission " + std::to_string(options.mission));
  header.push_back("data " + DataVersion(assets));
  return header;
}

void ApplyRecordingHeader(AppOptions& options, const std::filesystem::path& assets) {
  if (options.inputScript.empty()) return;
  std::ifstream in(options.inputScript);
  std::string line;
  if (!std::getline(in, line) || line != std::string("# ") + kTitle) return;
  // The first line without "# " ends the header, so the input itself is not searched for keys.
  while (std::getline(in, line) && line.rfind("# ", 0) == 0) {
    std::istringstream words(line.substr(2));
    std::string key, value;
    words >> key >> value;
    if (key == "seed" && !options.seedGiven) {
      options.seed = static_cast<uint32_t>(std::stoul(value));
    } else if (key == "frame-time" && !options.frameTimeGiven && value != "window") {
      options.frameTime = std::stod(value);
    } else if (key == "mission" && options.mission == 0) {
      options.mission = std::stoi(value);
    } else if (key == "data" && value != DataVersion(assets)) {
      eng::Log::Warning("[Recording] " + options.inputScript +
                        " was recorded with other game data: the replay may play out differently");
    }
  }
}

}  // namespace tolvar
