/*
 * Renumbers missions in bulk: child objects are named from a pattern by their order, and the
 * mission numbers in a block of text are shifted by a fixed amount, line by line, into a separate
 * output.
 */
#include "missions/triggers/RenameMissionsInOrder.h"

#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tolvar {

int RenameMissionsInOrder::GetNumberFromString(std::string_view text, int removeFirstLettersCount) {
  if (removeFirstLettersCount < 0 || static_cast<size_t>(removeFirstLettersCount) > text.size()) return 0;
  text.remove_prefix(static_cast<size_t>(removeFirstLettersCount));
  int number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Checked before multiplying: the largest value let through, 100000000, grows to at most
    // 1000000009, which still fits an int.
    if (number > 100000000) break;  // a mission number, not a long run of digits
    number = number * 10 + (c - '0');
  }
  return number;
}

void RenameMissionsInOrder::RenameChilds() {
  int n = 0;
  for (eng::Transform* child : transform().children()) {
    std::string name = format;
    const std::string number = std::to_string(++n);
    // The search resumes behind the inserted number, so a pattern may hold "{0}" more than once;
    // "Mission{0}" names the third child "Mission3".
    for (size_t at = name.find("{0}"); at != std::string::npos; at = name.find("{0}", at + number.size())) {
      name.replace(at, 3, number);
    }
    child->gameObject().SetName(name);
  }
}

void RenameMissionsInOrder::RenameOrderInEnglishUS() {
  std::string out;
  size_t start = 0;
  while (start < inputForEnglishUS.size()) {
    size_t end = inputForEnglishUS.find('\n', start);
    if (end == std::string::npos) end = inputForEnglishUS.size();
    std::string line = inputForEnglishUS.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Skips seven characters, the length of "Mission", without looking at them, so the find below
    // has to confirm the name. With a changeValue of 2, "Mission12" becomes "Mission14"; a line
    // giving 0 keeps its text.
    const int number = GetNumberFromString(line, 7);
    const std::string from = "Mission" + std::to_string(number);
    if (size_t at = line.find(from); number > 0 && at != std::string::npos) {
      line.replace(at, from.size(), "Mission" + std::to_string(number + changeValue));
    }
    out += line + "\n";
    start = end + 1;
  }
  outputForEnglishUS = out;
}

}  // namespace tolvar
