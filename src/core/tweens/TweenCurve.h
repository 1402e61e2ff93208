#pragma once
// A keyframed curve: values at times, joined by cubic Hermite segments shaped by each key's in and out
// slopes. Before the first key it holds the first key's value, after the last key the last one's.
#include <string>
#include <vector>

namespace tolvar {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
  bool operator==(const Keyframe&) const = default;
};

class TweenCurve {
 public:
  TweenCurve() = default;
  explicit TweenCurve(std::vector<Keyframe> keys);

  // The straight line from (0, 0) to (1, 1).
  static TweenCurve Linear();
  // From (0, 0) to (1, 1), flat at both ends.
  static TweenCurve EaseInOut();

  // The value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  // Keeps the keys sorted by time.
  void SetKeys(std::vector<Keyframe> keys);
  void AddKey(Keyframe key);

  // Flat form for scene files: time, value, in slope, out slope for each key in turn.
  std::vector<float> ToFloats() const;
  // Throws std::invalid_argument when the count is not a multiple of four.
  static TweenCurve FromFloats(const std::vector<float>& numbers);

  bool operator==(const TweenCurve&) const = default;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace tolvar
