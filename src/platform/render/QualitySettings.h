#pragma once
// Named quality levels. Each caps the cameras' draw distance and decides whether image effects run and
// how many particles systems may emit. The game's options name levels "Fastest", "Simple" and
// "Fantastic"; phones choose "LowAndroid" or "HighAndroid" by memory.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct QualityLevel {
  std::string name;
  float drawDistance = 0;     // cap on every camera's far clip plane; 0 = no cap
  bool imageEffects = false;  // image-effect components draw only when true
  float particleRate = 1;     // multiplies emission rates and counts
};

class QualitySettings {
 public:
  QualitySettings();

  const std::vector<QualityLevel>& levels() const { return levels_; }
  std::vector<std::string> names() const;
  int GetQualityLevel() const { return current_; }
  const QualityLevel& current() const { return levels_[static_cast<size_t>(current_)]; }
  // `applyExpensiveChanges` is accepted for callers that pass it; every change applies at once here.
  void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  // False (and no change) when no level has that name.
  bool SetQualityLevel(std::string_view name, bool applyExpensiveChanges = true);
  int IndexOf(std::string_view name) const;
  // Adds a level or replaces the one of the same name.
  void SetLevel(QualityLevel level);

 private:
  std::vector<QualityLevel> levels_;
  int current_ = 0;
};

}  // namespace eng
