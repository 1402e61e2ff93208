#pragma once
// `tolvar data ...`: tools for the game's data texts.
//   dump FILE     the text as one JSON object, each value tagged with its kind
//   resave FILE   the text as the game writes it (every top-level entry, CR LF lines)
//   check [DIR]   the globals and shared texts of a content folder loaded as start-up does; "ok" or
//                 the first fault with its file and line
#include <string>
#include <vector>

namespace tolvar {

// `args` are the words after "data" (a leading "data" is skipped too). Returns the exit code: 0 on
// success, 1 for a fault in the data (reported on stderr), 2 for a wrong command line.
int RunDataCommand(const std::vector<std::string>& args);

}  // namespace tolvar
