/*
 * Sorts the keys once at construction; each evaluation then finds the two keys around the time and
 * blends their values.
 */
#include "combat/input/LookCurve.h"

#include <algorithm>

namespace tolvar {

LookCurve::LookCurve(std::vector<std::pair<float, float>> keys) : keys_(std::move(keys)) {
  std::sort(keys_.begin(), keys_.end());
}

float LookCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().first) return keys_.front().second;
  if (time >= keys_.back().first) return keys_.back().second;
  // The returns above leave a time strictly inside the keys, so both neighbours exist.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const std::pair<float, float>& k) { return t < k.first; });
  auto prev = next - 1;
  const float span = next->first - prev->first;
  const float s = span > 0 ? (time - prev->first) / span : 1.0f;
  // Smoothstep: s = 0.25 gives 0.0625 × 2.5 = 0.15625.
  const float eased = s * s * (3.0f - 2.0f * s);
  return prev->second + (next->second - prev->second) * eased;
}

}  // namespace tolvar
