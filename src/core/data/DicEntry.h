#pragma once
// DicEntry: one value of the game's data, tagged with its kind. Nested dictionaries and lists are held by
// shared pointer, so a copied entry shares them with its source; the game relies on this to alias parts of
// the global data.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

enum class EntryType : std::int32_t { BOOL = 1, INT = 2, FLOAT = 3, STRING = 4, DICT = 5, LIST = 6 };

// "BOOL", "INT", ...; "unset" for a tag outside the six.
const char* ToString(EntryType type);

class Dictionary;
class DicEntry;
using List = std::vector<DicEntry>;

class DicEntry {
 public:
  // An entry with no kind yet: every property read raises, and so does copying it.
  DicEntry() = default;
  explicit DicEntry(bool value);
  explicit DicEntry(std::int32_t value);
  explicit DicEntry(float value);
  explicit DicEntry(std::string value);
  explicit DicEntry(std::string_view value);
  explicit DicEntry(const char* value);  // without it a literal would pick the bool constructor
  explicit DicEntry(Dictionary value);
  explicit DicEntry(std::shared_ptr<Dictionary> value);
  explicit DicEntry(List value);
  explicit DicEntry(std::shared_ptr<List> value);

  // Copies the tag and the one meaningful value; DICT and LIST are shared, not duplicated.
  DicEntry(const DicEntry& other);
  DicEntry& operator=(const DicEntry& other);
  DicEntry(DicEntry&& other) noexcept = default;
  DicEntry& operator=(DicEntry&& other) noexcept = default;
  ~DicEntry() = default;

  EntryType type() const { return type_; }
  bool IsComplexProp() const { return type_ == EntryType::DICT || type_ == EntryType::LIST; }

  // Reading checks the kind and raises DataError ("Got uninitialized float", ...) on a mismatch.
  bool b() const;
  std::int32_t i() const;
  float f() const;
  const std::string& s() const;
  // The shared dictionary or list; changes made through it are seen by every entry that shares it.
  Dictionary& d() const;
  List& l() const;
  std::shared_ptr<Dictionary> DictPtr() const;
  std::shared_ptr<List> ListPtr() const;

  // Writing stores the value and leaves the tag as it is: callers write the field of the entry's kind.
  void SetB(bool value) { b_ = value; }
  void SetI(std::int32_t value) { i_ = value; }
  void SetF(float value) { f_ = value; }
  void SetS(std::string value) { s_ = std::move(value); }
  void SetD(std::shared_ptr<Dictionary> value) { d_ = std::move(value); }
  void SetL(std::shared_ptr<List> value) { l_ = std::move(value); }

  // Same kind and equal meaningful value; dictionaries compare entry by entry in order.
  friend bool operator==(const DicEntry& a, const DicEntry& b);

 private:
  EntryType type_{};
  bool b_ = false;
  std::int32_t i_ = 0;
  float f_ = 0.0f;
  std::string s_;
  std::shared_ptr<Dictionary> d_;
  std::shared_ptr<List> l_;
};

}  // namespace tolvar

// Every user of an entry needs the dictionary too; the two headers include each other safely.
#include "core/data/Dictionary.h"
