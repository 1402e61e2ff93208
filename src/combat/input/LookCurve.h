#pragma once
// A curve through keys (time, value) with flat tangents at every key: each segment eases in and out.
// Outside its keys it holds the first or last value. The default eases from (0, 0) to (1, 1).
#include <utility>
#include <vector>

namespace tolvar {

class LookCurve {
 public:
  LookCurve() = default;
  // Keys are sorted by time; an empty list evaluates to 0.
  explicit LookCurve(std::vector<std::pair<float, float>> keys);
  float Evaluate(float time) const;
  const std::vector<std::pair<float, float>>& keys() const { return keys_; }

 private:
  std::vector<std::pair<float, float>> keys_{{0.0f, 0.0f}, {1.0f, 1.0f}};
};

}  // namespace tolvar
