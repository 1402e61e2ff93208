#pragma once
#include <string>
#include <vector>

namespace tolvar {

// Runs the game or one of its command-line tools with the given arguments (argv without the program
// name) and returns the process exit code.
int RunApplication(const std::vector<std::string>& args);

}  // namespace tolvar
