#pragma once
// A quick 64-bit fingerprint of bytes (FNV-1a): equal inputs give equal values, and a change anywhere
// almost surely changes it. For caches, replays and content versions, never for security.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

class Fingerprint {
 public:
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= kPrime;
    }
  }
  void Text(std::string_view text) { Bytes(text.data(), text.size()); }
  // The value's bytes as they lie in memory (numbers and plain records of them).
  template <typename T>
  void Value(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>, "a value fingerprinted by its bytes");
    Bytes(&v, sizeof(T));
  }

  uint64_t value() const { return hash_; }
  // Sixteen lower-case hex digits.
  std::string Hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 0; i < 16; ++i) out[static_cast<std::size_t>(15 - i)] = kDigits[(hash_ >> (4 * i)) & 0xF];
    return out;
  }

 private:
  static constexpr uint64_t kOffset = 14695981039346656037ull;
  static constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t hash_ = kOffset;
};

}  // namespace eng
