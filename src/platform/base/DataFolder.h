#pragma once
// Where the game keeps the player's files (preferences and saves, the log).
#include <filesystem>

namespace eng {

class DataFolder {
 public:
  // The folder given on the command line (`--data-dir DIR`) when not empty, else
  // "$XDG_DATA_HOME/tolvar", else "$HOME/.local/share/tolvar". Relative or empty XDG_DATA_HOME is
  // ignored, as the base-directory convention asks. The folder is created when missing; the result
  // is absolute. Throws std::runtime_error naming the folder when it cannot be created or is a file.
  static std::filesystem::path Resolve(const std::filesystem::path& overrideDir = {});
};

}  // namespace eng
