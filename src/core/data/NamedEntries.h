#pragma once
// Reads the entries of one dictionary by name and remembers the name last asked for, so that a kind
// error raised by an entry ("Got uninitialized int") can be told with the entry's key and kind.
#include <string>
#include <string_view>

#include "core/data/DataError.h"
#include "core/data/DicEntry.h"

namespace tolvar {

class NamedEntries {
 public:
  explicit NamedEntries(Dictionary& dictionary) : dictionary_(dictionary) {}

  // The entry, or the dictionary's missing-key error (as a DataEntryError naming the key).
  DicEntry& operator[](std::string_view key) {
    last_ = key;
    if (DicEntry* entry = dictionary_.Find(key)) return *entry;
    try {
      return dictionary_.At(key);
    } catch (const DataError& e) {
      throw DataEntryError::Missing(std::string(key), e.what());
    }
  }

  // Call from a handler of `error`: raises it again as a DataEntryError naming the entry last read
  // and its kind. An error that already names its entry goes on as it is.
  [[noreturn]] void Rethrow(const DataError& error) const {
    const DicEntry* entry = dictionary_.Find(last_);
    if (dynamic_cast<const DataEntryError*>(&error) || !entry) throw;
    // For a list or dictionary the fault lies in one of its values, not in the entry's own kind.
    const std::string kind =
        entry->IsComplexProp() ? std::string() : std::string(" (the entry is ") + ToString(entry->type()) + ")";
    throw DataEntryError(std::string(last_), error.what() + kind, error.Line());
  }

 private:
  Dictionary& dictionary_;
  std::string_view last_;
};

}  // namespace tolvar
