#pragma once
// A keyframed curve: values at times, joined by cubic Hermite segments shaped by each key's in and out
// slopes. Before the first key it holds the first key's value, after the last key the last one's. Keys
// with flat slopes ease in and out of every key.
#include <string>
#include <vector>

namespace eng {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
  bool operator==(const Keyframe&) const = default;
};

class KeyframeCurve {
 public:
  KeyframeCurve() = default;
  // Keys may come in any order; they are kept sorted by time.
  explicit KeyframeCurve(std::vector<Keyframe> keys);

  // The straight line from (0, 0) to (1, 1).
  static KeyframeCurve Linear();
  // From (0, 0) to (1, 1), flat at both ends.
  static KeyframeCurve EaseInOut();

  // The value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  void SetKeys(std::vector<Keyframe> keys);
  void AddKey(Keyframe key);

  // Flat form: time, value, in slope, out slope for each key in turn.
  std::vector<float> ToFloats() const;
  // Throws std::invalid_argument when the count is not a multiple of four.
  static KeyframeCurve FromFloats(const std::vector<float>& numbers);

  bool operator==(const KeyframeCurve&) const = default;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace eng
