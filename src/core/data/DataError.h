#pragma once
// The one error type for faults in game data: a broken data text, a value read as the wrong kind, a
// dictionary that cannot be written. what() is the message exactly as the game defines it; the line of
// the text (counted from 1) travels beside it so that tools can say where the fault was found.
#include <stdexcept>
#include <string>

namespace tolvar {

class DataError : public std::runtime_error {
 public:
  explicit DataError(const std::string& message, int line = 0) : std::runtime_error(message), line_(line) {}

  // Line of the text being read when the fault was found, counted from 1; 0 when the error did not come
  // from reading a text.
  int Line() const { return line_; }

 private:
  int line_;
};

// A fault of one named entry of a dictionary, for example a globals entry read as another kind. what()
// is "<key>: <message of the cause>"; Key() names the entry so that callers can act on it alone.
class DataEntryError : public DataError {
 public:
  DataEntryError(std::string key, const std::string& message, int line = 0)
      : DataError(key + ": " + message, line), key_(std::move(key)) {}

  // The error of an entry that is not there; its message already names the key and is kept as it is.
  static DataEntryError Missing(std::string key, const std::string& message) {
    return DataEntryError(std::move(key), message, Unprefixed{});
  }

  const std::string& Key() const { return key_; }

 private:
  struct Unprefixed {};
  DataEntryError(std::string key, const std::string& message, Unprefixed) : DataError(message), key_(std::move(key)) {}

  std::string key_;
};

}  // namespace tolvar
