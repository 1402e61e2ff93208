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

}  // namespace tolvar
