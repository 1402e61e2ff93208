#pragma once
// Dictionary: the game data's map from names to entries. Keys keep the order in which they were first
// added; replacing an entry keeps its place. Small dictionaries (most inline ones) are searched in order,
// larger ones through an index of positions.
//
// Each entry lives at a fixed address for as long as its key is in the dictionary: a reference to it
// stays valid, and stays the same entry, whatever is added, replaced or removed around it. The game holds
// entries this way (medal progress writes through them).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/data/DicEntry.h"

namespace tolvar {

class Dictionary {
 public:
  struct Item {
    std::string key;
    DicEntry value;
  };

  template <bool Const>
  class BasicIterator {
   public:
    using Slot = std::conditional_t<Const, const std::unique_ptr<Item>, std::unique_ptr<Item>>;
    struct Ref {
      const std::string& key;
      std::conditional_t<Const, const DicEntry&, DicEntry&> value;
    };
    explicit BasicIterator(Slot* item) : item_(item) {}
    Ref operator*() const { return {(*item_)->key, (*item_)->value}; }
    BasicIterator& operator++() {
      ++item_;
      return *this;
    }
    bool operator==(const BasicIterator& other) const { return item_ == other.item_; }

   private:
    Slot* item_;
  };
  using iterator = BasicIterator<false>;
  using const_iterator = BasicIterator<true>;

  Dictionary() = default;
  // Copies hold copies of the entries (which share nested dictionaries and lists, as entries do).
  Dictionary(const Dictionary& other);
  Dictionary& operator=(const Dictionary& other);
  Dictionary(Dictionary&& other) noexcept = default;
  Dictionary& operator=(Dictionary&& other) noexcept = default;
  ~Dictionary() = default;

  std::size_t Size() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  bool Contains(std::string_view key) const { return IndexOf(key) >= 0; }

  // Null when there is no such entry.
  DicEntry* Find(std::string_view key);
  const DicEntry* Find(std::string_view key) const;
  // Raises DataError when there is no such entry (game data is looked up without defaults).
  DicEntry& At(std::string_view key);
  const DicEntry& At(std::string_view key) const;
  DicEntry& operator[](std::string_view key) { return At(key); }
  const DicEntry& operator[](std::string_view key) const { return At(key); }

  // Adds the entry at the end, or replaces the entry of that name in its place.
  DicEntry& Set(std::string_view key, DicEntry value);
  // Later entries move up one place. False when there was no such entry.
  bool Remove(std::string_view key);
  void Clear();

  // By position, in the order keys were first added.
  const std::string& KeyAt(std::size_t index) const { return items_.at(index)->key; }
  DicEntry& ValueAt(std::size_t index) { return items_.at(index)->value; }
  const DicEntry& ValueAt(std::size_t index) const { return items_.at(index)->value; }

  iterator begin() { return iterator(items_.data()); }
  iterator end() { return iterator(items_.data() + items_.size()); }
  const_iterator begin() const { return const_iterator(items_.data()); }
  const_iterator end() const { return const_iterator(items_.data() + items_.size()); }

  friend bool operator==(const Dictionary& a, const Dictionary& b);

 private:
  // Up to this many entries a search in order beats hashing.
  static constexpr std::size_t kLinearLimit = 8;

  std::ptrdiff_t IndexOf(std::string_view key) const;
  void Reindex();

  std::vector<std::unique_ptr<Item>> items_;
  // Open addressing over positions in items_: 0 is a free slot, otherwise position + 1. Empty while the
  // dictionary is small.
  std::vector<std::uint32_t> slots_;
};

}  // namespace tolvar
