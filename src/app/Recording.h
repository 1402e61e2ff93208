#pragma once
// What a recorded run keeps at the top of its file of input, so that `--input` replays it as it was
// played: the seed, the frame time, the mission and the version of the content it was played with.
#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"

namespace tolvar {

// A fingerprint of the content's data texts (assets/Data): a replay with other data may differ.
std::string DataVersion(const std::filesystem::path& assets);

// The header lines of a recording of this run (without their "# ").
std::vector<std::string> RecordingHeader(const AppOptions& options, const std::filesystem::path& assets, bool headless);

// When `options.inputScript` is a recording, its seed, frame time and mission apply unless the command
// line gave them; a recording made with other data is logged as a warning. Files without a header
// change nothing.
void ApplyRecordingHeader(AppOptions& options, const std::filesystem::path& assets);

}  // namespace tolvar
