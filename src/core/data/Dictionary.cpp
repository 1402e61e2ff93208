/*
 * Keeps entries in insertion order, each in its own allocation, and finds them by key with a plain
 * scan or, beyond kLinearLimit entries, through a hash table of positions. Lookups, Set and Remove
 * all go through IndexOf, so slots_ has to agree with items_ after every change. Set extends or
 * rebuilds the table, Remove rebuilds it and Clear empties both.
 */
#include "core/data/Dictionary.h"

#include <functional>

#include "core/data/DataError.h"

namespace tolvar {
namespace {

std::size_t HashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

// The index can be copied as it is because it holds positions, not pointers, and the items are
// cloned in the same order.
Dictionary::Dictionary(const Dictionary& other) : slots_(other.slots_) {
  items_.reserve(other.items_.size());
  for (const auto& item : other.items_) items_.push_back(std::make_unique<Item>(*item));
}

Dictionary& Dictionary::operator=(const Dictionary& other) {
  // The copy is finished before anything here changes, so a failed allocation leaves this
  // dictionary as it was.
  if (this != &other) *this = Dictionary(other);
  return *this;
}

std::ptrdiff_t Dictionary::IndexOf(std::string_view key) const {
  if (slots_.empty()) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (items_[i]->key == key) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  }
  const std::size_t mask = slots_.size() - 1;
  // The mask wraps the probe because the capacity is a power of two. The loop ends because at
  // least half the slots are free.
  for (std::size_t slot = HashKey(key) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t stored = slots_[slot];
    if (stored == 0) return -1;
    if (items_[stored - 1]->key == key) return static_cast<std::ptrdiff_t>(stored - 1);
  }
}

void Dictionary::Reindex() {
  if (items_.size() <= kLinearLimit) {
    slots_.clear();
    return;
  }
  // Nine entries need 18 slots, so 16 doubles to 32, which lasts until the 17th entry asks for 34.
  std::size_t capacity = 16;
  while (capacity < items_.size() * 2) capacity *= 2;
  slots_.assign(capacity, 0);
  const std::size_t mask = capacity - 1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    std::size_t slot = HashKey(items_[i]->key) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

DicEntry* Dictionary::Find(std::string_view key) {
  const std::ptrdiff_t index = IndexOf(key);
  return index < 0 ? nullptr : &items_[static_cast<std::size_t>(index)]->value;
}

const DicEntry* Dictionary::Find(std::string_view key) const {
  const std::ptrdiff_t index = IndexOf(key);
  return index < 0 ? nullptr : &items_[static_cast<std::size_t>(index)]->value;
}

DicEntry& Dictionary::At(std::string_view key) {
  if (DicEntry* found = Find(key)) return *found;
  throw DataError("No entry \"" + std::string(key) + "\" in the dictionary");
}

const DicEntry& Dictionary::At(std::string_view key) const {
  if (const DicEntry* found = Find(key)) return *found;
  throw DataError("No entry \"" + std::string(key) + "\" in the dictionary");
}

DicEntry& Dictionary::Set(std::string_view key, DicEntry value) {
  const std::ptrdiff_t index = IndexOf(key);
  if (index >= 0) {
    DicEntry& slot = items_[static_cast<std::size_t>(index)]->value;
    slot = std::move(value);
    return slot;
  }
  if (items_.capacity() == 0) items_.reserve(4);  // inline dictionaries mostly hold a few entries
  items_.push_back(std::make_unique<Item>(Item{std::string(key), std::move(value)}));
  const std::size_t count = items_.size();
  if (count > kLinearLimit) {
    if (slots_.size() < count * 2) {
      Reindex();
    } else {
      const std::size_t mask = slots_.size() - 1;
      // Hash the stored copy: the key given may view memory the push_back just moved.
      std::size_t slot = HashKey(items_.back()->key) & mask;
      while (slots_[slot] != 0) slot = (slot + 1) & mask;
      slots_[slot] = static_cast<std::uint32_t>(count);
    }
  }
  return items_.back()->value;
}

bool Dictionary::Remove(std::string_view key) {
  const std::ptrdiff_t index = IndexOf(key);
  if (index < 0) return false;
  // Every later position drops by one and a freed slot would cut probe chains, so the index is
  // rebuilt, or dropped at eight entries or fewer.
  items_.erase(items_.begin() + index);
  Reindex();
  return true;
}

void Dictionary::Clear() {
  items_.clear();
  slots_.clear();
}

// Order counts: the same entries added in another order compare unequal.
bool operator==(const Dictionary& a, const Dictionary& b) {
  if (a.items_.size() != b.items_.size()) return false;
  for (std::size_t i = 0; i < a.items_.size(); ++i) {
    if (a.items_[i]->key != b.items_[i]->key || !(a.items_[i]->value == b.items_[i]->value)) return false;
  }
  return true;
}

}  // namespace tolvar
