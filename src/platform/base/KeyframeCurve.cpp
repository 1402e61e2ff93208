/*
 * Stores a curve as keys in ascending time order and samples it by blending the two keys around
 * the asked time. The constructor, the presets and FromFloats end in SetKeys, which sorts, while
 * AddKey inserts at the sorted place. Evaluate depends on that order, since it finds its segment
 * by binary search.
 */
#include "platform/base/KeyframeCurve.h"

#include <algorithm>
#include <stdexcept>

namespace eng {

KeyframeCurve::KeyframeCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

KeyframeCurve KeyframeCurve::Linear() { return KeyframeCurve({{0, 0, 1, 1}, {1, 1, 1, 1}}); }

KeyframeCurve KeyframeCurve::EaseInOut() { return KeyframeCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}); }

void KeyframeCurve::SetKeys(std::vector<Keyframe> keys) {
  // Stable, so keys that share a time keep their given order. Two keys at one time make a jump,
  // and swapping them would reverse it.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys_ = std::move(keys);
}

void KeyframeCurve::AddKey(Keyframe key) {
  // Lands after existing keys of equal time, matching the order SetKeys would give.
  auto at =
      std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
  keys_.insert(at, key);
}

float KeyframeCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (!(time > keys_.front().time)) return keys_.front().value;  // NaN lands here too
  if (time >= keys_.back().time) return keys_.back().value;
  // The time is now strictly between the first and last key, so the search finds a key that is
  // neither the first nor the end, and next - 1 is valid.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  const float span = k1.time - k0.time;
  if (span <= 0) return k1.value;
  const float s = (time - k0.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Hermite weights: h00 and h01 blend the values, h10 and h11 the slopes. EaseInOut at 0.25 has
  // s2 = 0.0625 and s3 = 0.015625, so h01 and the result are 0.15625.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Slopes are per unit of time but s runs from 0 to 1 over the segment, so they are multiplied by
  // span.
  return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

std::vector<float> KeyframeCurve::ToFloats() const {
  std::vector<float> out;
  out.reserve(keys_.size() * 4);
  for (const Keyframe& k : keys_) {
    out.insert(out.end(), {k.time, k.value, k.inTangent, k.outTangent});
  }
  return out;
}

KeyframeCurve KeyframeCurve::FromFloats(const std::vector<float>& numbers) {
  // An empty list passes this test and gives a curve without keys.
  if (numbers.size() % 4 != 0) {
    throw std::invalid_argument("a curve needs four numbers per key (time, value, in slope, out slope), got " +
                                std::to_string(numbers.size()));
  }
  std::vector<Keyframe> keys;
  for (std::size_t i = 0; i < numbers.size(); i += 4) {
    keys.push_back({numbers[i], numbers[i + 1], numbers[i + 2], numbers[i + 3]});
  }
  return KeyframeCurve(std::move(keys));
}

}  // namespace eng
