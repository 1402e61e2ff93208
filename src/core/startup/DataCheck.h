#pragma once
// The data check behind `tolvar data check`: the globals and shared texts of a content folder loaded
// as start-up loads them.
#include <filesystem>
#include <optional>
#include <string>

namespace tolvar {

// Loads <assets>/Data/Globals.txt and <assets>/Data/Shared.txt into Data exactly as start-up does
// (with the folder's layer table and preferences in memory). Returns the first fault as
// "<file>, line <n>: <message>" (or "<file>: <message>"), or nothing when the data are sound.
std::optional<std::string> CheckGameData(const std::filesystem::path& assets);

}  // namespace tolvar
