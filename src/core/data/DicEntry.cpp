/*
 * Builds, copies, reads and compares tagged data values. The constructor sets the tag, and the tag
 * decides which field counts: readers check it before returning their field, while copying and
 * comparing ignore the other fields. A mismatched read raises DataError instead of converting, so
 * an INT entry cannot be read through f().
 */
#include "core/data/DicEntry.h"

#include "core/data/DataError.h"

namespace tolvar {

const char* ToString(EntryType type) {
  switch (type) {
    case EntryType::BOOL: return "BOOL";
    case EntryType::INT: return "INT";
    case EntryType::FLOAT: return "FLOAT";
    case EntryType::STRING: return "STRING";
    case EntryType::DICT: return "DICT";
    case EntryType::LIST: return "LIST";
  }
  // Reached by a default-built entry, whose tag is 0.
  return "unset";
}

DicEntry::DicEntry(bool value) : type_(EntryType::BOOL), b_(value) {}
DicEntry::DicEntry(std::int32_t value) : type_(EntryType::INT), i_(value) {}
DicEntry::DicEntry(float value) : type_(EntryType::FLOAT), f_(value) {}
DicEntry::DicEntry(std::string value) : type_(EntryType::STRING), s_(std::move(value)) {}
DicEntry::DicEntry(std::string_view value) : type_(EntryType::STRING), s_(value) {}
DicEntry::DicEntry(const char* value) : type_(EntryType::STRING), s_(value) {}
// The dictionary moves into a new shared object owned by this entry alone; the pointer overload
// below joins the caller's object instead and accepts null.
DicEntry::DicEntry(Dictionary value) : type_(EntryType::DICT), d_(std::make_shared<Dictionary>(std::move(value))) {}
DicEntry::DicEntry(std::shared_ptr<Dictionary> value) : type_(EntryType::DICT), d_(std::move(value)) {}
DicEntry::DicEntry(List value) : type_(EntryType::LIST), l_(std::make_shared<List>(std::move(value))) {}
DicEntry::DicEntry(std::shared_ptr<List> value) : type_(EntryType::LIST), l_(std::move(value)) {}

// Fields outside the tag keep their defaults: an INT entry of 3 that was given SetF(2.5f) copies
// as 3 with f_ at 0.
DicEntry::DicEntry(const DicEntry& other) : type_(other.type_) {
  switch (other.type_) {
    case EntryType::BOOL: b_ = other.b_; break;
    case EntryType::INT: i_ = other.i_; break;
    case EntryType::FLOAT: f_ = other.f_; break;
    case EntryType::STRING: s_ = other.s_; break;
    case EntryType::DICT: d_ = other.d_; break;
    case EntryType::LIST: l_ = other.l_; break;
    // Copying a List by value throws too when one of its elements is unset.
    default: throw DataError("Copy constructor: unknown type");
  }
}

DicEntry& DicEntry::operator=(const DicEntry& other) {
  // The copy is completed before it is moved in, so a throwing copy leaves this entry unchanged.
  // The temporary selects the move assignment, which avoids calling this operator again.
  if (this != &other) *this = DicEntry(other);
  return *this;
}

bool DicEntry::b() const {
  if (type_ != EntryType::BOOL) throw DataError("Got uninitialized boolean");
  return b_;
}

std::int32_t DicEntry::i() const {
  if (type_ != EntryType::INT) throw DataError("Got uninitialized int");
  return i_;
}

float DicEntry::f() const {
  if (type_ != EntryType::FLOAT) throw DataError("Got uninitialized float");
  return f_;
}

const std::string& DicEntry::s() const {
  if (type_ != EntryType::STRING) throw DataError("Got uninitialized string");
  return s_;
}

// A DICT or LIST whose pointer was set to null counts as uninitialized too, rather than being dereferenced.
Dictionary& DicEntry::d() const {
  if (type_ != EntryType::DICT || !d_) throw DataError("Got uninitialized dictionary");
  return *d_;
}

List& DicEntry::l() const {
  if (type_ != EntryType::LIST || !l_) throw DataError("Got uninitialized list");
  return *l_;
}

// The caller becomes a co-owner, so the dictionary stays alive even after this entry is gone,
// unlike the plain reference from d().
std::shared_ptr<Dictionary> DicEntry::DictPtr() const {
  if (type_ != EntryType::DICT || !d_) throw DataError("Got uninitialized dictionary");
  return d_;
}

std::shared_ptr<List> DicEntry::ListPtr() const {
  if (type_ != EntryType::LIST || !l_) throw DataError("Got uninitialized list");
  return l_;
}

bool operator==(const DicEntry& a, const DicEntry& b) {
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case EntryType::BOOL: return a.b_ == b.b_;
    case EntryType::INT: return a.i_ == b.i_;
    // Exact comparison: 0.0 equals -0.0, and NaN differs even from itself.
    case EntryType::FLOAT: return a.f_ == b.f_;
    case EntryType::STRING: return a.s_ == b.s_;
    case EntryType::DICT:
      // Settles a shared dictionary without walking it, and also two null pointers; the next line
      // makes null against non-null unequal.
      if (a.d_ == b.d_) return true;
      return a.d_ && b.d_ && *a.d_ == *b.d_;
    case EntryType::LIST:
      if (a.l_ == b.l_) return true;
      return a.l_ && b.l_ && *a.l_ == *b.l_;
  }
  return true;  // two unset entries
}

}  // namespace tolvar
