/*
 * Keeps a list of named quality levels and the index of the current one; selecting by name or
 * number only moves that index.
 */
#include "platform/render/QualitySettings.h"

namespace eng {

QualitySettings::QualitySettings() {
  levels_ = {
      {"Fastest", 250.0f, false, 0.5f},    {"Simple", 400.0f, false, 1.0f},      {"Fantastic", 0.0f, true, 1.0f},
      {"LowAndroid", 250.0f, false, 0.5f}, {"HighAndroid", 400.0f, false, 1.0f},
  };
  // Starts at "Simple", the second entry.
  current_ = 1;
}

std::vector<std::string> QualitySettings::names() const {
  std::vector<std::string> out;
  for (auto& l : levels_) out.push_back(l.name);
  return out;
}

void QualitySettings::SetQualityLevel(int index, bool) {
  // Out-of-range numbers are clamped: with five levels, 9 becomes 4 and -1 becomes 0.
  if (index < 0) index = 0;
  if (index >= static_cast<int>(levels_.size())) index = static_cast<int>(levels_.size()) - 1;
  current_ = index;
}

bool QualitySettings::SetQualityLevel(std::string_view name, bool applyExpensiveChanges) {
  int i = IndexOf(name);
  if (i < 0) return false;
  SetQualityLevel(i, applyExpensiveChanges);
  return true;
}

int QualitySettings::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < levels_.size(); ++i) {
    if (levels_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void QualitySettings::SetLevel(QualityLevel level) {
  // Replacing in place or appending at the end leaves the existing indices, and so current_,
  // pointing at the same names.
  int i = IndexOf(level.name);
  if (i >= 0)
    levels_[static_cast<size_t>(i)] = std::move(level);
  else
    levels_.push_back(std::move(level));
}

}  // namespace eng
