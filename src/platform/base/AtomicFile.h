#pragma once
// Whole-file reads and crash-safe whole-file writes. A write goes to a temporary file next to the
// target, is synced to disk and then renamed over the target, so a reader (or the next start after a
// crash or power loss) sees either the old content or the new, never a mix.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Replaces the file at `path` with `bytes`. The folder must exist. Throws std::runtime_error naming
// the path and the system's reason on failure; the old content is then left as it was. A process
// killed in the middle can leave a "<name>.tmp-<pid>-<n>" file behind, never a damaged target.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The whole content of the file, or nothing when it does not exist. Throws std::runtime_error naming
// the path and the reason when it exists but cannot be read (no permission, a folder, a FIFO, a device
// or other file that is not a regular one, an I/O error). Never waits for a writer.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace eng
